/*
 * Cuts a schema text into numbered steps in one pass over its lines: a marker line opens a step,
 * and other lines are appended to the step open at that point.
 */
#include "server/Schema.h"

#include <algorithm>
#include <stdexcept>

namespace quenrax::scores {

std::vector<TSchemaStep> SchemaSteps(std::string_view text) {
  static constexpr std::string_view kMarker = "-- version ";
  std::vector<TSchemaStep> steps;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // The min keeps substr in range: a start past the end of a short line would throw.
    const std::string_view number = line.substr(std::min(line.size(), kMarker.size()));
    const bool marker = line.rfind(kMarker, 0) == 0 && !number.empty() &&
                        number.find_first_not_of("0123456789") == std::string_view::npos;
    if (marker) {
      const int version = std::stoi(std::string(number));
      // Step N sits at index N - 1: after version 2 only 3 passes.
      if (version != int(steps.size()) + 1) throw std::logic_error("schema versions must count up from 1");
      steps.push_back({version, {}});
    } else if (!steps.empty()) {
      steps.back().Sql.append(line).append("\n");
    }
    start = end + 1;
  }
  return steps;
}

}  // namespace quenrax::scores
