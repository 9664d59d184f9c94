// Program entry: reads the command line, builds the form and runs it in a window or headless.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
#include "game/app/PilotAgreement.h"
#include "game/app/Random.h"
#include "game/app/Recorder.h"
#include "game/app/ScoreProof.h"
#include "game/app/Unit_space.h"
#include "game/app/WindowIcon.h"
#include "platform/Hex.h"
#include "platform/DisplayInfo.h"
#include "platform/Platform.h"

using namespace quenrax;

namespace {

// What the options ask for, filled in stages: ParseCommandLine sets the plain values, LoadScript
// adds the script, its seed and the frame count, and main settles the folders. Run then moves
// Driver out, so Driver must not be read after that.
struct TCommandLine {
  TStartOptions Start;
  TDriverOptions Driver;
  bool Help = false, Version = false;
  // A flag of its own because 0 is a seed --seed accepts; testing Seed for zero would replace a
  // chosen 0 by the clock.
  bool HasSeed = false;
  std::uint32_t Seed = 0;
  std::string InputPath;
  std::string AudioOutPath;
  bool CheckData = false;
  bool HasFrames = false;
  std::string RecordPath;
  std::string ReplayPath;
  // The parsed file of --input as well as of --replay. LoadScript moves its Lines into
  // Driver.Script; Checks, Config and Game stay here for main and Run.
  TInputScript Replay;
  bool Verify = false;  // --verify: the replay of a game's recording, said in one line
  bool ShowFps = false;
  bool FrameSkip = true;
  int StartStage = 0;  // 0: start at the logo
};

// Frames a late window may run without drawing them before it draws one again.
constexpr int kMaxSkippedFrames = 4;

// Takes the text only when strtoll consumes all of it and the number lies in low..high, both
// included: "12" passes, "12x" stops at the x and fails, and an empty text fails because end
// equals text. errno is cleared first because strtoll sets it on overflow but does not reset it on
// success. value is overwritten even when the result is false, so callers parse into a local
// variable.
bool ToInt(const char* text, long long low, long long high, long long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text, &end, 10);
  return end && *end == '\0' && end != text && errno == 0 && value >= low && value <= high;
}

// "FRAME:PATH" of --screenshot.
bool AddScreenshot(TCommandLine& cl, const std::string& request) {
  // The first colon splits the request, so the path may hold more of them: "120:a:b.png" is frame
  // 120 and path "a:b.png". An empty path is refused here, an empty frame number by ToInt.
  const auto colon = request.find(':');
  long long frame = 0;
  if (colon == std::string::npos || colon + 1 == request.size() ||
      !ToInt(request.substr(0, colon).c_str(), 0, std::numeric_limits<long long>::max(), frame))
    return false;
  // Appends, which is what makes --screenshot repeatable; most other options overwrite their
  // earlier value.
  cl.Driver.Screenshots.push_back({frame, request.substr(colon + 1)});
  return true;
}

// One command-line option: what --help says of it and what it sets. A switch has no value;
// an option with a value returns false for one it cannot take.
struct TOption {
  const char* Name;
  const char* Value;  // the value's name in --help; null for a switch
  const char* Help;   // "\n" continues the text on the next line of --help
  // Receives "" for a switch. The switches return the true they have just assigned, and
  // --no-frame-skip negates its false, so a switch does not fail.
  std::function<bool(TCommandLine&, const char* value)> Apply;
};

