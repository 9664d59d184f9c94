// Tokens of the version query: 128 bits from the system's random source, as lower-case hex.
#pragma once
#include <string>

namespace quenrax::scores {

// Throws std::runtime_error when the system has no random bytes to give.
std::string NewToken();

}  // namespace quenrax::scores
