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

// One line of an input script.
struct TScriptLine {
  enum class Kind {
    KeyDown, KeyUp, KeyPress, MouseMove, MouseDown, MouseUp, Text, FocusOut, FocusIn, WaitState, Stop,
    PadButtonDown, PadButtonUp, PadButtonPress, PadAxis,
  };
  Kind Type = Kind::KeyDown;
  bool Relative = false;     // "+N": relative to the previous line's frame
  std::int64_t Frame = 0;    // absolute frame, or the offset when Relative
  int Key = 0;
  platform::TMouseButton Button = platform::TMouseButton::Left;
  int X = 0, Y = 0;
  std::string Text;
  int Pad = 0;                 // Pad...: a platform::TPadButton or TPadAxis
  int Value = 0;               // PadAxis: the stick's position
  int State = 0;               // WaitState: an ss... number (scripts may give its name)
  std::int64_t Timeout = -1;   // WaitState: frames, -1 for none
  int LineNumber = 0;
};

// Parses a script; false with a message naming the line on a bad one.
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
};

// Exit codes of a headless run.
enum : int { kExitOk = 0, kExitError = 1, kExitWaitTimeout = 3 };

// Runs the form (already created and shown) for Frames frames of whichever timer is enabled.
int RunHeadless(TForm1& form, platform::THeadlessWindow& window, platform::TVirtualClock& clock,
                const TDriverOptions& options);

}  // namespace quenrax
