/*
 * Builds the text of a game's recording line by line in memory. Begin opens it; after that events,
 * periodic checks and a reseed are appended with frame numbers counted from FirstFrame_. Once
 * Answered_ is set, AfterFrame closes the text with a stop line, and Take puts the header and
 * configuration in front and empties the recorder.
 */
#include "game/app/GameRecorder.h"

#include "game/app/Recorder.h"
#include "game/app/Unit_space.h"
#include "game/player/Pointer.h"

namespace quenrax {

void TGameRecorder::Begin(std::int64_t firstFrame, const TGameHeader& header, const std::string& config) {
  Active_ = true;
  Answered_ = StartInputTaken_ = false;
  FirstFrame_ = firstFrame;
  LastCheckFrame_ = 0;
  Header_ = header;
  Config_ = config;
  Body_.clear();
}

std::int64_t TGameRecorder::GameFrame(const TForm1& form) const { return form.FrameCounter - FirstFrame_; }

void TGameRecorder::TakeStartInput(const TForm1& form) {
  if (!Active_ || StartInputTaken_) return;
  // Set before anything is written, so the start input is recorded once, although every later
  // event calls this again.
  StartInputTaken_ = true;
  const std::int64_t frame = GameFrame(form);
  platform::TEvent event;
  event.Type = platform::TEvent::Kind::KeyDown;
  for (int key = 1; key < 256; ++key) {
    if (!KeyHeld[std::size_t(key)]) continue;
    event.Key = key;
    Write(FormatEvent(frame, event));
  }
  int x = 0, y = 0;
  PointerPosition(x, y);
  // A pointer at 0, 0 is taken as having no position yet, and no move is written.
  if (x == 0 && y == 0) return;
  platform::TEvent move;
  move.Type = platform::TEvent::Kind::MouseMove;
  move.X = x;
  move.Y = y;
  Write(FormatEvent(frame, move));
}

void TGameRecorder::Event(const TForm1& form, const platform::TEvent& event) {
  if (!Active_) return;
  TakeStartInput(form);
  const std::string line = FormatEvent(GameFrame(form), event);
  if (line.empty()) return;
  Write(line);
}

bool TGameRecorder::AfterFrame(const TForm1& form) {
  if (!Active_) return false;
  const std::int64_t frame = GameFrame(form);
  if (frame <= 0) return false;
  if (Answered_) {
    // Skipped when this frame already has its check, so no frame gets two.
    if (frame != LastCheckFrame_) Write(FormatCheck(CheckOfGame(form, frame)));
    TScriptLine stop;
    stop.Type = TScriptLine::Kind::Stop;
    stop.Frame = frame;
    Write(FormatLine(stop));
    return true;
  }
  if (frame % kCheckEvery == 0) {
    Write(FormatCheck(CheckOfGame(form, frame)));
    LastCheckFrame_ = frame;
  }
  return false;
}

void TGameRecorder::Reseed(const TForm1& form, const std::string& sessionId, std::uint32_t seed) {
  if (!Active_) return;
  Header_.SessionId = sessionId;
  Header_.SessionSeed = seed;
  Write(FormatReseed(GameFrame(form), seed));
}

std::string TGameRecorder::Take() {
  std::string text = "# quenrax game recording: replay with quenrax --replay FILE\n";
  text += FormatGameHeader(Header_);
  text += FormatConfig(Config_) + "\n";
  text += Body_;
  Cancel();
  return text;
}

void TGameRecorder::Cancel() {
  Active_ = false;
  // Swapping with an empty string gives the memory back, whereas clear() may keep the capacity of
  // a long recording.
  std::string().swap(Body_);
}

void TGameRecorder::Write(const std::string& line) {
  Body_ += line;
  Body_ += '\n';
}

}  // namespace quenrax