const std::vector<TOption>& Options() {
  // Built at the first call and kept until the program ends, so the pointers FindOption hands out
  // stay valid. --help lists the options in this order.
  static const std::vector<TOption> options = {
      {"--windowed", nullptr, "start in a window whatever Config.cfg says",
       [](TCommandLine& cl, const char*) { return cl.Start.ForceWindowed = true; }},
      {"--scale", "N", "window size 800x600 times N (at most what fits the desktop)",
       [](TCommandLine& cl, const char* v) {
         long long n = 0;
         if (!ToInt(v, 1, 8, n)) return false;
         cl.Start.WindowScale = int(n);
         return true;
       }},
      {"--renderer", "gl|software", "choose the drawing device (default: gl, software when GL draws in software)",
       [](TCommandLine& cl, const char* v) {
         if (std::strcmp(v, "gl") != 0 && std::strcmp(v, "software") != 0) return false;
         cl.Start.Renderer = v;
         return true;
       }},
      {"--config-dir", "DIR", "folder of Config.cfg (default: $XDG_CONFIG_HOME/quenrax)",
       [](TCommandLine& cl, const char* v) { return !(cl.Start.ConfigFolder = v).empty(); }},
      {"--game-dir", "DIR", "folder with Data/ and Sounds/ (default: next to the program)",
       [](TCommandLine& cl, const char* v) { return !(cl.Start.GameFolder = v).empty(); }},
      {"--seed", "N", "seed of the random generator (default: the clock)",
       [](TCommandLine& cl, const char* v) {
         // The upper limit is the largest 32-bit value, 4294967295, so the cast below loses
         // nothing; the wider type lets ToInt see and refuse a larger number.
         long long n = 0;
         if (!ToInt(v, 0, 0xFFFFFFFFll, n)) return false;
         cl.HasSeed = true;
         cl.Seed = std::uint32_t(n);
         return true;
       }},
      {"--no-audio", nullptr, "no sound effects or music device",
       [](TCommandLine& cl, const char*) { return cl.Start.AudioOff = true; }},
      {"--no-gamepad", nullptr, "ignore game controllers",
       [](TCommandLine& cl, const char*) { return cl.Start.GamepadOff = true; }},
      {"--autoplay", nullptr, "the built-in pilot plays, menus and all (headless too)",
       [](TCommandLine& cl, const char*) { return cl.Start.Autoplay = true; }},
      {"--pilot-flies", nullptr,
       "the built-in pilot flies the ship in play; menus, name and answer\nstay the player's (its games are sent: a "
       "server marks them as pilot)",
       [](TCommandLine& cl, const char*) { return cl.Start.PilotFlies = true; }},
      {"--headless", nullptr, "no window, no audio, virtual clock; needs --frames",
       [](TCommandLine& cl, const char*) { return cl.Start.Headless = true; }},
      {"--frames", "N", "headless: run N frames, then exit 0",
       [](TCommandLine& cl, const char* v) {
         long long n = 0;
         if (!ToInt(v, 0, kMaxScriptFrame, n)) return false;
         // Tells LoadScript that the count was chosen, so a replay does not replace it by the
         // recording's own length. This matters for 0 too, which is accepted.
         cl.HasFrames = true;
         cl.Driver.Frames = n;
         return true;
       }},
      {"--input", "FILE", "headless: recorded input script",
       [](TCommandLine& cl, const char* v) { return !(cl.InputPath = v).empty(); }},
      {"--dump-state", "FILE", "headless: write a state dump to FILE (- for standard output)",
       [](TCommandLine& cl, const char* v) { return !(cl.Driver.DumpPath = v).empty(); }},
      {"--dump-every", "K", "headless: a dump block every K frames",
       [](TCommandLine& cl, const char* v) {
         long long n = 0;
         if (!ToInt(v, 1, kMaxScriptFrame, n)) return false;
         cl.Driver.DumpEvery = n;
         return true;
       }},
      {"--screenshot", "FRAME:PNG", "write the picture of frame FRAME (repeatable)", AddScreenshot},
      {"--audio-out", "FILE.wav", "headless: record the game's sound and music in step with the frames",
       [](TCommandLine& cl, const char* v) { return !(cl.AudioOutPath = v).empty(); }},
      {"--record", "FILE", "write the seed, every input event and state checks to FILE",
       [](TCommandLine& cl, const char* v) { return !(cl.RecordPath = v).empty(); }},
      {"--replay", "FILE",
       "play a recording back (in a window, or with --headless) and\ncompare its checks; exit 2 at the first that "
       "differs",
       [](TCommandLine& cl, const char* v) { return !(cl.ReplayPath = v).empty(); }},
      {"--record-game", "FILE",
       "write the recording of each game, from New Game to the answer\nto the send-score question, to FILE",
       [](TCommandLine& cl, const char* v) { return !(cl.Start.GameRecordPath = v).empty(); }},
      {"--verify", "FILE",
       "replay a game's recording headless and print one line: its\nresult, score, stage, name and pilot agreement",
       [](TCommandLine& cl, const char* v) {
         // Shares ReplayPath with --replay, so each later test for a replay holds for --verify as
         // well; when both are given, the later path wins. Verify only adds the stricter checks of
         // the file and the result line.
         cl.Verify = cl.Start.Headless = true;
         return !(cl.ReplayPath = v).empty();
       }},
      {"--check-data", nullptr, "check the data files, sounds and music, then exit",
       [](TCommandLine& cl, const char*) { return cl.CheckData = true; }},
      {"--show-fps", nullptr, "window: show drawn frames per second; print the average at exit",
       [](TCommandLine& cl, const char*) { return cl.ShowFps = true; }},
      {"--stage", "N", "start a new game at stage N (1-99), past the menus",
       [](TCommandLine& cl, const char* v) {
         // Starts at 1 because a StartStage of 0 means that no stage was asked for.
         long long n = 0;
         if (!ToInt(v, 1, 99, n)) return false;
         cl.StartStage = int(n);
         return true;
       }},
      {"--no-frame-skip", nullptr, "window: draw every frame, even when that slows the game down",
       [](TCommandLine& cl, const char*) { return !(cl.FrameSkip = false); }},
      {"--help", nullptr, "this text (also -h)", [](TCommandLine& cl, const char*) { return cl.Help = true; }},
      {"--version", nullptr, "the version", [](TCommandLine& cl, const char*) { return cl.Version = true; }},
  };
  return options;
}

