// The score request's payload as it travels, shared by the game that writes it and the server
// that reads it: seven "name=value" fields in this order, joined by "|", padded with "0" to
// whole groups of five bytes, then run through the text codec (eight characters a group).
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quenrax::wire {

inline constexpr std::array<std::string_view, 7> kScoreFields = {"type", "name", "score", "key", "p", "add", "z"};
enum TScoreField { sfType, sfName, sfScore, sfKey, sfToken, sfPlayer, sfPadding };
using TScoreValues = std::array<std::string, kScoreFields.size()>;

inline constexpr char kFieldSeparator = '|';
inline constexpr char kPadding = '0';
inline constexpr std::size_t kPayloadGroup = 5;  // bytes the codec turns into one group
inline constexpr std::size_t kCodedGroup = 8;    // characters of one coded group

// "type=V|name=V|...|z=V" padded; the padding lands in the last field.
std::string JoinScorePayload(const TScoreValues& values);
// The fields between separators, as they are (names included).
std::vector<std::string> SplitScorePayload(const std::string& payload);

}  // namespace quenrax::wire
