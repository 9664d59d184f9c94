/*
 * Computes smooth pseudo-random fields without keeping any state, so equal arguments give equal
 * values. ValueNoise hashes the four lattice corners around a point and blends them; FractalNoise
 * sums such fields at rising frequency.
 */
#include "kit/Noise.h"

#include <cmath>

namespace assets::kit {

namespace {

int Wrap(int v, int period) {
  if (period <= 0) return v;
  // The remainder takes the sign of v: -1 % 8 is -1, which the next line lifts to 7.
  v %= period;
  return v < 0 ? v + period : v;
}

double GameArtLattice(int x, int y, std::uint32_t seed) {
  // Unsigned arithmetic lets negative coordinates and overflowing products wrap in a defined way.
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return double(h & 0xFFFF) / 65535.0;
}

double MenuArtLattice(int x, int y, std::uint32_t seed) {
  std::uint32_t h = std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double Lattice(TLattice lattice, int x, int y, std::uint32_t seed, int periodX, int periodY) {
  x = Wrap(x, periodX);
  y = Wrap(y, periodY);
  return lattice == TLattice::GameArt ? GameArtLattice(x, y, seed) : MenuArtLattice(x, y, seed);
}

// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
double Smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double ValueNoise(TLattice lattice, double x, double y, std::uint32_t seed, int periodX, int periodY) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  const double tx = Smooth(x - fx), ty = Smooth(y - fy);
  const double a = Lattice(lattice, ix, iy, seed, periodX, periodY);
  // Each corner is wrapped on its own: with period 8 and ix = 7 this one reads column 0, which
  // closes the tile.
  const double b = Lattice(lattice, ix + 1, iy, seed, periodX, periodY);
  const double c = Lattice(lattice, ix, iy + 1, seed, periodX, periodY);
  const double d = Lattice(lattice, ix + 1, iy + 1, seed, periodX, periodY);
  const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

double FractalNoise(TLattice lattice, double x, double y, std::uint32_t seed, int octaves, int periodX,
                    int periodY) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * ValueNoise(lattice, x, y, seed + std::uint32_t(i) * 101u, periodX, periodY);
    norm += amp;
    x *= 2;
    y *= 2;
    // The period grows with the coordinates, so every octave repeats over the same span of the
    // original input.
    periodX *= 2;
    periodY *= 2;
    amp *= 0.5;
  }
  // Three octaves weigh 0.875 together, and the division restores the range. octaves must be at
  // least 1, or this is 0 / 0.
  return sum / norm;
}

}  // namespace assets::kit