std::string HelpText() {
  std::string text = "usage: quenrax [options]\n";
  for (const TOption& option : Options()) {
    std::string head = std::string("  ") + option.Name + (option.Value ? std::string(" ") + option.Value : "");
    // Pads the option to 26 columns, or to one space past a longer one, so name and text cannot
    // touch. "  --scale N" has 11 characters and gets 15 spaces.
    head.resize(std::max<std::size_t>(head.size() + 1, 26), ' ');
    std::string help = option.Help;
    // Indents continuation lines to the same 26 columns. The search resumes just after the newline
    // found, and the inserted spaces hold no newline, so the loop ends.
    for (auto at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
      help.insert(at + 1, std::string(26, ' '));
    text += head + help + "\n";
  }
  return text;
}

// Names must match in full: there are no abbreviations, and "--seed=5" is unknown because a value
// is a separate argument. Null means no such option.
const TOption* FindOption(const std::string& name) {
  for (const TOption& option : Options())
    if (name == option.Name) return &option;
  return nullptr;
}

// Returns -1 to go on, else the exit code.
int ParseCommandLine(int argc, char** argv, TCommandLine& cl) {
  for (int i = 1; i < argc; ++i) {
    // The one short form is turned into its long name here, so the table needs no entry for it.
    const std::string arg = std::strcmp(argv[i], "-h") == 0 ? "--help" : argv[i];
    const TOption* option = FindOption(arg);
    if (!option) {
      std::fprintf(stderr, "quenrax: unknown option %s (see --help)\n", argv[i]);
      return 2;
    }
    const char* value = nullptr;
    if (option->Value) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "quenrax: %s needs a value (%s)\n", option->Name, option->Value);
        return 2;
      }
      // The next argument is taken as the value whatever it looks like, even when it starts with
      // dashes, and the loop then steps over it.
      value = argv[++i];
    }
    if (!option->Apply(cl, value ? value : "")) {
      std::fprintf(stderr, "quenrax: bad value for %s: %s (wants %s)\n", option->Name, value, option->Value);
      return 2;
    }
  }
  // Acted on after the whole line has been parsed, so a bad option anywhere gives exit code 2
  // instead of the help. With both switches given, help comes before the version.
  if (cl.Help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (cl.Version) {
    std::printf("quenrax %s\n", QUENRAX_VERSION);
    return 0;
  }
  return -1;
}

bool HasStopLine(const TInputScript& script);

