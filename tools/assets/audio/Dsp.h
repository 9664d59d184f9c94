// Small synthesis toolkit shared by the sound effects and the module instruments.
// Everything is plain double arithmetic on mono buffers, so the output is the same every run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace assets::audio {

using TBuffer = std::vector<double>;

constexpr double kPi = 3.14159265358979323846;

// Seeded xorshift32 generator: the randomness of every synthesised sound and instrument.
class TNoise {
 public:
  explicit TNoise(uint32_t seed) : State(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next();
  double White();                       // uniform in [-1, 1)
  double Uniform(double lo, double hi);  // uniform in [lo, hi)

 private:
  uint32_t State;
};

// Zero-delay state-variable filter; cutoff and resonance may change every sample.
class TSvf {
 public:
  struct TOut { double Low, Band, High; };
  TOut Process(double x, double cutoffHz, double q, double rate);

 private:
  double Ic1 = 0, Ic2 = 0;
};

// One-pole smoothing lowpass / DC-blocking highpass.
class TOnePole {
 public:
  double Low(double x, double cutoffHz, double rate);
  double High(double x, double cutoffHz, double rate);

 private:
  double State = 0;
};

// Band-limited (polyBLEP) oscillators driven by a phase in [0, 1).
double PolyBlep(double phase, double increment);
double SawBlep(double phase, double increment);
double SquareBlep(double phase, double increment, double width);

// seconds of sound at rate whose sample i is voice(i / rate), the time in seconds.
TBuffer Render(double seconds, double rate, const std::function<double(double t)>& voice);

// Exponential decay with the given time constant, at time t seconds.
double Decay(double t, double tau);
// Linear attack then exponential decay.
double AttackDecay(double t, double attack, double tau);
// Frequency of a note index where C-0 is 0 and A-4 (440 Hz) is 57.
double NoteHz(double note);

// Schroeder reverb (four combs, two allpasses); returns dry + wet * mix, with the tail appended.
TBuffer Reverb(const TBuffer& in, double rate, double roomSize, double damping, double mix, double tailSeconds);
// Soft saturation that keeps the peak below one.
void Saturate(TBuffer& buf, double drive);
// Scales the buffer so that its peak sits at peakDb dBFS.
void NormalisePeak(TBuffer& buf, double peakDb);
// Short linear fades so that the sound starts and ends on zero.
void FadeEdges(TBuffer& buf, double rate, double fadeInSeconds, double fadeOutSeconds);
// Mixes src into dst starting at sample offset, growing dst if needed.
void MixInto(TBuffer& dst, const TBuffer& src, size_t offset, double gain);
double PeakOf(const TBuffer& buf);

}  // namespace assets::audio
