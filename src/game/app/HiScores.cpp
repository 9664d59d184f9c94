/*
 * Builds the default score table, reads points text strictly and inserts a new score in rank
 * order, working only on the table it is given.
 */
#include "game/app/HiScores.h"

#include <charconv>

namespace quenrax {

THiScoreTable DefaultHiScores() {
  THiScoreTable table;
  for (int n = 1; n <= 10; ++n)
    table[n - 1] = {std::to_string(n), "Anonymous", std::to_string(1100 - 100 * n)};
  return table;
}

void ResetHiScores(THiScoreTable& table) { table = DefaultHiScores(); }

std::optional<std::int32_t> ParsePoints(const std::string& points) {
  const char* first = points.data();
  const char* last = first + points.size();
  std::int32_t value = 0;
  // from_chars takes exactly "-"? digits+ and reports out-of-range values.
  const auto [end, ec] = std::from_chars(first, last, value, 10);
  // The whole text must be used up: "12x" stops at the x and gives no value, as does an empty
  // text.
  if (ec != std::errc() || end != last) return std::nullopt;
  return value;
}

int InsertHiScore(THiScoreTable& table, const std::string& name, std::int32_t score) {
  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    const std::optional<std::int32_t> points = ParsePoints(table[i].Points);
    if (!points || *points > score) continue;
    // Copies from the bottom up, so no row is overwritten before it has moved. In the default
    // table 950 lands at index 1.
    for (int j = static_cast<int>(table.size()) - 1; j > i; --j) {
      table[j].Name = table[j - 1].Name;
      table[j].Points = table[j - 1].Points;
    }
    table[i].Name = name;
    table[i].Points = std::to_string(score);
    return i;
  }
  return -1;
}

}  // namespace quenrax