// --verify's line for a file it cannot replay.
int VerifyInvalid(const char* reason) {
  // The reason is a single word without spaces, so the line still splits into key=value fields as
  // the one from PrintVerifyLine does.
  std::printf("verify result=invalid reason=%s\n", reason);
  std::fflush(stdout);
  return kExitBadRecording;
}

// The input script or the recording to replay: its events, and the seed it names unless
// --seed is given; a replay runs to its last frame unless --frames is given. Returns the exit
// code of a refusal, or kExitOk.
int LoadScript(TCommandLine& cl) {
  if (!cl.InputPath.empty() && !cl.ReplayPath.empty()) {
    std::fprintf(stderr, "quenrax: --input and --replay exclude each other\n");
    return 2;
  }
  // --verify falls under this rule and the next as well, since it sets ReplayPath.
  if (cl.StartStage > 0 && (!cl.ReplayPath.empty() || !cl.RecordPath.empty())) {
    std::fprintf(stderr, "quenrax: --stage excludes --record and --replay: a recording starts at the logo\n");
    return 2;
  }
  if ((cl.Start.Autoplay || cl.Start.PilotFlies) && !cl.ReplayPath.empty()) {
    std::fprintf(stderr, "quenrax: --autoplay and --replay exclude each other: a replay plays its recording\n");
    return 2;
  }
  const std::string& path = cl.ReplayPath.empty() ? cl.InputPath : cl.ReplayPath;
  // A run without a script ends here, with Frames and Seed as the command line left them.
  if (path.empty()) return kExitOk;
  std::string text;
  if (!platform::ReadSmallFile(path, kMaxScriptBytes, text)) {
    if (cl.Verify) return VerifyInvalid("unreadable");
    // The shift by 20 turns bytes into MiB, 1048576 bytes each, for the message.
    std::fprintf(stderr, "quenrax: cannot read %s: not a readable regular file of at most %zu MiB\n", path.c_str(),
                 kMaxScriptBytes >> 20);
    return 2;
  }
  std::string error;
  // A reference, so what the parser fills in stays in cl.Replay after this function returns.
  TInputScript& script = cl.Replay;
  const bool parsed = ParseInputScript(text, script, error);
  // Swapping with an empty temporary gives the memory back now; clear() may keep the buffer, which
  // can be as large as kMaxScriptBytes, for the whole run.
  std::string().swap(text);  // the lines hold what is needed now
  if (!parsed) {
    std::fprintf(stderr, "quenrax: %s: %s\n", path.c_str(), error.c_str());
    // A malformed file under --verify is reported twice: the parser's detail on stderr, the fixed
    // reason on stdout.
    return cl.Verify ? VerifyInvalid("malformed") : 2;
  }
  // Verifying demands more than replaying: the file must be one game's recording and must hold a
  // stop line. Both are tested before the general fault check, so their more exact reasons win.
  if (cl.Verify && !script.IsGame) return VerifyInvalid("not-a-game");
  if (cl.Verify && !HasStopLine(script)) return VerifyInvalid("unfinished");
  if (!cl.ReplayPath.empty()) {
    // An empty text means the recording can be replayed. An --input script skips this test and
    // keeps the frame count given by --frames.
    const std::string fault = RecordingFault(script);
    if (!fault.empty()) {
      if (cl.Verify) return VerifyInvalid("unchecked");
      std::fprintf(stderr, "quenrax: %s cannot be replayed: %s\n", path.c_str(), fault.c_str());
      return kExitBadRecording;
    }
    if (!cl.HasFrames) cl.Driver.Frames = ReplayFrames(script);
  }
  // A game's recording begins at its New Game: the recording's header, not a seed, sets it up.
  cl.Start.AlwaysAskToSend = script.IsGame && script.Game.AsksToSend;
  // Moved, not copied, so HasStopLine and whatever else needs the lines has to run before this
  // point.
  cl.Driver.Script = std::move(script.Lines);
  // The order of preference is --seed, then the file's seed, then the clock, which main falls back
  // on while HasSeed is still false.
  if (script.HasSeed && !cl.HasSeed) {
    cl.HasSeed = true;
    cl.Seed = script.Seed;
  }
  return kExitOk;
}

