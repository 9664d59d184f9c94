// The master bus's look-ahead peak limiter: the effects and the music add up past full scale
// when a station blows while the guns fire, and hard clipping then crackles. Quiet passages pass
// untouched; louder peaks are bent over a soft knee towards a ceiling no sample ever reaches.
#pragma once
#include <vector>

namespace orlix {

class TMasterLimiter {
 public:
  static constexpr float KneeStart = 0.7079f;  // -3 dBFS: below this the bus is left alone
  static constexpr float Ceiling = 0.9441f;    // -0.5 dBFS: no sample leaves louder

  explicit TMasterLimiter(int rate);
  // Limits `frames` frames of interleaved stereo in place; the output lags the input by
  // LookAheadFrames(), so a peak is met by a gain that has already come down.
  void Process(float* samples, int frames);
  int LookAheadFrames() const { return LookAhead_; }

  // The gain that brings a peak of this size under the soft knee's curve.
  static float GainFor(float peak);

 private:
  float HeldGain() const;

  int LookAhead_;
  float Release_;                 // per-frame step of the gain back towards 1
  std::vector<float> Delay_;      // stereo frames waiting to leave, a ring
  std::vector<float> Wanted_;     // per-frame gains over the look-ahead window, a ring
  std::vector<float> Released_;   // the held gain after release, the last LookAhead_+1 frames
  int At_ = 0;
  float Gain_ = 1.0f;
  double Sum_ = 0.0;              // running sum of Released_, for the smoothing average
};

}  // namespace orlix
