/*
 * Keeps one undelivered score as a small text file and tries to deliver it later from a detached
 * thread. The thread parses the file, submits the score unless it already has a token, then
 * uploads the recording under the token. The file is removed on the way, not at the end, so a
 * crash after that point cannot store the score twice. The sender object and its thread share a
 * flag under a mutex.
 */
#include "online/UnsentScore.h"

#include <climits>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "online/HttpClient.h"
#include "online/VerifyClient.h"
#include "platform/Hex.h"
#include "platform/Platform.h"

namespace quenrax {

namespace {

// A recording is hours of play at most; the rest is a few lines.
constexpr std::size_t kMaxUnsentBytes = 64u << 20;

}  // namespace

// Free text goes out as hex, so a line break or space in a name cannot split a line; the recording
// is raw and therefore has to come last.
std::string FormatUnsentScore(const TUnsentScore& score) {
  std::string text = "# quenrax score not sent yet\nname " + platform::HexOfBytes(score.Name) + "\nscore " +
                     std::to_string(score.Score) + "\nplayer " + platform::HexOfBytes(score.Player) + "\n";
  if (!score.Token.empty()) text += "token " + platform::HexOfBytes(score.Token) + "\n";
  if (!score.SessionId.empty()) text += "session " + score.SessionId + "\nrecording\n" + score.Recording;
  return text;
}

std::optional<TUnsentScore> ParseUnsentScore(const std::string& text) {
  TUnsentScore score;
  std::istringstream in(text);
  std::string line;
  bool name = false, points = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A line with no space, such as "recording", is all key with an empty value.
    const auto space = line.find(' ');
    const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "name") {
      name = platform::BytesOfHex(value, score.Name);
    } else if (key == "player") {
      if (!platform::BytesOfHex(value, score.Player)) return std::nullopt;
    } else if (key == "score") {
      try {
        std::size_t used = 0;
        const long long n = std::stoll(value, &used);
        // For "12x" used is 2 and the size 3, so points becomes false and the final check refuses
        // the text.
        points = used == value.size() && n >= INT32_MIN && n <= INT32_MAX;
        score.Score = std::int32_t(n);
      } catch (const std::exception&) {
        return std::nullopt;
      }
    } else if (key == "token") {
      if (!platform::BytesOfHex(value, score.Token) || score.Token.empty()) return std::nullopt;
    } else if (key == "session") {
      score.SessionId = value;
    } else if (key == "recording") {
      // The 11 skips "recording" and the line end on either side; what follows is taken unparsed,
      // so it may hold lines that look like keys.
      const auto at = text.find("\nrecording\n");
      score.Recording = text.substr(at + 11);
      break;
    } else {
      return std::nullopt;
    }
  }
  if (!name || !points || (!score.SessionId.empty() && score.Recording.empty())) return std::nullopt;
  if (!score.Token.empty() && score.SessionId.empty()) return std::nullopt;  // nothing left to send
  return score;
}

bool SaveUnsentScore(const std::filesystem::path& folder, const TUnsentScore& score) {
  const std::filesystem::path path = folder / kUnsentScoreFile, temporary = folder / "unsent-score.tmp";
  {
    // The enclosing block closes the stream before the rename, and the flush brings a failed write
    // to light while the old file is still untouched.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << FormatUnsentScore(score);
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

struct TUnsentScoreSend::TShared {
  mutable std::mutex Mutex;
  mutable std::condition_variable Changed;
  bool Done = false;
};

namespace {

void SendUnsent(const std::shared_ptr<TUnsentScoreSend::TShared>& shared, const std::filesystem::path& folder,
                const TOnlineSettings& settings, long budgetSeconds) {
  const std::filesystem::path path = folder / kUnsentScoreFile;
  std::string text;
  std::optional<TUnsentScore> score;
  if (platform::ReadSmallFile(path, kMaxUnsentBytes, text)) score = ParseUnsentScore(text);
  const auto forget = [&path] {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);  // from here on it is sent, or lost: never stored twice
  };
  if (score) {
    THttpClient http;
    http.TimeoutSeconds = budgetSeconds;
    // A score that already has a token counts as sent, so the condition below leads straight to
    // its upload.
    TSubmission sent{true, score->Token};
    if (score->Token.empty()) sent = SubmitScore(http, settings, score->Name, score->Score, score->Player, forget);
    else forget();
    if (sent.Connected && !sent.Token.empty() && !score->SessionId.empty()) {
      http.BeginExchange();
      std::string reply;
      http.Post(settings.Server + "/verify/upload?session=" + score->SessionId + "&token=" + UrlEncode(sent.Token),
                CompressRecording(score->Recording), reply);
    }
  }
  {
    // Reached also when there was no file or it did not parse, so a waiter is released in those
    // cases too.
    std::lock_guard lock(shared->Mutex);
    shared->Done = true;
  }
  shared->Changed.notify_all();
}

}  // namespace

TUnsentScoreSend::TUnsentScoreSend(const std::filesystem::path& folder, const TOnlineSettings& settings,
                                   long budgetSeconds)
    : Shared_(std::make_shared<TShared>()) {
  // The thread gets its own copies of the arguments and a share of the state, so the sender may be
  // destroyed while it runs.
  std::thread(SendUnsent, Shared_, folder, settings, budgetSeconds).detach();
}

bool TUnsentScoreSend::Done() const {
  std::lock_guard lock(Shared_->Mutex);
  return Shared_->Done;
}

void TUnsentScoreSend::WaitDone(std::chrono::steady_clock::duration limit) const {
  std::unique_lock lock(Shared_->Mutex);
  Shared_->Changed.wait_for(lock, limit, [this] { return Shared_->Done; });
}

}  // namespace quenrax