bool HasStopLine(const TInputScript& script) {
  for (const TScriptLine& line : script.Lines)
    if (line.Type == TScriptLine::Kind::Stop) return true;
  return false;
}

// A replay starts from the recording's Config.cfg in a folder of its own, which it removes:
// the player's settings and high scores neither steer it nor take its results.
struct TReplayFolder {
  // Empty until the folder exists, so the destructor deletes nothing when Make failed to create
  // one.
  std::filesystem::path Path;
  ~TReplayFolder() {
    // The overload taking an error code does not throw for a file that cannot be removed; an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
  }
  bool Make(const TInputScript& script) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quenrax-replay-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and creates the folder
    // under a name not yet taken.
    if (!mkdtemp(pattern.data())) return false;
    // Set before the settings are written, so the folder is removed even when that writing fails.
    Path = pattern;
    // A recording without settings still gets its empty folder, which keeps the player's own
    // Config.cfg out of the replay.
    if (!script.HasConfig || script.Config.empty()) return true;
    std::ofstream out(Path / ConfigFileName, std::ios::binary);
    out << script.Config;
    return bool(out);
  }
};

// Keeps a file that cannot be opened apart from an empty one: the first gives nullopt, the second
// an empty string. Binary mode keeps the bytes as they are.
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
  // Starts with no checks; Attach puts in one made from the recording's.
  TReplayChecker Checker{{}};
  bool Record = false, Replay = false;
  TGameHeader Game;  // a game's recording: where its server's seed takes effect
  // Made for --verify alone, so a non-null pointer also serves as the sign of a verify run.
  std::unique_ptr<TPilotAgreement> Pilot;
  // Answers false until Run sets it, so the call in AtEnd is valid without a replay window.
  std::function<bool()> StoppedByPlayer = [] { return false; };

  // Hooks them into the run's options; false when the recording cannot be made.
  bool Attach(const TCommandLine& cl, TForm1& form, TRecorder::TFlush flush, TDriverOptions& driver) {
    // Must run before FormCreate and the game loop: Recorder.Open is given RandSeed and Config.cfg
    // as they stand now, and the loop needs the hooks in place.
    Record = !cl.RecordPath.empty();
    Replay = !cl.ReplayPath.empty();
    Checker = TReplayChecker(cl.Replay.Checks);
    Game = cl.Replay.Game;
    if (cl.Verify) Pilot = std::make_unique<TPilotAgreement>(form);
    if (Record) {
      std::string error;
      if (!Recorder.Open(cl.RecordPath, flush, RandSeed, ReadConfigBytes(cl.Start.ConfigFolder), error)) {
        std::fprintf(stderr, "quenrax: %s\n", error.c_str());
        return false;
      }
      driver.OnEvent = [this, &form](std::int64_t, const platform::TEvent& event) { Recorder.Event(form, event); };
    }
    // An ordinary run leaves CheckFrame and AtEnd as they were. The pilot's count is not lost by
    // this, because --verify implies a replay.
    if (!Record && !Replay) return true;
    driver.CheckFrame = [this, &form](std::int64_t frame) {
      if (Record) Recorder.AfterFrame(form);
      if (Pilot) Pilot->AfterFrame();
      const int code = Replay ? Checker.AfterFrame(form) : kExitOk;
      // Last on purpose: recorder, pilot count and checker deal with this frame while the old seed
      // is in force. With ReseedFrame 500, the hook for frame 500 does its checks first and then
      // sets RandSeed, so the new seed governs what comes after.
      if (Game.HasReseed && frame == Game.ReseedFrame) RandSeed = Game.Reseed;
      return code;
    };
    // Copied so that the hook, which is itself stored in driver, needs no reference back to it.
    const std::int64_t planned = driver.Frames;
    driver.AtEnd = [this, &form, planned](std::int64_t frame) -> int {
      // The recording is finished before the replay's result is worked out, so it is complete
      // whatever that result is.
      if (Record) Recorder.Finish(form);
      if (!Replay) return kExitOk;
      const int code = Checker.AtEnd(frame, planned, StoppedByPlayer());
      if (Pilot) return code;  // the verify line says it
      if (code == kExitOk)
        std::fprintf(stderr, "quenrax: replay matched its %d checks up to frame %lld\n", Checker.Matched(),
                     static_cast<long long>(frame));
      return code;
    };
    return true;
  }
};

