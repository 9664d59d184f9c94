// Program entry: reads the command line, builds the form and runs it in a window or headless.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/AudioDevice.h"
#include "engine/FpsCounter.h"
#include "engine/OrlixApplication.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixSound3D.h"
#include "engine/OrlixTimer.h"
#include "game/app/AudioRecorder.h"
#include "game/app/DataCheck.h"
#include "game/app/Driver.h"
#include "game/app/Random.h"
#include "game/app/Unit_space.h"
#include "game/app/WindowIcon.h"
#include "platform/Platform.h"

using namespace quenrax;

namespace {

const char* kHelp =
    "usage: quenrax [options]\n"
    "  --windowed              start in a window whatever Config.cfg says\n"
    "  --scale N               window size 800x600 times N (at most what fits the desktop)\n"
    "  --renderer gl|software  choose the drawing device (default: gl, software without GL)\n"
    "  --config-dir DIR        folder of Config.cfg (default: $XDG_CONFIG_HOME/quenrax)\n"
    "  --game-dir DIR          folder with Data/ and Sounds/ (default: next to the program)\n"
    "  --seed N                seed of the random generator (default: the clock)\n"
    "  --no-audio              no sound effects or music device\n"
    "  --no-gamepad            ignore game controllers\n"
    "  --autoplay              the built-in pilot plays, menus and all (headless too)\n"
    "  --headless              no window, no audio, virtual clock; needs --frames\n"
    "  --frames N              headless: run N frames, then exit 0\n"
    "  --input FILE            headless: recorded input script\n"
    "  --dump-state FILE       headless: write a state dump to FILE (- for standard output)\n"
    "  --dump-every K          headless: a dump block every K frames\n"
    "  --screenshot FRAME:PNG  write the picture of frame FRAME (repeatable)\n"
    "  --audio-out FILE.wav    headless: record the game's sound and music in step with the frames\n"
    "  --check-data            check the data files, sounds and music, then exit\n"
    "  --show-fps              window: show drawn frames per second; print the average at exit\n"
    "  --stage N               start a new game at stage N (1-99), past the menus\n"
    "  --no-frame-skip         window: draw every frame, even when that slows the game down\n"
    "  --help                  this text\n"
    "  --version               the version\n";

struct TCommandLine {
  TStartOptions Start;
  TDriverOptions Driver;
  bool HasSeed = false;
  std::uint32_t Seed = 0;
  std::string InputPath;
  std::string AudioOutPath;
  bool CheckData = false;
  bool ShowFps = false;
  bool FrameSkip = true;
  int StartStage = 0;  // 0: start at the logo
};

// Frames a late window may run without drawing them before it draws one again.
constexpr int kMaxSkippedFrames = 4;

bool NeedValue(int i, int argc, const char* name) {
  if (i + 1 < argc) return true;
  std::fprintf(stderr, "quenrax: %s needs a value\n", name);
  return false;
}

bool ToInt(const char* text, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  return end && *end == '\0' && end != text;
}

// Returns -1 to go on, else the exit code.
int ParseCommandLine(int argc, char** argv, TCommandLine& cl) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    long long n = 0;
    if (arg == "--help") { std::fputs(kHelp, stdout); return 0; }
    if (arg == "--version") { std::printf("quenrax %s\n", QUENRAX_VERSION); return 0; }
    if (arg == "--headless") { cl.Start.Headless = true; continue; }
    if (arg == "--windowed") { cl.Start.ForceWindowed = true; continue; }
    if (arg == "--no-audio") { cl.Start.AudioOff = true; continue; }
    if (arg == "--no-gamepad") { cl.Start.GamepadOff = true; continue; }
    if (arg == "--autoplay") { cl.Start.Autoplay = true; continue; }
    if (arg == "--check-data") { cl.CheckData = true; continue; }
    if (arg == "--show-fps") { cl.ShowFps = true; continue; }
    if (arg == "--no-frame-skip") { cl.FrameSkip = false; continue; }
    if (!NeedValue(i, argc, arg.c_str())) return 2;
    const char* value = argv[++i];
    if (arg == "--scale" && ToInt(value, n) && n >= 1 && n <= 8) cl.Start.WindowScale = int(n);
    else if (arg == "--renderer" && (std::strcmp(value, "gl") == 0 || std::strcmp(value, "software") == 0)) cl.Start.Renderer = value;
    else if (arg == "--config-dir") cl.Start.ConfigFolder = value;
    else if (arg == "--game-dir") cl.Start.GameFolder = value;
    else if (arg == "--seed" && ToInt(value, n) && n >= 0 && n <= 0xFFFFFFFFll) { cl.HasSeed = true; cl.Seed = std::uint32_t(n); }
    else if (arg == "--frames" && ToInt(value, n) && n >= 0) cl.Driver.Frames = n;
    else if (arg == "--stage" && ToInt(value, n) && n >= 1 && n <= 99) cl.StartStage = int(n);
    else if (arg == "--input") cl.InputPath = value;
    else if (arg == "--audio-out") cl.AudioOutPath = value;
    else if (arg == "--dump-state") cl.Driver.DumpPath = value;
    else if (arg == "--dump-every" && ToInt(value, n) && n >= 1) cl.Driver.DumpEvery = n;
    else if (arg == "--screenshot") {
      const std::string request = value;
      const auto colon = request.find(':');
      if (colon == std::string::npos || !ToInt(request.substr(0, colon).c_str(), n) || n < 0 ||
          colon + 1 == request.size()) {
        std::fprintf(stderr, "quenrax: --screenshot wants FRAME:PATH\n");
        return 2;
      }
      cl.Driver.Screenshots.push_back({n, request.substr(colon + 1)});
    } else {
      std::fprintf(stderr, "quenrax: bad option %s %s (see --help)\n", arg.c_str(), value);
      return 2;
    }
  }
  return -1;
}

