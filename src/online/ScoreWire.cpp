/*
 * Builds and splits the score payload; the splitter keeps names and padding in the fields.
 */
#include "online/ScoreWire.h"

namespace quenrax::wire {

std::string JoinScorePayload(const TScoreValues& values) {
  std::string payload;
  for (std::size_t i = 0; i < kScoreFields.size(); ++i) {
    if (i > 0) payload += kFieldSeparator;
    payload += std::string(kScoreFields[i]) + "=" + values[i];
  }
  while (payload.size() % kPayloadGroup != 0) payload += kPadding;
  return payload;
}

std::vector<std::string> SplitScorePayload(const std::string& payload) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const auto bar = payload.find(kFieldSeparator, start);
    // For the last field the length is oversized, and substr stops at the end.
    fields.push_back(payload.substr(start, bar - start));
    if (bar == std::string::npos) return fields;
    start = bar + 1;
  }
}

}  // namespace quenrax::wire