std::uint32_t ClockSeed() {
  // The cast keeps the low 32 bits of the clock's count, the part that changes fastest, so runs
  // started at different moments get different seeds.
  return std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count());
}

// What a run stands on: a window and the real clock, or (headless) a window without a screen
// and virtual time; for a replay in a window, a window that plays the recording's events.
struct TRunPlace {
  // Window, Clock and Loop point into this object once Open has run, so it must not be moved or
  // copied afterwards. Replay is declared after RealWindow and is therefore destroyed before the
  // window it wraps.
  std::unique_ptr<platform::IClock> RealClock;
  platform::TVirtualClock VirtualClock;
  platform::THeadlessWindow HeadlessWindow;
  std::unique_ptr<platform::IWindow> RealWindow;
  std::unique_ptr<TReplayWindow> Replay;
  platform::IWindow* Window = nullptr;
  platform::IClock* Clock = nullptr;
  TGameLoop Loop;

  bool Open(const TCommandLine& cl) {
    if (cl.Start.Headless) {
      // Set before any form exists, so message boxes are already in headless mode when the game
      // starts up.
      platform::SetMessageBoxHeadless(true);
      Window = &HeadlessWindow;
      Clock = &VirtualClock;
      Loop.VirtualClock = &VirtualClock;
      Loop.Push = [this](const platform::TEvent& event) { HeadlessWindow.Push(event); };
      return true;
    }
    // Run may have made the clock already for the frame counter; keeping that one lets counter and
    // game read the same time.
    if (!RealClock) RealClock = platform::CreateRealClock();
    Clock = RealClock.get();
    // The menus' pictures are decoded while the window and its drawing driver load.
    orlix::PrefetchPictures(platform::ResolveGamePath(cl.Start.GameFolder, TForm1::kDataFile).string());
    std::string error;
    platform::TWindowOptions options;
    options.Scale = cl.Start.WindowScale;
    // Without --renderer a display with no direct rendering gets the software renderer (the
    // device factory says so): a window made for OpenGL would load the GL driver for nothing.
    options.OpenGL = cl.Start.Renderer == "gl" ||
                     (cl.Start.Renderer.empty() &&
                      (std::getenv("QUENRAX_GL_RENDERER") || platform::OffersDirectRendering(nullptr)));
    options.Gamepads = !cl.Start.GamepadOff;
    options.GamepadMappings = cl.Start.ConfigFolder / "gamecontrollerdb.txt";
    RealWindow = platform::CreateSdlWindow(options, error);
    if (!RealWindow) {
      std::fprintf(stderr, "quenrax: cannot open the window: %s\n", error.c_str());
      return false;
    }
    SetWindowIcon(*RealWindow, cl.Start.GameFolder);
    platform::SetMessageBoxParent(RealWindow->Native());
    Window = RealWindow.get();
    // A replay's events come from its script; the player's only end it.
    if (!cl.ReplayPath.empty()) {
      Replay = std::make_unique<TReplayWindow>(*RealWindow);
      // Replaces the pointer set above, so the form and the application deal with the wrapper
      // while the real window stays behind it.
      Window = Replay.get();
      Loop.Push = [this](const platform::TEvent& event) { Replay->Push(event); };
    }
    return true;
  }
};

// The form's options for the place it runs in.
TStartOptions StartOptions(const TCommandLine& cl) {
  // Works on a copy, so the options in cl stay as the player gave them.
  TStartOptions start = cl.Start;
  if (!start.Headless) return start;
  // Turns off the normal device; for --audio-out, Run later gives Sound3D a device that writes to
  // a file.
  start.AudioOff = true;
  start.Screenshots = !cl.Driver.Screenshots.empty();
  start.ForceWindowed = true;
  return start;
}

