// A score whose request could not go out (no answer to the version query), kept with its game's
// recording in the settings folder and sent at the next start or game over; or, when the score
// went and only the recording's upload failed, the upload alone with the score's token. The
// last one is kept; it is taken off the folder once the server answers, before the score
// request goes, so that it is stored at most once.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "online/ScoreSubmission.h"

namespace quenrax {

inline constexpr const char* kUnsentScoreFile = "unsent-score";

struct TUnsentScore {
  std::string Name;    // as the score request sends it
  std::int32_t Score = 0;
  std::string Player;  // the Options name
  std::string SessionId;  // with the recording, when the game had a session
  std::string Recording;
  std::string Token;  // the score is stored already under this token: the upload alone is left
  bool operator==(const TUnsentScore&) const = default;
};

std::string FormatUnsentScore(const TUnsentScore& score);
std::optional<TUnsentScore> ParseUnsentScore(const std::string& text);
// Written whole or not at all (a temporary file renamed over it).
bool SaveUnsentScore(const std::filesystem::path& folder, const TUnsentScore& score);

// Sends the kept score, if any, on a thread of its own within `budgetSeconds`: the score
// request, then the recording's upload with the new token.
class TUnsentScoreSend {
 public:
  TUnsentScoreSend(const std::filesystem::path& folder, const TOnlineSettings& settings, long budgetSeconds);
  bool Done() const;
  void WaitDone(std::chrono::steady_clock::duration limit) const;

  struct TShared;

 private:
  std::shared_ptr<TShared> Shared_;
};

}  // namespace quenrax
