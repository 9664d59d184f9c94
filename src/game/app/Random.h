// The run-time library's uniform generator, exactly: every draw of the game goes through it,
// in the order the game's rules give, so a seed and an input replay the same game.
#pragma once
#include <cstdint>

namespace quenrax {

extern std::uint32_t RandSeed;

// seed := seed * 134775813 + 1 (mod 2^32); result = high 32 bits of seed * n. Random(0) is 0
// and still advances the seed.
inline std::int32_t Random(std::int32_t n) {
  RandSeed = RandSeed * 134775813u + 1u;
  return std::int32_t((std::uint64_t(RandSeed) * std::uint32_t(n)) >> 32);
}

}  // namespace quenrax
