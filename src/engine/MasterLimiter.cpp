#include "engine/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace orlix {

namespace {
constexpr double kLookAheadSeconds = 0.0015;
constexpr double kReleaseSeconds = 0.08;
}  // namespace

TMasterLimiter::TMasterLimiter(int rate)
    : LookAhead_(std::max(1, int(std::lround(kLookAheadSeconds * rate)))),
      Release_(float(1.0 - std::exp(-1.0 / (kReleaseSeconds * rate)))),
      Delay_(std::size_t(2 * (LookAhead_ + 1)), 0.0f),
      Wanted_(std::size_t(LookAhead_ + 1), 1.0f),
      Released_(std::size_t(LookAhead_ + 1), 1.0f),
      Sum_(double(LookAhead_ + 1)) {}

float TMasterLimiter::GainFor(float peak) {
  if (peak <= KneeStart) return 1.0f;
  const float room = Ceiling - KneeStart;
  const float out = KneeStart + room * (1.0f - std::exp(-(peak - KneeStart) / room));
  return out / peak;
}

float TMasterLimiter::HeldGain() const { return *std::min_element(Wanted_.begin(), Wanted_.end()); }

// Each gain is held over the look-ahead window, released slowly, then averaged over the same
// window: the average that meets a frame never exceeds the gain that frame wanted, so the
// ceiling holds while the gain itself moves without steps.
void TMasterLimiter::Process(float* samples, int frames) {
  const int ring = LookAhead_ + 1;
  for (int f = 0; f < frames; ++f) {
    float* frame = samples + 2 * f;
    Wanted_[std::size_t(At_)] = GainFor(std::max(std::fabs(frame[0]), std::fabs(frame[1])));
    Gain_ = std::min(HeldGain(), Gain_ + (1.0f - Gain_) * Release_);
    Sum_ += double(Gain_) - double(Released_[std::size_t(At_)]);
    Released_[std::size_t(At_)] = Gain_;
    const float gain = float(Sum_ / ring);

    float* slot = &Delay_[std::size_t(2 * At_)];
    slot[0] = frame[0];
    slot[1] = frame[1];
    At_ = (At_ + 1) % ring;
    const float* leaving = &Delay_[std::size_t(2 * At_)];  // the oldest frame, LookAhead_ behind
    frame[0] = leaving[0] * gain;
    frame[1] = leaving[1] * gain;
  }
}

}  // namespace orlix
