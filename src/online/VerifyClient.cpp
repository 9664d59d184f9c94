/*
 * Talks to the score server about a game's session and its recording, with strict parsers for the
 * short text replies. Each request object starts a detached thread and shares a mutex-guarded
 * block with it through a shared pointer, so either side may finish first. A session request
 * publishes one result; an upload moves from sending to sent or not sent, and from sent to a final
 * verdict if one comes in time.
 */
#include "online/VerifyClient.h"

#include <zlib.h>

#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "online/HttpClient.h"
#include "online/ScoreSubmission.h"

namespace quenrax {

namespace {

bool IsSessionId(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

std::optional<TVerifySession> ParseSessionReply(const std::string& reply) {
  // "session " + 32 hex + " " + at most 10 digits + "\n"
  if (reply.size() > 64 || reply.rfind("session ", 0) != 0 || reply.back() != '\n') return std::nullopt;
  // The id fills positions 8 to 39, the space is at 40 and the seed starts at 41, so the shortest
  // valid reply has 43 characters: one digit and the line end.
  const std::string id = reply.substr(8, 32);
  if (!IsSessionId(id) || reply.size() < 43 || reply[40] != ' ') return std::nullopt;
  const char* first = reply.data() + 41;
  const char* last = reply.data() + reply.size() - 1;
  // Read as 64 bits so that a ten-digit number too large for the seed is caught: 4294967295 passes
  // and 4294967296 is refused, not wrapped.
  std::uint64_t seed = 0;
  const auto [end, error] = std::from_chars(first, last, seed);
  if (error != std::errc() || end != last || first == last || seed > 0xFFFFFFFFull) return std::nullopt;
  return TVerifySession{id, std::uint32_t(seed)};
}

std::string ParseVerdictReply(const std::string& reply) {
  if (reply.size() > 256 || reply.empty() || reply.back() != '\n') return {};
  const std::string line = reply.substr(0, reply.size() - 1);
  if (line == "pending" || line == "verified" || line == "pilot") return line;
  if (line.rfind("refused ", 0) == 0 && line.size() > 8 && line.find('\n') == std::string::npos) return line;
  return {};
}

std::string CompressRecording(const std::string& recording) {
  // compressBound gives the largest possible result; compress2 then sets size to the real length.
  // A failure returns an empty string, which the upload reports as not sent.
  uLongf size = compressBound(uLong(recording.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(recording.data()),
                uLong(recording.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

// ---- The session ----------------------------------------------------------------------------

struct TSessionRequest::TShared {
  std::mutex Mutex;
  std::condition_variable Done;
  bool Finished = false;
  std::optional<TVerifySession> Session;
  std::chrono::steady_clock::time_point Deadline;
};

TSessionRequest::TSessionRequest(const std::string& server, long budgetSeconds) : Shared_(std::make_shared<TShared>()) {
  // Counted from the start of the request: with a budget of 5 seconds, a waiting Take called 3
  // seconds in waits 2 at most.
  Shared_->Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(budgetSeconds);
  std::thread([shared = Shared_, server, budgetSeconds] {
    THttpClient http;
    http.TimeoutSeconds = budgetSeconds;
    http.BeginExchange();
    std::string reply;
    std::optional<TVerifySession> session;
    // A server without the verified table answers 404: no session, nothing said.
    if (http.Post(server + "/verify/session", "", reply)) session = ParseSessionReply(reply);
    std::lock_guard lock(shared->Mutex);
    shared->Session = session;
    shared->Finished = true;
    shared->Done.notify_all();
  }).detach();
}

// Leaves the result in place, so asking again gives the same session; no answer yet and an answer
// without a session both come back as none.
std::optional<TVerifySession> TSessionRequest::Take(bool wait) {
  std::unique_lock lock(Shared_->Mutex);
  if (wait) Shared_->Done.wait_until(lock, Shared_->Deadline, [this] { return Shared_->Finished; });
  return Shared_->Finished ? Shared_->Session : std::nullopt;
}

// ---- The upload and the verdict -------------------------------------------------------------

struct TProofUpload::TShared {
  std::mutex Mutex;
  std::condition_variable Wake;
  bool Stopping = false;
  TState State = TState::Sending;
  std::string Reason;

  void Set(TState state, const std::string& reason = {}) {
    {
      // State and reason change under one lock, so Message cannot pair a refusal with an old
      // reason.
      std::lock_guard lock(Mutex);
      State = state;
      Reason = reason;
    }
    Changed.notify_all();
  }
  std::condition_variable Changed;
  // False when the upload is let go of.
  bool Sleep(std::chrono::steady_clock::duration time) {
    std::unique_lock lock(Mutex);
    return !Wake.wait_for(lock, time, [this] { return Stopping; });
  }
};

namespace {

void RunUpload(const std::shared_ptr<TProofUpload::TShared>& shared, const std::string& server,
               const std::string& sessionId, const std::string& token, const std::string& body, long budgetSeconds) {
  using TState = TProofUpload::TState;
  THttpClient http;
  http.TimeoutSeconds = budgetSeconds;
  http.BeginExchange();
  std::string reply;
  const std::string query = "?session=" + sessionId + "&token=" + UrlEncode(token);
  if (body.empty() || !http.Post(server + "/verify/upload" + query, body, reply)) {
    shared->Set(TState::NotSent);
    return;
  }
  shared->Set(TState::Sent);
  const auto until = std::chrono::steady_clock::now() + TProofUpload::kVerdictWait;
  // Sleeps before asking, so the first query comes 2 seconds after the upload and at most about 60
  // go out in the 120. If the time runs out with no final verdict, the state stays Sent.
  while (std::chrono::steady_clock::now() < until && shared->Sleep(TProofUpload::kVerdictEvery)) {
    http.BeginExchange();
    if (!http.Get(server + "/verify/verdict?session=" + sessionId, reply)) continue;
    const std::string verdict = ParseVerdictReply(reply);
    if (verdict.empty() || verdict == "pending") continue;
    if (verdict == "verified") shared->Set(TState::Verified);
    else if (verdict == "pilot") shared->Set(TState::Pilot);
    else shared->Set(TState::Refused, verdict.substr(8));
    return;
  }
}

}  // namespace

TProofUpload::TProofUpload(const std::string& server, const std::string& sessionId, const std::string& token,
                           const std::string& recording, long budgetSeconds)
    : Shared_(std::make_shared<TShared>()) {
  // Compression happens here on the caller's thread; only the finished body is handed over.
  std::thread(RunUpload, Shared_, server, sessionId, token, CompressRecording(recording), budgetSeconds).detach();
}

TProofUpload::~TProofUpload() {
  {
    // Set under the lock, or a thread between its test and its wait could miss the wake and sleep
    // out the interval. Nothing is joined: the detached thread keeps the shared block alive.
    std::lock_guard lock(Shared_->Mutex);
    Shared_->Stopping = true;
  }
  Shared_->Wake.notify_all();
}

void TProofUpload::WaitSent(std::chrono::steady_clock::duration limit) const {
  // A failed upload ends the wait too, so read State afterwards to tell the two apart.
  std::unique_lock lock(Shared_->Mutex);
  Shared_->Changed.wait_for(lock, limit, [this] { return Shared_->State != TState::Sending; });
}

TProofUpload::TState TProofUpload::State() const {
  std::lock_guard lock(Shared_->Mutex);
  return Shared_->State;
}

std::string TProofUpload::Message() const {
  std::lock_guard lock(Shared_->Mutex);
  switch (Shared_->State) {
    case TState::Sent: return "sent";
    case TState::Verified: return "verified";
    case TState::Pilot: return "could not be verified: pilot";
    case TState::Refused: return "could not be verified: " + Shared_->Reason;
    default: return {};
  }
}

}  // namespace quenrax
