// The two seeded generators of the art. Both stay: every picture drawn with one of them bakes
// in its exact sequence, so neither can stand in for the other.
#pragma once
#include <cstdint>

namespace assets::kit {

// 32-bit linear congruential generator (24 bits out per draw); draws the game sprites (art_game/).
class TGameArtLcg {
 public:
  explicit TGameArtLcg(std::uint32_t seed) : State(seed * 2654435761u + 12345u) {}
  std::uint32_t NextBits() {
    State = State * 1664525u + 1013904223u;
    return State >> 8;
  }
  double Unit() { return double(NextBits() & 0xFFFFFF) / double(0x1000000); }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Below(int n) { return int(NextBits() % std::uint32_t(n)); }

 private:
  std::uint32_t State;
};

// xorshift64* generator; draws the menu art and the images both data files share (art_menu/).
class TMenuArtXorshift {
 public:
  explicit TMenuArtXorshift(std::uint64_t seed) : State(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t NextBits() {
    State ^= State >> 12;
    State ^= State << 25;
    State ^= State >> 27;
    return State * 0x2545F4914F6CDD1Dull;
  }
  double Unit() { return double(NextBits() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Below(int n) { return int(Unit() * n); }

 private:
  std::uint64_t State;
};

}  // namespace assets::kit