bool LoadScript(TCommandLine& cl) {
  if (cl.InputPath.empty()) return true;
  std::ifstream in(cl.InputPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "quenrax: cannot read input script %s\n", cl.InputPath.c_str());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!ParseInputScript(text.str(), cl.Driver.Script, error)) {
    std::fprintf(stderr, "quenrax: %s\n", error.c_str());
    return false;
  }
  return true;
}

std::uint32_t ClockSeed() {
  return std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count());
}

int RunWindowed(const TCommandLine& cl) {
  auto clock = platform::CreateRealClock();
  orlix::TFpsCounter fps(*clock);  // its run starts before the window opens
  std::string error;
  platform::TWindowOptions windowOptions;
  windowOptions.Scale = cl.Start.WindowScale;
  windowOptions.OpenGL = cl.Start.Renderer != "software";
  windowOptions.Gamepads = !cl.Start.GamepadOff;
  windowOptions.GamepadMappings = cl.Start.ConfigFolder / "gamecontrollerdb.txt";
  auto window = platform::CreateSdlWindow(windowOptions, error);
  if (!window) {
    std::fprintf(stderr, "quenrax: cannot open the window: %s\n", error.c_str());
    return 1;
  }
  SetWindowIcon(*window, cl.Start.GameFolder);
  platform::SetMessageBoxParent(window->Native());
  orlix::TApplication& app = orlix::Application();
  app.Window = window.get();
  app.Clock = clock.get();
  {
    TForm1 form(cl.Start, *window, *clock);
    form.Screenshots = cl.Driver.Screenshots;
    // Screenshots read the picture back, so it is kept where it can be read.
    form.OrlixScreen1->BackBufferAccess = !form.Screenshots.empty();
    if (cl.ShowFps) form.OrlixScreen1->FpsCounter = &fps;
    if (cl.FrameSkip) {
      form.OrlixTimer1->SetFrameSkip(kMaxSkippedFrames);
      form.GameTimer->SetFrameSkip(kMaxSkippedFrames);
    }
    form.FormCreate();
    form.FormShow();
    if (cl.StartStage > 0) form.StartAtStage(cl.StartStage);
    app.Run();
    form.FormDestroy();
  }
  if (cl.ShowFps) {
    std::printf("%s\n", fps.Summary().c_str());
    std::printf("first frame: %.0f ms after start\n", fps.FirstFrameSeconds() * 1000);
  }
  return 0;
}

int RunHeadlessGame(const TCommandLine& cl) {
  platform::SetMessageBoxHeadless(true);
  platform::THeadlessWindow window;
  platform::TVirtualClock clock;
  orlix::TApplication& app = orlix::Application();
  app.Window = &window;
  app.Clock = &clock;
  TStartOptions start = cl.Start;
  start.AudioOff = true;
  start.Screenshots = !cl.Driver.Screenshots.empty();
  start.ForceWindowed = true;
  int code = 0;
  {
    TForm1 form(start, window, clock);
    form.Screenshots = cl.Driver.Screenshots;
    TDriverOptions driver = cl.Driver;
    std::unique_ptr<TAudioRecorder> recorder;
    if (!cl.AudioOutPath.empty()) {
      std::string error;
      std::shared_ptr<orlix::IAudioDevice> device = orlix::CreateWavFileAudioDevice(cl.AudioOutPath, error);
      if (!device) {
        std::fprintf(stderr, "quenrax: %s\n", error.c_str());
        return 1;
      }
      form.Sound3D->SetDevice(device);
      recorder = std::make_unique<TAudioRecorder>(*form.Sound3D, clock);
      driver.AfterFrame = [&recorder] { recorder->CatchUp(); };
    }
    form.FormCreate();
    form.FormShow();
    if (cl.StartStage > 0) form.StartAtStage(cl.StartStage);
    code = RunHeadless(form, window, clock, driver);
    form.FormDestroy();
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  TCommandLine cl;
  const int parsed = ParseCommandLine(argc, argv, cl);
  if (parsed >= 0) return parsed;
  if (!LoadScript(cl)) return 2;
  if (!cl.AudioOutPath.empty() && !cl.Start.Headless) {
    std::fprintf(stderr, "quenrax: --audio-out needs --headless\n");
    return 2;
  }
  if (cl.Start.GameFolder.empty()) cl.Start.GameFolder = platform::GameFolder();
  if (cl.CheckData) {
    const auto problems = CheckGameData(cl.Start.GameFolder);
    for (const auto& problem : problems) std::fprintf(stderr, "quenrax: %s\n", problem.c_str());
    if (problems.empty()) std::printf("quenrax: game data complete in %s\n", cl.Start.GameFolder.string().c_str());
    return problems.empty() ? 0 : 1;
  }
  cl.Start.ConfigFolder = platform::ConfigFolder(cl.Start.ConfigFolder);
  RandSeed = cl.HasSeed ? cl.Seed : ClockSeed();
  platform::InstallTerminationHandlers();
  try {
    return cl.Start.Headless ? RunHeadlessGame(cl) : RunWindowed(cl);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenrax: %s\n", e.what());
    return 1;
  }
}
