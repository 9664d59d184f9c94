/*
 * Supplies the noise, filters, oscillators, envelopes and buffer effects from which sounds are
 * built sample by sample. Generators and filters keep state between calls, so a voice owns one
 * instance per signal path and advances it once per sample, in time order. Render drives such a
 * voice into a buffer; the buffer functions then work on the finished result, in place except for
 * Reverb, which returns a longer copy.
 */
#include "audio/Dsp.h"

#include <algorithm>
#include <cmath>

namespace assets::audio {

// Zero would map to itself forever, so the constructor's replacement of a zero seed is what keeps
// the sequence running.
uint32_t TNoise::Next() {
  State ^= State << 13;
  State ^= State >> 17;
  State ^= State << 5;
  return State;
}

double TNoise::White() { return static_cast<double>(Next()) / 2147483648.0 - 1.0; }

double TNoise::Uniform(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(Next()) / 4294967296.0); }

TSvf::TOut TSvf::Process(double x, double cutoffHz, double q, double rate) {
  // The tangent below grows without bound at half the rate, so cutoff stops at 0.45 of it: 9922.5
  // Hz at 22050 Hz.
  const double fc = std::clamp(cutoffHz, 10.0, rate * 0.45);
  const double g = std::tan(kPi * fc / rate);
  const double k = 1.0 / std::max(q, 0.05);
  const double a1 = 1.0 / (1.0 + g * (g + k));
  const double a2 = g * a1;
  const double a3 = g * a2;
  const double v3 = x - Ic2;
  const double v1 = a1 * Ic1 + a2 * v3;
  const double v2 = Ic2 + a2 * Ic1 + a3 * v3;
  // Both integrator states move only after v1 and v2 are computed from the old ones.
  Ic1 = 2.0 * v1 - Ic1;
  Ic2 = 2.0 * v2 - Ic2;
  return {v2, v1, x - k * v1 - v2};
}

double TOnePole::Low(double x, double cutoffHz, double rate) {
  const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / rate);
  State += a * (x - State);
  return State;
}

// Runs Low on the same State, so one instance must serve either Low or High for a signal, not
// both.
double TOnePole::High(double x, double cutoffHz, double rate) { return x - Low(x, cutoffHz, rate); }

// The voice is called once per sample in rising order, which lets it carry phases and filters.
TBuffer Render(double seconds, double rate, const std::function<double(double t)>& voice) {
  TBuffer out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = voice(static_cast<double>(i) / rate);
  return out;
}

// Smooths a unit-phase wrap over one sample on each side. With dt = 0.1, t = 0.05 gives -0.25 and
// t = 0.95 gives 0.25; phases further away give 0.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double SawBlep(double phase, double increment) { return 2.0 * phase - 1.0 - PolyBlep(phase, increment); }

double SquareBlep(double phase, double increment, double width) {
  double v = phase < width ? 1.0 : -1.0;
  v += PolyBlep(phase, increment);
  // The falling edge sits at width, so the phase is re-based there and wrapped into [0, 1) for
  // PolyBlep.
  double shifted = phase - width;
  if (shifted < 0) shifted += 1.0;
  v -= PolyBlep(shifted, increment);
  return v;
}

double Decay(double t, double tau) { return t < 0 ? 0.0 : std::exp(-t / tau); }

double AttackDecay(double t, double attack, double tau) {
  if (t < 0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

double NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 57.0) / 12.0); }

namespace {

struct TComb {
  std::vector<double> Line;
  size_t Pos = 0;
  double Store = 0;
  double Process(double x, double feedback, double damp) {
    const double out = Line[Pos];
    // Lowpasses the recirculated signal, so higher damp makes the tail lose treble faster.
    Store = out * (1.0 - damp) + Store * damp;
    Line[Pos] = x + Store * feedback;
    Pos = (Pos + 1) % Line.size();
    return out;
  }
};

struct TAllpass {
  std::vector<double> Line;
  size_t Pos = 0;
  double Process(double x) {
    const double buffered = Line[Pos];
    Line[Pos] = x + buffered * 0.5;
    Pos = (Pos + 1) % Line.size();
    return buffered - x;
  }
};

}  // namespace

TBuffer Reverb(const TBuffer& in, double rate, double roomSize, double damping, double mix, double tailSeconds) {
  const double scale = rate / 44100.0;
  const int combLengths[4] = {1557, 1617, 1491, 1422};
  const int allpassLengths[2] = {556, 441};
  TComb combs[4];
  TAllpass allpasses[2];
  // The extra sample keeps the line non-empty, as Process takes a modulo by its size.
  for (int i = 0; i < 4; ++i) combs[i].Line.assign(static_cast<size_t>(combLengths[i] * scale) + 1, 0.0);
  for (int i = 0; i < 2; ++i) allpasses[i].Line.assign(static_cast<size_t>(allpassLengths[i] * scale) + 1, 0.0);
  // Room size 0 to 1 gives 0.7 to 0.98; at 1 or more the combs would no longer die away.
  const double feedback = 0.7 + 0.28 * roomSize;
  TBuffer out(in.size() + static_cast<size_t>(tailSeconds * rate), 0.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double x = i < in.size() ? in[i] : 0.0;
    double wet = 0;
    for (auto& c : combs) wet += c.Process(x * 0.25, feedback, damping);
    for (auto& a : allpasses) wet = a.Process(wet);
    out[i] = x + wet * mix;
  }
  return out;
}

void Saturate(TBuffer& buf, double drive) {
  // Dividing by this maps full scale onto itself; drive must be non-zero. With drive 1.5, 0.5
  // becomes about 0.70.
  const double norm = std::tanh(drive);
  for (double& s : buf) s = std::tanh(s * drive) / norm;
}

double PeakOf(const TBuffer& buf) {
  double peak = 0;
  for (double s : buf) peak = std::max(peak, std::fabs(s));
  return peak;
}

void NormalisePeak(TBuffer& buf, double peakDb) {
  const double peak = PeakOf(buf);
  // Silence has no gain that could reach the target, so it stays as it is.
  if (peak <= 0) return;
  const double gain = std::pow(10.0, peakDb / 20.0) / peak;
  for (double& s : buf) s *= gain;
}

void FadeEdges(TBuffer& buf, double rate, double fadeInSeconds, double fadeOutSeconds) {
  const size_t in = std::min(buf.size(), static_cast<size_t>(fadeInSeconds * rate));
  const size_t out = std::min(buf.size(), static_cast<size_t>(fadeOutSeconds * rate));
  for (size_t i = 0; i < in; ++i) buf[i] *= static_cast<double>(i) / static_cast<double>(in);
  for (size_t i = 0; i < out; ++i) buf[buf.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
}

void MixInto(TBuffer& dst, const TBuffer& src, size_t offset, double gain) {
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0);
  for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

}  // namespace assets::audio
