// The recording of one game, kept in memory: from the frame a game begins (New Game) to the
// end of the frame in which the send-score question is answered, in the recording format, with
// frames counted from the game's first frame. Its replay starts a New Game from the header.
#pragma once
#include <cstdint>
#include <string>

#include "game/app/Script.h"
#include "platform/Platform.h"

namespace quenrax {

class TForm1;

class TGameRecorder {
 public:
  // At New Game. `firstFrame` is the form's frame counter when the game's first frame runs;
  // `header` holds everything but the session, which comes later if at all.
  void Begin(std::int64_t firstFrame, const TGameHeader& header, const std::string& config);
  bool Active() const { return Active_; }
  // Frames of the game so far.
  std::int64_t GameFrame(const TForm1& form) const;

  // The keys held and the pointer's place when the game begins are the game's too: they are
  // written as the game's first events, once the event that began the game is done with.
  void TakeStartInput(const TForm1& form);
  // An event as it reaches the game, before the game sees it.
  void Event(const TForm1& form, const platform::TEvent& event);
  // After every frame; true once the recording is finished (the frame after the answer).
  bool AfterFrame(const TForm1& form);
  // The server's seed takes effect now (after the seed frame).
  void Reseed(const TForm1& form, const std::string& sessionId, std::uint32_t seed);
  // The send-score question is answered in this frame: the recording ends with it.
  void Answer() { Answered_ = true; }
  void QuestionAsked(bool asked) { Header_.AsksToSend = asked; }
  bool Answered() const { return Answered_; }
  // The finished recording's text; the recorder is idle again.
  std::string Take();
  void Cancel();

 private:
  void Write(const std::string& line);

  bool Active_ = false;
  bool Answered_ = false;
  bool StartInputTaken_ = false;
  std::int64_t FirstFrame_ = 0;
  std::int64_t LastCheckFrame_ = 0;
  TGameHeader Header_;
  std::string Config_;
  std::string Body_;
};

}  // namespace quenrax
