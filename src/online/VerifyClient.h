// The game's side of the verified table: the game session asked for at New Game, and the
// upload of a game's recording with the wait for its verdict. Each runs on a thread of its own
// within the online budget, so that no frame ever waits on the network.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quenrax {

struct TVerifySession {
  std::string Id;  // 32 lowercase hex digits
  std::uint32_t Seed = 0;
};

// "session ID SEED\n"; none for anything else.
std::optional<TVerifySession> ParseSessionReply(const std::string& reply);
// "pending", "verified", "pilot" or "refused REASON", without the line end; empty for anything
// else.
std::string ParseVerdictReply(const std::string& reply);
// The recording as the upload sends it (zlib).
std::string CompressRecording(const std::string& recording);

// POST /verify/session, started at once. The thread owns what it shares with the request, so
// that letting go of the request never waits for it.
class TSessionRequest {
 public:
  TSessionRequest(const std::string& server, long budgetSeconds);
  // The session if its answer has come; with `wait`, waits for the answer within the budget
  // (a headless run, which has no frame to keep).
  std::optional<TVerifySession> Take(bool wait);

 private:
  struct TShared;
  std::shared_ptr<TShared> Shared_;
};

// The upload of a finished game's recording, then the verdict, asked again until it is known
// or kVerdictWait has passed.
class TProofUpload {
 public:
  enum class TState { Sending, Sent, Verified, Pilot, Refused, NotSent };
  static constexpr std::chrono::seconds kVerdictWait{120};
  static constexpr std::chrono::seconds kVerdictEvery{2};

  TProofUpload(const std::string& server, const std::string& sessionId, const std::string& token,
               const std::string& recording, long budgetSeconds);
  // The thread stops asking for the verdict; one in the middle of a request ends with it.
  ~TProofUpload();

  TState State() const;
  // Waits until the upload has gone or failed, at most `limit` (a headless run's end).
  void WaitSent(std::chrono::steady_clock::duration limit) const;
  // The words the player is shown: "sent", "verified", "could not be verified: REASON"; empty
  // while sending or when nothing was sent.
  std::string Message() const;

  struct TShared;  // between the game and the upload's thread

 private:
  std::shared_ptr<TShared> Shared_;
};

}  // namespace quenrax
