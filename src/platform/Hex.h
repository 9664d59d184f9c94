// Lower-case hex, as recordings, verify lines and kept scores write bytes and numbers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::string HexOfBytes(std::string_view bytes);
// False, with `bytes` unspecified, unless `hex` is pairs of lower-case hex digits.
bool BytesOfHex(std::string_view hex, std::string& bytes);
// `value` in exactly `digits` digits (at most 16), with leading zeros.
std::string HexOfNumber(std::uint64_t value, int digits);

}  // namespace platform
