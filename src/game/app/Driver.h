// The headless driver: replays a recorded input script against the real game with a virtual
// clock, and writes state dumps that end-to-end tests compare.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace quenrax {

class TForm1;

// One line of an input script. Kept small: a long script is held whole in memory.
struct TScriptLine {
  enum class Kind : std::uint8_t {
    KeyDown, KeyUp, KeyPress, MouseMove, MouseDown, MouseUp, Text, FocusOut, FocusIn, WaitState, Stop,
    PadButtonDown, PadButtonUp, PadButtonPress, PadAxis,
    KeyRepeat,         // a key's auto-repeat: a second KeyDown while it is held
    MouseDoubleClick,  // the second click of a double click, after its own down and up
    Close,             // the window's close button
  };
  Kind Type = Kind::KeyDown;
  bool Relative = false;     // "+N": relative to the previous line's frame
  platform::TMouseButton Button = platform::TMouseButton::Left;
  std::uint8_t Key = 0;      // a virtual key
  std::uint8_t Pad = 0;      // Pad...: a platform::TPadButton or TPadAxis
  std::uint8_t State = 0;    // WaitState: an ss... number (scripts may give its name)
  int LineNumber = 0;
  int X = 0, Y = 0;
  int Value = 0;               // PadAxis: the stick's position
  std::int64_t Frame = 0;      // absolute frame, or the offset when Relative
  std::int64_t Timeout = -1;   // WaitState: frames, -1 for none
  std::string Text;
};

// The largest frame a script line may name, and the most its relative frames may add up to
// after a fixed point: beyond any run, and far enough from the int64 limit that adding a
// reached frame cannot overflow.
inline constexpr std::int64_t kMaxScriptFrame = 1'000'000'000'000;

// "check FRAME HASH GROUP=H ...": the state a recorded game had after FRAME frames. Hash is
// over the whole checked state, each group's short hash over its own keys (see Recorder.h).
struct TStateCheck {
  std::int64_t Frame = 0;
  std::uint64_t Hash = 0;
  std::vector<std::pair<std::string, std::uint32_t>> Groups;
  int LineNumber = 0;
};

// A script with what a recording adds: "seed N", "config HEX" (Config.cfg at the start, as
// hex bytes) and check lines.
struct TInputScript {
  std::vector<TScriptLine> Lines;
  bool HasSeed = false;
  std::uint32_t Seed = 0;
  bool HasConfig = false;
  std::string Config;
  std::vector<TStateCheck> Checks;
  std::int64_t LastFrame = 0;  // the latest frame an absolute line or a check names
};

// Parses a script; false with a message naming the line on a bad one.
bool ParseInputScript(const std::string& text, TInputScript& script, std::string& error);
bool ParseInputScript(const std::string& text, std::vector<TScriptLine>& lines, std::string& error);

// key=value lines of the game's state, sprite names sorted.
std::string DumpState(const TForm1& form);

struct TScreenshotRequest {
  std::int64_t Frame = 0;
  std::filesystem::path Path;
};

struct TDriverOptions {
  std::int64_t Frames = 0;
  std::vector<TScriptLine> Script;
  std::filesystem::path DumpPath;  // "-" for standard output; empty for none
  std::int64_t DumpEvery = 0;      // 0: one dump at the end
  std::vector<TScreenshotRequest> Screenshots;
  std::function<void()> AfterFrame;  // runs after every frame
  // Sees every event the game is given, with the frame it is given in (a recording).
  std::function<void(std::int64_t frame, const platform::TEvent&)> OnEvent;
  // Runs after every frame; a non-zero result ends the run with it (a replay that differs).
  std::function<int(std::int64_t frame)> CheckFrame;
  // Runs once at the end with the last frame (a recording's closing lines); a non-zero result
  // becomes the run's when it had none.
  std::function<int(std::int64_t frame)> AtEnd;
};

// Exit codes of a run. A recording that a replay cannot check (no checks, checks out of
// order) is refused before it runs.
enum : int { kExitOk = 0, kExitError = 1, kExitReplayDiffers = 2, kExitWaitTimeout = 3, kExitBadRecording = 4 };

// The largest input script or recording read: hours of play, far below what memory allows.
inline constexpr std::size_t kMaxScriptBytes = 64u << 20;

// A window that hands the game a script's events in place of the player's: of the real
// window's events only Esc, the close button and a termination get through, and they end the
// replay. Everything else (drawing, full screen) goes to the real window.
class TReplayWindow final : public platform::IWindow {
 public:
  explicit TReplayWindow(platform::IWindow& real) : Real_(real) {}
  bool PollEvent(platform::TEvent& event) override;
  bool WaitEvent(platform::TEvent& event, int timeoutMs) override;
  void SetTitle(const std::string& title) override { Real_.SetTitle(title); }
  void SetIcon(const std::vector<std::uint32_t>& argb, int width, int height) override {
    Real_.SetIcon(argb, width, height);
  }
  void SetFullScreen(bool fullScreen) override { Real_.SetFullScreen(fullScreen); }
  bool IsFullScreen() const override { return Real_.IsFullScreen(); }
  void ShowCursor(bool show) override { Real_.ShowCursor(show); }
  void Beep() override { Real_.Beep(); }
  void GetDrawableSize(int& width, int& height) const override { Real_.GetDrawableSize(width, height); }
  SDL_Window* Native() const override { return Real_.Native(); }
  bool IsHeadless() const override { return Real_.IsHeadless(); }
  void Push(const platform::TEvent& event) { Queue_.push_back(event); }
  bool StoppedByPlayer() const { return Stopped_; }

 private:
  // True when the player's event ends the replay; it then becomes a termination.
  bool Stops(platform::TEvent& event);

  platform::IWindow& Real_;
  std::vector<platform::TEvent> Queue_;
  std::size_t Next_ = 0;
  bool Stopped_ = false;
};

// Where a run's time and scripted events come from.
struct TGameLoop {
  // Headless: virtual time, every step runs one frame, and the run ends after Frames frames.
  // Null: the real clock; the run ends when the game does, or after Frames when given.
  platform::TVirtualClock* VirtualClock = nullptr;
  // Hands the window a scripted event (the headless window's, or a replay window's, Push).
  std::function<void(const platform::TEvent&)> Push;
};

// The program's one loop, for a window, headless and a replay: the form (created and shown)
// runs with the options' script fed in, its events seen, its frames checked and dumped.
int RunGameLoop(TForm1& form, const TGameLoop& loop, const TDriverOptions& options);

}  // namespace quenrax
