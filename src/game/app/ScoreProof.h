// What makes a game's score provable: the recording of each game a player starts, and what is
// done with it when the send-score question is answered (written for --record-game).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/app/GameRecorder.h"
#include "online/ScoreSubmission.h"
#include "online/UnsentScore.h"
#include "online/VerifyClient.h"
#include "platform/Platform.h"

namespace quenrax {

class TForm1;

// The game frame after which a session's seed takes effect: one second into the stage intro,
// long after the server stamped the session's start.
inline constexpr std::int64_t kSeedFrame = 120;
// The online exchanges' budget, in seconds.
inline constexpr long kOnlineBudgetSeconds = 10;

// The game's end as the send-score question's answer found it.
struct TScoreAnswer {
  bool Known = false;
  bool Send = false;
  std::int32_t Score = 0;
  std::int32_t Stage = 0;
  std::string Name;  // as the score request sends it (code page 1251)
  std::string Player;
};

class TScoreProof {
 public:
  explicit TScoreProof(TForm1& form);
  // A headless run lets an upload under way go out before it ends (within the budget).
  ~TScoreProof();

  // At New Game, before anything of the game is made.
  void NewGame();
  // The next game is not a player's from its first frame (--stage): nothing is kept or asked.
  void SkipNextGame() { SkipNext_ = true; }
  // The game goes back to the menus: unless the question was answered, it was quit or a demo.
  void GameLeft() {
    if (!Recorder_.Answered()) Recorder_.Cancel();
  }
  void Event(const platform::TEvent& event);
  void BeforeFrame() { Recorder_.TakeStartInput(Form_); }
  void AfterFrame();
  // At the name's Enter: whether the send-score question follows (a server is named).
  void QuestionAsked(bool asked) { Recorder_.QuestionAsked(asked); }
  // The send-score question's answer (or the No that skipping it stands for).
  void Answer(bool send);
  const TScoreAnswer& LastAnswer() const { return Answer_; }
  // At start-up and at game over: a score kept because it could not be sent goes now, on a
  // thread of its own.
  void SendUnsentScore();
  // What the old score request came to: its token is the upload's.
  void ScoreSent(const TSubmission& submission);
  // What became of the last score sent, for the player: the old request's failure, "sent",
  // the verdict; empty when there is nothing to say.
  std::string OnlineMessage() const;
  // Whether that message is good news ("sent", "verified"), drawn calm rather than as a warning.
  bool OnlineMessageIsGood() const;
  bool Recording() const { return Recorder_.Active(); }

 private:
  bool Wanted() const;
  void SeedFrame();
  void Finish();

  TForm1& Form_;
  const bool Headless_;  // kept, as the folder: the form's options go before this
  const std::filesystem::path ConfigFolder_;
  TGameRecorder Recorder_;
  TScoreAnswer Answer_;
  std::optional<std::uint64_t> Content_;
  std::string Server_;  // the score server of this game; empty: none
  std::unique_ptr<TSessionRequest> Session_;
  std::string SessionId_;
  std::string Token_;
  bool CannotConnect_ = false;
  bool SkipNext_ = false;
  std::unique_ptr<TProofUpload> Upload_;
  std::unique_ptr<TUnsentScoreSend> UnsentSend_;
  TUnsentScore UploadKept_;  // what a failed upload leaves to send again
  bool UploadFailureSeen_ = false;
};

}  // namespace quenrax
