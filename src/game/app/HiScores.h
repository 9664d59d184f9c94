// The local table of the ten best scores. All routines work on a table passed in, so the
// form's `HiScores` and test tables go through the same code.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quenrax {

// One row of the table. `Place` is the rank as text ("1".."10") and never changes; `Points`
// is the score as decimal text. Names are code page 1251 bytes.
struct THiScoreEntry {
  std::string Place, Name, Points;
  bool operator==(const THiScoreEntry&) const = default;
};

// Ordered by Points, highest first.
using THiScoreTable = std::array<THiScoreEntry, 10>;

// Entry n (1-based): Place n, Name "Anonymous", Points 1100 - 100 n (1000 down to 100).
THiScoreTable DefaultHiScores();

// Sets all ten entries to the defaults (the clear dialog).
void ResetHiScores(THiScoreTable& table);

// Points text as a score: an optional "-" and at least one decimal digit, nothing else, within
// the int32 range; anything else gives no value.
std::optional<std::int32_t> ParsePoints(const std::string& points);

// Enters `score` with `name`: at the first entry whose Points <= score (so a tie goes above
// the equal entry), the entries from there move down one place (Name and Points; Place stays)
// and the tenth drops out. An entry whose Points is not a decimal integer is passed over.
// Returns the 0-based index written, or -1 when the score is below every entry.
int InsertHiScore(THiScoreTable& table, const std::string& name, std::int32_t score);

}  // namespace quenrax
