// Tokens of the version query: 128 bits from the system's random source, as lower-case hex.
#pragma once
#include <cstddef>
#include <string>

namespace quenrax::scores {

// Fills `out` from the system's random source; throws std::runtime_error when it has none.
void RandomBytes(void* out, std::size_t size);

// Throws std::runtime_error when the system has no random bytes to give.
std::string NewToken();

}  // namespace quenrax::scores
