// Figures of a module as libopenmpt renders it: length to the loop, spectral balance, stereo width
// and level over time. Shared by the quenrax-music-figures tool and the music test.
#pragma once
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <sstream>
#include <vector>

namespace quenrax::music {

struct TMusicFigures {
  double LoopSeconds = 0;        // one pass of the order list, up to where it loops
  double CentroidHz = 0;         // power-weighted mean frequency of the whole pass
  double ShareAbove6k = 0;       // share of the power above 6 kHz, 0..1
  double SideToMidDb = -200;     // side (L-R)/2 power against mid (L+R)/2 power
  double PeakDbfs = -200;        // largest sample of either side
  double RmsDbfs = -200;         // over the whole pass, both sides
  double QuietestSecondDbfs = 0, LoudestSecondDbfs = -200;  // RMS of whole seconds
};

// The library's own rate for the module's full band; the game itself mixes modules at 22050 Hz.
constexpr int kFigureRate = 44100;
constexpr size_t kFftSize = 4096;

inline double PowerDb(double power) { return 10.0 * std::log10(std::max(power, 1e-20)); }

// In-place radix-2 FFT; the size is a power of two.
inline void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * 3.14159265358979323846 / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (size_t k = 0; k < len / 2; ++k, w *= step) {
        const auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Sums the Hann-windowed power spectrum of the mid signal over consecutive blocks.
class TSpectrum {
 public:
  explicit TSpectrum(int rate) : Power(kFftSize / 2 + 1, 0.0), Rate(rate), Window(kFftSize) {
    for (size_t i = 0; i < kFftSize; ++i)
      Window[i] = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * static_cast<double>(i) / kFftSize);
  }
  void Add(double sample) {
    Block.push_back(sample);
    if (Block.size() < kFftSize) return;
    std::vector<std::complex<double>> bins(kFftSize);
    for (size_t i = 0; i < kFftSize; ++i) bins[i] = Block[i] * Window[i];
    Fft(bins);
    for (size_t k = 0; k < Power.size(); ++k) Power[k] += std::norm(bins[k]);
    Block.clear();
  }
  double BinHz(size_t k) const { return static_cast<double>(k) * Rate / kFftSize; }
  std::vector<double> Power;

 private:
  int Rate;
  std::vector<double> Window, Block;
};

// Renders one pass of the module (no dither, the library's default mixing) and measures it.
inline TMusicFigures MeasureModule(const std::vector<std::uint8_t>& bytes, int rate = kFigureRate) {
  std::ostringstream log;
  openmpt::module module(bytes, log);
  module.ctl_set_integer("dither", 0);
  module.set_repeat_count(0);
  TMusicFigures f;
  f.LoopSeconds = module.get_duration_seconds();

  // Mid and side power add up to the power of both sides, so their spectra sum to the whole.
  TSpectrum midSpectrum(rate), sideSpectrum(rate);
  std::vector<float> left(static_cast<size_t>(rate)), right(static_cast<size_t>(rate));
  double mid = 0, side = 0, all = 0, peak = 0;
  size_t frames = 0;
  f.QuietestSecondDbfs = 0;
  while (true) {
    const size_t got = module.read(rate, left.size(), left.data(), right.data());
    if (got == 0) break;
    double second = 0;
    for (size_t i = 0; i < got; ++i) {
      const double l = left[i], r = right[i];
      const double m = 0.5 * (l + r), s = 0.5 * (l - r);
      mid += m * m;
      side += s * s;
      second += l * l + r * r;
      peak = std::max({peak, std::fabs(l), std::fabs(r)});
      midSpectrum.Add(m);
      sideSpectrum.Add(s);
    }
    all += second;
    frames += got;
    if (got == left.size()) {
      const double db = PowerDb(second / (2.0 * static_cast<double>(got)));
      f.QuietestSecondDbfs = std::min(f.QuietestSecondDbfs, db);
      f.LoudestSecondDbfs = std::max(f.LoudestSecondDbfs, db);
    }
  }
  double total = 0, weighted = 0, high = 0;
  for (size_t k = 1; k < midSpectrum.Power.size(); ++k) {
    const double power = midSpectrum.Power[k] + sideSpectrum.Power[k], hz = midSpectrum.BinHz(k);
    total += power;
    weighted += power * hz;
    if (hz >= 6000.0) high += power;
  }
  if (total > 0) {
    f.CentroidHz = weighted / total;
    f.ShareAbove6k = high / total;
  }
  f.SideToMidDb = PowerDb(side) - PowerDb(mid);
  f.PeakDbfs = 20.0 * std::log10(std::max(peak, 1e-10));
  f.RmsDbfs = frames ? PowerDb(all / (2.0 * static_cast<double>(frames))) : -200.0;
  return f;
}

}  // namespace quenrax::music
