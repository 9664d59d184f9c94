/*
 * Records each wanted game, asks the server for a session and, once the recording is complete,
 * uploads it or keeps the score on disk. NewGame clears the last game's state and begins the
 * recording; Event and AfterFrame feed it, and at one set frame the session's seed replaces the
 * game's own. Answer and ScoreSent supply what Finish needs, so both must come before the recorder
 * reports the game complete. An upload needs a session id and a token; lacking either, none is
 * started.
 */
#include "game/app/ScoreProof.h"

#include <cstdio>
#include <fstream>

#include "game/app/AttractMode.h"
#include "game/app/Config.h"
#include "game/app/DataCheck.h"
#include "game/app/Random.h"
#include "game/app/Unit_space.h"
#include "online/ScoreSubmission.h"

namespace quenrax {

TScoreProof::TScoreProof(TForm1& form)
    : Form_(form), Headless_(form.Options.Headless), ConfigFolder_(form.Options.ConfigFolder) {}

// Only a headless run waits here. UploadFailureSeen_ tells whether AfterFrame has already saved
// the failed upload, so it is not saved twice.
TScoreProof::~TScoreProof() {
  if (!Headless_) return;
  if (Upload_) {
    Upload_->WaitSent(std::chrono::seconds(kOnlineBudgetSeconds));
    if (!UploadFailureSeen_ && Upload_->State() == TProofUpload::TState::NotSent)
      SaveUnsentScore(ConfigFolder_, UploadKept_);
  }
  // The score request and the upload: a budget each.
  if (UnsentSend_) UnsentSend_->WaitDone(std::chrono::seconds(2 * kOnlineBudgetSeconds));
}

void TScoreProof::SendUnsentScore() {
  // One send at a time: replacing UnsentSend_ while it runs would drop a request still under way.
  if (Form_.Options.Autoplay || (UnsentSend_ && !UnsentSend_->Done())) return;
  const std::filesystem::path& folder = Form_.Options.ConfigFolder;
  std::error_code error;
  if (!std::filesystem::exists(folder / kUnsentScoreFile, error)) return;
  const TOnlineSettings settings = LoadOnlineSettings(folder);
  if (settings.Server.empty()) return;
  UnsentSend_ = std::make_unique<TUnsentScoreSend>(folder, settings, kOnlineBudgetSeconds);
}

bool TScoreProof::Wanted() const {
  if (Form_.Attract && Form_.Attract->DemoActive()) return false;
  // Asking for a record file is enough, even with no server set or with the pilot playing; hence
  // this test comes before the other two.
  if (!Form_.Options.GameRecordPath.empty()) return true;
  // The pilot's games are never sent for proof.
  if (Form_.Options.Autoplay) return false;
  return !LoadOnlineSettings(Form_.Options.ConfigFolder).Server.empty();
}

void TScoreProof::NewGame() {
  Answer_ = {};
  Recorder_.Cancel();
  Session_.reset();
  SessionId_.clear();
  Token_.clear();
  Server_.clear();
  CannotConnect_ = false;
  Upload_.reset();
  // The skip holds for one game only, so it is cleared even when that game would not have been
  // recorded anyway.
  const bool skip = SkipNext_;
  SkipNext_ = false;
  if (skip || !Wanted()) return;
  // The pilot's games ask for no session: they are never uploaded.
  if (!Form_.Options.Autoplay) Server_ = LoadOnlineSettings(Form_.Options.ConfigFolder).Server;
  if (!Server_.empty()) Session_ = std::make_unique<TSessionRequest>(Server_, kOnlineBudgetSeconds);
  // The game data is hashed for the first recorded game and the result reused; 0 stands in when no
  // hash can be made.
  if (!Content_) Content_ = PlayDataHash(Form_.Options.GameFolder).value_or(0);
  TGameHeader header;
  header.Version = QUENRAX_VERSION;
  header.Content = *Content_;
  // Read before play draws from the generator, so that a replay can start from the same state.
  header.State = RandSeed;
  header.StateTick = StateTick;
  // Called inside a frame, the game's first frame is the next one.
  Recorder_.Begin(Form_.FrameCounter + (Form_.InFrame ? 1 : 0), header, EncodeConfig(Form_.ConfigData()));
}

void TScoreProof::Event(const platform::TEvent& event) {
  if (!Recorder_.Active()) return;
  using Kind = platform::TEvent::Kind;
  const bool pad = event.Type == Kind::PadButtonDown || event.Type == Kind::PadButtonUp || event.Type == Kind::PadAxis;
  // What the game will not see is no part of its recording.
  if (pad && Form_.Options.GamepadOff) return;
  if (Form_.Attract && Form_.Attract->Swallows(event)) return;
  Recorder_.Event(Form_, event);
}

void TScoreProof::AfterFrame() {
  // An upload that could not go is kept for the next start, once (a look at its state, no wait).
  if (Upload_ && !UploadFailureSeen_ && Upload_->State() == TProofUpload::TState::NotSent) {
    UploadFailureSeen_ = true;
    SaveUnsentScore(ConfigFolder_, UploadKept_);
  }
  if (Recorder_.AfterFrame(Form_)) {
    Finish();
    return;
  }
  if (Recorder_.Active() && Session_ && Recorder_.GameFrame(Form_) == kSeedFrame) SeedFrame();
}

void TScoreProof::SeedFrame() {
  // A window never waits; a headless run has no frame to keep and waits within the budget.
  const std::optional<TVerifySession> session = Session_->Take(Headless_);
  // The request is given up after this one try. Without a session the game keeps its own seed and
  // an empty SessionId_, which rules out an upload.
  Session_.reset();
  if (!session) return;
  RandSeed = session->Seed;
  SessionId_ = session->Id;
  // The recording has to note the new seed at the same frame the game takes it, or a replay would
  // draw different numbers from here on.
  Recorder_.Reseed(Form_, session->Id, session->Seed);
}

void TScoreProof::Answer(bool send) {
  // Copies the score and names now, since Finish runs later, from AfterFrame.
  Answer_ = {true, send, Score, Stage, HiScoreName, PlayerName};
  Recorder_.Answer();
}

void TScoreProof::ScoreSent(const TSubmission& submission) {
  CannotConnect_ = !submission.Connected;
  Token_ = submission.Token;
}

std::string TScoreProof::OnlineMessage() const {
  if (CannotConnect_) return kCannotConnect;
  const std::string message = Upload_ ? Upload_->Message() : std::string();
  return message.empty() ? message : "Online score: " + message;
}

bool TScoreProof::OnlineMessageIsGood() const {
  const std::string message = Upload_ && !CannotConnect_ ? Upload_->Message() : std::string();
  // Compares the upload's bare texts, without the prefix OnlineMessage adds; rewording them there
  // would turn this false.
  return message == "sent" || message == "verified";
}

void TScoreProof::Finish() {
  const std::string recording = Recorder_.Take();
  if (Answer_.Send && CannotConnect_) {
    TUnsentScore unsent;  // never stored: no token yet
    unsent.Name = Answer_.Name;
    unsent.Score = Answer_.Score;
    unsent.Player = Answer_.Player;
    unsent.SessionId = SessionId_;
    // A recording is kept only with the session it belongs to; otherwise the score is saved alone.
    if (!SessionId_.empty()) unsent.Recording = recording;
    if (!SaveUnsentScore(Form_.Options.ConfigFolder, unsent))
      std::fprintf(stderr, "quenrax: cannot keep the unsent score in %s\n", Form_.Options.ConfigFolder.string().c_str());
  }
  if (Answer_.Send && !SessionId_.empty() && !Token_.empty()) {
    Upload_ = std::make_unique<TProofUpload>(Server_, SessionId_, Token_, recording, kOnlineBudgetSeconds);
    // Keeps all that a later retry needs, token included, in case this upload ends as NotSent.
    UploadKept_ = {Answer_.Name, Answer_.Score, Answer_.Player, SessionId_, recording, Token_};
    UploadFailureSeen_ = false;
  }
  const std::filesystem::path& path = Form_.Options.GameRecordPath;
  // The record file is written whether or not the player chose to send the score.
  if (path.empty()) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << recording;
  if (!out) std::fprintf(stderr, "quenrax: cannot write the game's recording %s\n", path.string().c_str());
}

}  // namespace quenrax