// --verify's one line on stdout; the run's exit code.
int PrintVerifyLine(const TCommandLine& cl, const TForm1& form, const TRecordAndReplay& run, std::int64_t planned,
                    int code) {
  const TScoreAnswer& answer = form.ScoreProof->LastAnswer();
  const TGameHeader& game = cl.Replay.Game;
  std::string line = "verify result=";
  // The result is ok only if no check failed, an answer was recorded and the planned frames were
  // reached. With 9000 planned and a stop at 8990 the line says "differs frame=8990" although the
  // checks matched; had a check failed at frame 1200, it would say 1200. A negative DifferedAt
  // means that no check differed.
  if (code == kExitOk && answer.Known && form.FrameCounter >= planned) {
    line += "ok";
  } else {
    // Replaces even a successful code, so the exit status agrees with the printed word.
    code = kExitReplayDiffers;
    const std::int64_t frame = run.Checker.DifferedAt() >= 0 ? run.Checker.DifferedAt() : form.FrameCounter;
    line += "differs frame=" + std::to_string(frame);
  }
  const std::optional<std::uint64_t> data = PlayDataHash(cl.Start.GameFolder);
  line += " frames=" + std::to_string(form.FrameCounter) + " checks=" + std::to_string(run.Checker.Matched());
  line += " version=" + game.Version + " content=" + platform::HexOfNumber(game.Content, 16) + " data=" + (data ? platform::HexOfNumber(*data, 16) : "none");
  line += " session=" + (game.SessionId.empty() ? std::string("none") : game.SessionId);
  line += " seed=" + (game.HasReseed ? std::to_string(game.Reseed) : std::string("none"));
  line += " score=" + std::to_string(answer.Score) + " stage=" + std::to_string(answer.Stage);
  // The name is written as hex because the player chose it: a space or newline in it would break
  // the line into wrong fields.
  line += " name=" + platform::HexOfBytes(answer.Name) + " send=" + (answer.Send ? "yes" : "no");
  // Relies on the Pilot that Attach makes under --verify, so this function must not be called for
  // other runs.
  line += " pilot=" + std::to_string(run.Pilot->Agreed()) + "/" + std::to_string(run.Pilot->PlayFrames());
  // Out at once: the verifier reads it from a pipe, whatever becomes of the game's exit.
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  return code;
}

