// The master bus limiter: transparent for a quiet bus, never at full scale for a loud one,
// and the same output whatever block sizes the device asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/MasterLimiter.h"

using namespace orlix;

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Interleaved stereo: a sine at `level` on the left, a slower one on the right.
std::vector<float> Sines(double seconds, double level) {
  std::vector<float> out(std::size_t(2 * seconds * kRate));
  for (std::size_t f = 0; f < out.size() / 2; ++f) {
    out[2 * f] = float(level * std::sin(2 * kPi * 440.0 * double(f) / kRate));
    out[2 * f + 1] = float(level * std::sin(2 * kPi * 97.0 * double(f) / kRate));
  }
  return out;
}

std::vector<float> Limit(std::vector<float> samples, int block) {
  TMasterLimiter limiter(kRate);
  const int frames = int(samples.size() / 2);
  for (int at = 0; at < frames; at += block) limiter.Process(samples.data() + 2 * at, std::min(block, frames - at));
  return samples;
}

float PeakOf(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = ~std::size_t(0)) {
  float peak = 0.0f;
  for (std::size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

}  // namespace

TEST(MasterLimiterTest, LeavesABusUnderTheKneeExactlyAsItWasOnlyLater) {
  const auto in = Sines(0.5, 0.69);  // just under -3 dBFS
  const auto out = Limit(in, 512);
  const std::size_t lag = std::size_t(2 * TMasterLimiter(kRate).LookAheadFrames());
  for (std::size_t i = 0; i + lag < in.size(); ++i) ASSERT_EQ(out[i + lag], in[i]) << "sample " << i;
}

TEST(MasterLimiterTest, NoSampleReachesTheCeilingHoweverLoudTheBus) {
  struct TCase {
    const char* Name;
    std::vector<float> Bus;
  };
  std::vector<TCase> cases = {{"a steady sine at +12 dBFS", Sines(0.5, 4.0)},
                              {"a sine just over the knee", Sines(0.5, 0.75)}};
  // Sudden single-frame spikes on silence and on a quiet tone: the look-ahead meets each one.
  auto spikes = Sines(0.5, 0.3);
  for (std::size_t f = 1000; f < spikes.size() / 2; f += 3001) spikes[2 * f + (f & 1)] = (f & 2) ? 30.0f : -30.0f;
  cases.push_back({"spikes over a quiet tone", spikes});
  std::vector<float> step(std::size_t(2 * kRate / 4), 0.0f);
  std::fill(step.begin() + std::ptrdiff_t(step.size() / 2), step.end(), 1.5f);
  cases.push_back({"a step from silence to +3.5 dBFS", step});
  for (const auto& c : cases) {
    const auto out = Limit(c.Bus, 441);
    EXPECT_LT(PeakOf(out), TMasterLimiter::Ceiling + 1e-6f) << c.Name;
  }
  // A lone spike only dips the sound around it; a tenth of a second on, the tone is whole again.
  auto lone = Sines(1.0, 0.5);
  lone[2 * 10000] = 20.0f;
  const auto out = Limit(lone, 256);
  EXPECT_NEAR(PeakOf(out, 2 * 16000, 2 * 30000), 0.5f, 0.01f);
}

TEST(MasterLimiterTest, BlockSizesDoNotChangeTheOutput) {
  auto bus = Sines(0.3, 2.0);
  for (std::size_t i = 0; i < bus.size(); i += 7) bus[i] *= 0.2f;  // an uneven level for the gain to follow
  const auto whole = Limit(bus, int(bus.size()));
  for (int block : {1, 13, 1024}) EXPECT_EQ(Limit(bus, block), whole) << "blocks of " << block;
}
