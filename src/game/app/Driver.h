// The headless driver: replays a recorded input script against the real game with a virtual
// clock, and writes state dumps that end-to-end tests compare.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/app/Script.h"
#include "platform/Platform.h"

namespace quenrax {

class TForm1;

// The game's state as keys and values, in the dump's order (sprite names sorted).
using TStateFields = std::vector<std::pair<std::string, std::string>>;
TStateFields StateFields(const TForm1& form);
// key=value lines of the state's fields.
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
  // Null: the real clock; the run ends when the game does.
  platform::TVirtualClock* VirtualClock = nullptr;
  // Hands the window a scripted event (the headless window's, or a replay window's, Push);
  // a replay in a window ends after Frames frames when given. Null: the player's game.
  std::function<void(const platform::TEvent&)> Push;
};

// The program's one loop, for a window, headless and a replay: the form (created and shown)
// runs with the options' script fed in, its events seen, its frames checked and dumped.
int RunGameLoop(TForm1& form, const TGameLoop& loop, const TDriverOptions& options);

}  // namespace quenrax