int Run(TCommandLine& cl) {
  // Declared first and so destroyed last: the counter and the form below use its clock, and the
  // form its window.
  TRunPlace place;
  // The frame counter's run starts before the window opens, so that the time to the first
  // frame includes it.
  std::unique_ptr<orlix::TFpsCounter> fps;
  if (cl.ShowFps && !cl.Start.Headless) {
    place.RealClock = platform::CreateRealClock();
    fps = std::make_unique<orlix::TFpsCounter>(*place.RealClock);
  }
  if (!place.Open(cl)) return 1;
  orlix::TApplication& app = orlix::Application();
  // Set before the form is constructed, so code that reaches the window or clock through the
  // application finds them from the start.
  app.Window = place.Window;
  app.Clock = place.Clock;
  int code = 0;
  {
    // The form lives in an inner block, so it is gone before the frame summary is printed and
    // while window, clock and counter still exist. StartOptions reads cl.Driver.Screenshots, so
    // this and the next line must come before the move of cl.Driver.
    TForm1 form(StartOptions(cl), *place.Window, *place.Clock);
    form.Screenshots = cl.Driver.Screenshots;
    TDriverOptions driver = std::move(cl.Driver);  // a long script is not copied
    if (!cl.Start.Headless) {
      // Screenshots read the picture back, so it is kept where it can be read.
      form.OrlixScreen1->BackBufferAccess = !form.Screenshots.empty();
      if (fps) {
        form.OrlixScreen1->FpsCounter = fps.get();
        fps->InPlay = [] { return ScreenIs(ssPlay); };
      }
      if (cl.FrameSkip) {
        // Both timers get the same limit: after four late frames without a picture, one is drawn
        // again, so the window keeps changing on a slow machine.
        form.OrlixTimer1->SetFrameSkip(kMaxSkippedFrames);
        form.GameTimer->SetFrameSkip(kMaxSkippedFrames);
      }
    }
    std::unique_ptr<TAudioRecorder> audioOut;
    if (!cl.AudioOutPath.empty()) {
      std::string error;
      std::shared_ptr<orlix::IAudioDevice> device = orlix::CreateWavFileAudioDevice(cl.AudioOutPath, error);
      if (!device) {
        std::fprintf(stderr, "quenrax: %s\n", error.c_str());
        return 1;
      }
      form.Sound3D->SetDevice(device);
      // main has refused --audio-out without --headless, so the virtual clock is the one this run
      // uses and the sound can follow the frames.
      audioOut = std::make_unique<TAudioRecorder>(*form.Sound3D, place.VirtualClock);
      driver.AfterFrame = [&audioOut] { audioOut->CatchUp(); };
    }
    TRecordAndReplay session;
    // Asked when the run ends, not now. Headless runs and runs without a replay have no replay
    // window, and the answer is then false.
    session.StoppedByPlayer = [&place] { return place.Replay && place.Replay->StoppedByPlayer(); };
    const auto flush = cl.Start.Headless ? TRecorder::TFlush::Frames : TRecorder::TFlush::Wall;
    if (!session.Attach(cl, form, flush, driver)) return 1;
    form.FormCreate();
    form.FormShow();
    if (cl.StartStage > 0) form.StartAtStage(cl.StartStage);
    // A game's recording goes straight to its stored state, after FormCreate and FormShow have set
    // the form up.
    if (cl.Replay.IsGame) form.StartRecordedGame(cl.Replay.Game.State, cl.Replay.Game.StateTick);
    const std::int64_t planned = driver.Frames;
    code = RunGameLoop(form, place.Loop, driver);
    // Comes before FormDestroy because it reads the score answer and frame counter from the form.
    if (cl.Verify) code = PrintVerifyLine(cl, form, session, planned, code);
    form.FormDestroy();
  }
  if (fps) {
    std::printf("%s\n", fps->Summary().c_str());
    std::printf("first frame: %.0f ms after start\n", fps->FirstFrameSeconds() * 1000);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  TCommandLine cl;
  const int parsed = ParseCommandLine(argc, argv, cl);
  // Zero counts as finished too: after --help or --version the program ends with success.
  if (parsed >= 0) return parsed;
  if (const int refused = LoadScript(cl); refused != kExitOk) return refused;
  if (!cl.AudioOutPath.empty() && !cl.Start.Headless) {
    std::fprintf(stderr, "quenrax: --audio-out needs --headless\n");
    return 2;
  }
  // Settled before the data check and Run, which both use the folder.
  if (cl.Start.GameFolder.empty()) cl.Start.GameFolder = platform::GameFolder();
  // Ends the program before the settings folder is resolved or a window opened; the exit code is 0
  // for complete data and 1 for problems.
  if (cl.CheckData) {
    const auto problems = CheckGameData(cl.Start.GameFolder);
    for (const auto& problem : problems) std::fprintf(stderr, "quenrax: %s\n", problem.c_str());
    if (problems.empty()) std::printf("quenrax: game data complete in %s\n", cl.Start.GameFolder.string().c_str());
    return problems.empty() ? 0 : 1;
  }
  cl.Start.ConfigFolder = platform::ConfigFolder(cl.Start.ConfigFolder);
  // Declared outside the try block, so the folder outlives Run and its form and is removed when
  // main returns, also after a caught exception.
  TReplayFolder replayFolder;
  if (!cl.ReplayPath.empty()) {
    if (!replayFolder.Make(cl.Replay)) {
      std::fprintf(stderr, "quenrax: cannot make a folder for the replay's settings\n");
      return 1;
    }
    cl.Start.ConfigFolder = replayFolder.Path;
  }
  // Must come before Run, where Attach writes this value into a new recording.
  RandSeed = cl.HasSeed ? cl.Seed : ClockSeed();
  platform::InstallTerminationHandlers();
  try {
    return Run(cl);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenrax: %s\n", e.what());
    return 1;
  }
}
