// The score request's payload: decoded with the game's codec, split into its seven fields and
// checked, before anything touches the database.
#pragma once
#include <cstdint>
#include <string>

namespace quenrax::scores {

inline constexpr std::size_t kMaxNameChars = 32;

struct TScoreEntry {
  std::string Name;    // UTF-8, without the "%" padding
  std::string Player;  // UTF-8, without the "%" padding
  std::int32_t Score = 0;
};

struct TSubmission {
  TScoreEntry Entry;
  std::string Token;
};

// Why a request is refused, and the HTTP status that says so.
struct TRefusal {
  int Status = 400;
  std::string Reason;
};

// Decodes `inf` and fills `out`; false with `refusal` set when the payload is malformed, the
// key differs from `key` or a value is out of range. The token is only checked for shape here:
// whether it exists and is still usable is the store's question.
bool ParseSubmission(const std::string& inf, const std::string& key, TSubmission& out, TRefusal& refusal);

}  // namespace quenrax::scores
