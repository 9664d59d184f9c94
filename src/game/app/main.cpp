// Program entry: reads the command line, builds the form and runs it in a window or headless.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <stdlib.h>

#include "engine/AudioDevice.h"
#include "engine/FpsCounter.h"
#include "engine/OrlixApplication.h"
#include "engine/OrlixPrefetch.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixSound3D.h"
#include "engine/OrlixTimer.h"
#include "game/app/AudioRecorder.h"
#include "game/app/Config.h"
#include "game/app/DataCheck.h"
#include "game/app/Driver.h"
#include "game/app/Random.h"
#include "game/app/Recorder.h"
#include "game/app/Unit_space.h"
#include "game/app/WindowIcon.h"
#include "platform/DisplayInfo.h"
#include "platform/Platform.h"

using namespace quenrax;

namespace {

const char* kHelp =
    "usage: quenrax [options]\n"
    "  --windowed              start in a window whatever Config.cfg says\n"
    "  --scale N               window size 800x600 times N (at most what fits the desktop)\n"
    "  --renderer gl|software  choose the drawing device (default: gl, software when GL draws in software)\n"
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
    "  --record FILE           write the seed, every input event and state checks to FILE\n"
    "  --replay FILE           play a recording back (in a window, or with --headless) and\n"
    "                          compare its checks; exit 2 at the first that differs\n"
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
  bool HasFrames = false;
  std::string RecordPath;
  std::string ReplayPath;
  TInputScript Replay;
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
    else if (arg == "--frames" && ToInt(value, n) && n >= 0) { cl.HasFrames = true; cl.Driver.Frames = n; }
    else if (arg == "--record") cl.RecordPath = value;
    else if (arg == "--replay") cl.ReplayPath = value;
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

// The input script or the recording to replay: its events, and the seed it names unless
// --seed is given; a replay runs to its last frame unless --frames is given.
bool LoadScript(TCommandLine& cl) {
  if (!cl.InputPath.empty() && !cl.ReplayPath.empty()) {
    std::fprintf(stderr, "quenrax: --input and --replay exclude each other\n");
    return false;
  }
  if (cl.StartStage > 0 && (!cl.ReplayPath.empty() || !cl.RecordPath.empty())) {
    std::fprintf(stderr, "quenrax: --stage excludes --record and --replay: a recording starts at the logo\n");
    return false;
  }
  if (cl.Start.Autoplay && !cl.ReplayPath.empty()) {
    std::fprintf(stderr, "quenrax: --autoplay and --replay exclude each other: a replay plays its recording\n");
    return false;
  }
  const std::string& path = cl.ReplayPath.empty() ? cl.InputPath : cl.ReplayPath;
  if (path.empty()) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "quenrax: cannot read input script %s\n", path.c_str());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  TInputScript& script = cl.Replay;
  if (!ParseInputScript(text.str(), script, error)) {
    std::fprintf(stderr, "quenrax: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  cl.Driver.Script = script.Lines;
  if (script.HasSeed && !cl.HasSeed) {
    cl.HasSeed = true;
    cl.Seed = script.Seed;
  }
  if (!cl.ReplayPath.empty() && !cl.HasFrames) cl.Driver.Frames = script.LastFrame;
  return true;
}

// A replay starts from the recording's Config.cfg in a folder of its own, which it removes:
// the player's settings and high scores neither steer it nor take its results.
struct TReplayFolder {
  std::filesystem::path Path;
  ~TReplayFolder() {
    std::error_code ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
  }
  bool Make(const TInputScript& script) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quenrax-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    Path = pattern;
    if (!script.HasConfig || script.Config.empty()) return true;
    std::ofstream out(Path / ConfigFileName, std::ios::binary);
    out << script.Config;
    return bool(out);
  }
};

std::optional<std::string> ReadConfigBytes(const std::filesystem::path& folder) {
  std::ifstream in(folder / ConfigFileName, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What --record and --replay add to a run: the recording made of it, the checks it must pass.
struct TRecordAndReplay {
  TRecorder Recorder;
  TReplayChecker Checker{{}};
  bool Record = false, Replay = false;
  std::function<bool()> StoppedByPlayer = [] { return false; };

  // Hooks them into the run's options; false when the recording cannot be made.
  bool Attach(const TCommandLine& cl, TForm1& form, TRecorder::TFlush flush, TDriverOptions& driver) {
    Record = !cl.RecordPath.empty();
    Replay = !cl.ReplayPath.empty();
    Checker = TReplayChecker(cl.Replay.Checks);
    if (Record) {
      std::string error;
      if (!Recorder.Open(cl.RecordPath, flush, RandSeed, ReadConfigBytes(cl.Start.ConfigFolder), error)) {
        std::fprintf(stderr, "quenrax: %s\n", error.c_str());
        return false;
      }
      driver.OnEvent = [this, &form](std::int64_t, const platform::TEvent& event) { Recorder.Event(form, event); };
    }
    if (!Record && !Replay) return true;
    driver.CheckFrame = [this, &form](std::int64_t) {
      if (Record) Recorder.AfterFrame(form);
      return Replay ? Checker.AfterFrame(form) : kExitOk;
    };
    const std::int64_t planned = driver.Frames;
    driver.AtEnd = [this, &form, planned](std::int64_t frame) -> int {
      if (Record) Recorder.Finish(form);
      if (!Replay) return kExitOk;
      const int code = Checker.AtEnd(frame, planned, StoppedByPlayer());
      if (code == kExitOk)
        std::fprintf(stderr, "quenrax: replay matched its %d checks up to frame %lld\n", Checker.Matched(),
                     static_cast<long long>(frame));
      return code;
    };
    return true;
  }
};

std::uint32_t ClockSeed() {
  return std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count());
}

int RunWindowed(const TCommandLine& cl) {
  auto clock = platform::CreateRealClock();
  orlix::TFpsCounter fps(*clock);  // its run starts before the window opens
  // The menus' pictures are decoded while the window and its drawing driver load.
  orlix::PrefetchPictures(platform::ResolveGamePath(cl.Start.GameFolder, TForm1::kDataFile).string());
  std::string error;
  platform::TWindowOptions windowOptions;
  windowOptions.Scale = cl.Start.WindowScale;
  // Without --renderer a display with no direct rendering gets the software renderer (the
  // device factory says so): a window made for OpenGL would load the GL driver for nothing.
  windowOptions.OpenGL = cl.Start.Renderer == "gl" ||
                         (cl.Start.Renderer.empty() && (std::getenv("QUENRAX_GL_RENDERER") || platform::OffersDirectRendering(nullptr)));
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
  // A replay's events come from its script; the player's only end it.
  std::unique_ptr<TReplayWindow> replay;
  if (!cl.ReplayPath.empty()) replay = std::make_unique<TReplayWindow>(*window);
  platform::IWindow& gameWindow = replay ? *replay : *window;
  app.Window = &gameWindow;
  app.Clock = clock.get();
  int code = 0;
  {
    TForm1 form(cl.Start, gameWindow, *clock);
    form.Screenshots = cl.Driver.Screenshots;
    // Screenshots read the picture back, so it is kept where it can be read.
    form.OrlixScreen1->BackBufferAccess = !form.Screenshots.empty();
    if (cl.ShowFps) form.OrlixScreen1->FpsCounter = &fps;
    fps.InPlay = [] { return ScreenState == ssPlay; };
    if (cl.FrameSkip) {
      form.OrlixTimer1->SetFrameSkip(kMaxSkippedFrames);
      form.GameTimer->SetFrameSkip(kMaxSkippedFrames);
    }
    TDriverOptions driver = cl.Driver;
    TRecordAndReplay session;
    session.StoppedByPlayer = [&replay] { return replay && replay->StoppedByPlayer(); };
    if (!session.Attach(cl, form, TRecorder::TFlush::Wall, driver)) return 1;
    form.FormCreate();
    form.FormShow();
    if (cl.StartStage > 0) form.StartAtStage(cl.StartStage);
    code = RunWindowedLoop(form, replay.get(), driver);
    form.FormDestroy();
  }
  if (cl.ShowFps) {
    std::printf("%s\n", fps.Summary().c_str());
    std::printf("first frame: %.0f ms after start\n", fps.FirstFrameSeconds() * 1000);
  }
  return code;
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
    TRecordAndReplay session;
    if (!session.Attach(cl, form, TRecorder::TFlush::Frames, driver)) return 1;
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
  TReplayFolder replayFolder;
  if (!cl.ReplayPath.empty()) {
    if (!replayFolder.Make(cl.Replay)) {
      std::fprintf(stderr, "quenrax: cannot make a folder for the replay's settings\n");
      return 1;
    }
    cl.Start.ConfigFolder = replayFolder.Path;
  }
  RandSeed = cl.HasSeed ? cl.Seed : ClockSeed();
  platform::InstallTerminationHandlers();
  try {
    return cl.Start.Headless ? RunHeadlessGame(cl) : RunWindowed(cl);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenrax: %s\n", e.what());
    return 1;
  }
}
