// Value noise on an integer lattice and its fractal sum.
#pragma once
#include <cstdint>

namespace assets::kit {

// The lattice hash. The game sprites were drawn on one and the menu art on the other; each
// keeps its own, since every textured picture bakes in its lattice values.
enum class TLattice {
  GameArt,  // prime multiply-xorshift hash, 16-bit values (art_game/)
  MenuArt,  // murmur-style hash, 24-bit values (art_menu/)
};

// Value noise in [0, 1]; periodX/periodY > 0 wrap the lattice so that the field tiles.
double ValueNoise(TLattice lattice, double x, double y, std::uint32_t seed, int periodX = 0, int periodY = 0);
// Sum of octaves, each twice the frequency (and period) and half the amplitude; about [0, 1].
double FractalNoise(TLattice lattice, double x, double y, std::uint32_t seed, int octaves, int periodX = 0,
                    int periodY = 0);

}  // namespace assets::kit
