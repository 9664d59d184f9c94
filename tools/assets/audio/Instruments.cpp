/*
 * Synthesises the named instrument samples, from sustained tones to drums. A preset name selects a
 * function in Presets, which runs a per-sample voice and hands the buffer to a finishing step that
 * sets pitch and level. Sustained voices go through TLoopTone and LoopedVoice and get a seamless
 * loop; plucked and struck ones are rendered once and go through OneShot, drums by way of Drum.
 * Oscillators, filters and seeded noise are local to each call, so repeated calls give the same
 * sample.
 */
#include "audio/Instruments.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace assets::audio {

namespace {

// Sustained tones: every partial is a whole number of cycles per loop, and the phase is computed
// from integers, so sample LoopStart + LoopLength continues exactly into LoopStart.
struct TLoopTone {
  double Rate;
  // The warm-up plays before the loop so that filters, which start from zero, have settled by the
  // time the loop begins.
  size_t Warmup, Loop;
  int64_t BaseCycles;  // cycles of the fundamental per loop

  TLoopTone(double rate, double warmupSeconds, double loopSeconds, double targetHz, int64_t multiple)
      : Rate(rate),
        Warmup(static_cast<size_t>(warmupSeconds * rate)),
        Loop(static_cast<size_t>(loopSeconds * rate)) {
    const double cycles = targetHz * static_cast<double>(Loop) / rate;
    // Rounds to whole cycles in steps of multiple, with at least one step. For Pad, 261.63 Hz over
    // 48000 samples at 32000 Hz is 392.4 cycles; with multiple 2 this becomes 392, or 261.33 Hz.
    BaseCycles = std::max<int64_t>(1, std::llround(cycles / static_cast<double>(multiple))) * multiple;
  }
  size_t Total() const { return Warmup + Loop; }
  double Hz(int64_t cycles) const { return static_cast<double>(cycles) * Rate / static_cast<double>(Loop); }
  // The offset is counted in 1/Loop of a cycle, so 12000 in a 48000-sample loop starts a quarter
  // cycle in. Adding Loop to i adds whole cycles and leaves the result unchanged. The second
  // modulo brings negative remainders back into [0, 1).
  double Phase(size_t i, int64_t cycles, int64_t offset) const {
    const int64_t n = static_cast<int64_t>(i) * cycles + offset;
    const int64_t loop = static_cast<int64_t>(Loop);
    return static_cast<double>(((n % loop) + loop) % loop) / static_cast<double>(loop);
  }
  // Must use the same cycle count as Phase, since the edge smoothing compares the phase with its
  // step per sample.
  double Increment(int64_t cycles) const { return static_cast<double>(cycles) / static_cast<double>(Loop); }
  // Whole cycles of a slow modulator over the loop.
  double Lfo(size_t i, int64_t cyclesPerLoop) const { return std::sin(2 * kPi * Phase(i, cyclesPerLoop, 0)); }
  TSynthSample Finish(TBuffer data) const {
    TSynthSample s;
    s.Rate = Rate;
    // Takes the note from the rounded pitch, so the tuning error of the rounding is passed on to
    // the player instead of being lost. SubBass asks for note 24 but fits 33 cycles in half a
    // second, 66 Hz, and so reports about 24.16.
    s.BaseNote = 57.0 + 12.0 * std::log2(Hz(BaseCycles) / 440.0);
    s.LoopStart = Warmup;
    s.LoopLength = Loop;
    s.Data = std::move(data);
    NormalisePeak(s.Data, -1.0);
    return s;
  }
};

// Lifts the top of a sound: the signal plus its part above 3 kHz.
class TPresence {
 public:
  // Advances the highpass, so call it exactly once per sample.
  double Process(double x, double amount, double rate) { return x + amount * High.High(x, 3000, rate); }

 private:
  TOnePole High;
};

double Saw(const TLoopTone& tone, size_t i, int64_t cycles, int64_t offset) {
  return SawBlep(tone.Phase(i, cycles, offset), tone.Increment(cycles));
}

double Square(const TLoopTone& tone, size_t i, int64_t cycles, int64_t offset, double width) {
  return SquareBlep(tone.Phase(i, cycles, offset), tone.Increment(cycles), width);
}

// The looped sample whose sample i is voice(i).
TSynthSample LoopedVoice(const TLoopTone& tone, const std::function<double(size_t i)>& voice) {
  // Covers warm-up and loop in one run from sample 0, so filter state carries across the loop
  // start.
  TBuffer out(tone.Total());
  for (size_t i = 0; i < out.size(); ++i) out[i] = voice(i);
  return tone.Finish(std::move(out));
}

// For sounds that are not looped: it sets no loop fields. baseHz is the pitch the data was
// rendered at.
TSynthSample OneShot(TBuffer data, double rate, double baseHz) {
  TSynthSample s;
  s.Rate = rate;
  s.BaseNote = 57.0 + 12.0 * std::log2(baseHz / 440.0);
  s.Data = std::move(data);
  NormalisePeak(s.Data, -1.0);
  // No fade-in, which would blunt the attack; the last 10 ms ramp to zero so that a tail cut off
  // by the render length doesn't click.
  FadeEdges(s.Data, rate, 0.0, 0.01);
  return s;
}

// Drums play at their recorded rate on C-4.
TSynthSample Drum(TBuffer data, double rate) {
  // The 440 Hz is only a placeholder, because the note computed from it is replaced on the next
  // line.
  TSynthSample s = OneShot(std::move(data), rate, 440.0);
  s.BaseNote = 48;
  return s;
}

TSynthSample Pad() {
  // The multiple of 2 keeps BaseCycles even, so the sub-octave sine at BaseCycles / 2 also
  // completes whole cycles in the loop.
  const TLoopTone tone(32000, 0.25, 1.5, NoteHz(48), 2);
  TSvf f1, f2;
  return LoopedVoice(tone, [&](size_t i) {
    double raw = 0;
    // Detuning is in whole cycles per loop, which keeps the join exact: 389 to 395 cycles over 1.5
    // s is about 259.3 to 263.3 Hz. The differing offsets stop the saws from starting in phase.
    for (int d = -3; d <= 3; ++d) raw += Saw(tone, i, tone.BaseCycles + d, (d + 3) * 7919);
    double air = 0;
    for (int d = -1; d <= 1; ++d) air += Saw(tone, i, 2 * tone.BaseCycles + 3 * d, (d + 1) * 5003);
    raw = raw / 7.0 + 0.35 * air / 3.0 + 0.3 * std::sin(2 * kPi * tone.Phase(i, tone.BaseCycles / 2, 0));
    // One sweep per loop, between 4875 and 8125 Hz, so the cutoff also returns to its starting
    // value at the join.
    const double cutoff = 6500.0 * (1.0 + 0.25 * tone.Lfo(i, 1));
    return f2.Process(f1.Process(raw, cutoff, 0.6, tone.Rate).Low, cutoff, 0.6, tone.Rate).Low;
  });
}

TSynthSample Strings() {
  const TLoopTone tone(32000, 0.25, 1.5, NoteHz(48), 1);
  TSvf low;
  TOnePole high;
  TPresence presence;
  return LoopedVoice(tone, [&](size_t i) {
    double raw = 0;
    // Spread is twice that of Pad's main saws: 388 to 396 cycles around 392.
    for (int d = -2; d <= 2; ++d) raw += Saw(tone, i, tone.BaseCycles + 2 * d, (d + 2) * 6133);
    const double bright = presence.Process(low.Process(raw / 5.0, 10000, 0.7, tone.Rate).Low, 1.0, tone.Rate);
    return high.High(bright, 200, tone.Rate);
  });
}

TSynthSample Lead() {
  const TLoopTone tone(32000, 0.1, 1.0, NoteHz(48), 1);
  const int64_t k = tone.BaseCycles;
  TSvf low;
  TPresence presence;
  return LoopedVoice(tone, [&](size_t i) {
    // The two saws differ by two cycles per loop, so they beat twice in the one-second loop and
    // the beating joins up as well.
    const double raw = 0.4 * Saw(tone, i, k, 0) + 0.4 * Saw(tone, i, k + 2, 12345) + 0.3 * Square(tone, i, k, 777, 0.5);
    return presence.Process(low.Process(raw, 11000, 0.9, tone.Rate).Low, 0.8, tone.Rate);
  });
}

TSynthSample SquareLead() {
  const TLoopTone tone(32000, 0.1, 1.0, NoteHz(48), 1);
  const int64_t k = tone.BaseCycles;
  TSvf low;
  return LoopedVoice(tone, [&](size_t i) {
    // One cycle of difference gives a single slow beat per loop; the 0.3 width adds the even
    // harmonics that a half-width square lacks.
    const double raw = 0.6 * Square(tone, i, k, 0, 0.3) + 0.4 * Square(tone, i, k + 1, 4321, 0.5);
    return low.Process(raw, 10000, 0.8, tone.Rate).Low;
  });
}

TSynthSample Bass() {
  const TLoopTone tone(22050, 0.1, 1.0, NoteHz(24), 1);
  const int64_t k = tone.BaseCycles;
  TSvf low;
  return LoopedVoice(tone, [&](size_t i) {
    const double raw = 0.7 * Saw(tone, i, k, 0) + 0.4 * Square(tone, i, k, 0, 0.5);
    // Distorting after the filter puts back harmonics above its cutoff. The curve has no memory,
    // so the loop stays periodic.
    return std::tanh(1.5 * low.Process(raw, 900, 1.3, tone.Rate).Low);
  });
}

TSynthSample SubBass() {
  // Only sines at whole multiples of the fundamental and no filter, so half a second of loop is
  // enough and nothing has to settle.
  const TLoopTone tone(22050, 0.05, 0.5, NoteHz(24), 1);
  const int64_t k = tone.BaseCycles;
  return LoopedVoice(tone, [&](size_t i) {
    return std::sin(2 * kPi * tone.Phase(i, k, 0)) + 0.2 * std::sin(2 * kPi * tone.Phase(i, 2 * k, 0)) +
           0.08 * std::sin(2 * kPi * tone.Phase(i, 3 * k, 0));
  });
}

TSynthSample Pluck() {
  const double rate = 32000, hz = NoteHz(48);
  TSvf low;
  // Half a cycle apart at the start. The phases accumulate across calls and are wrapped below,
  // because SawBlep needs them in [0, 1).
  double p1 = 0, p2 = 0.5;
  TBuffer out = Render(1.2, rate, [&](double t) {
    const double i1 = hz * 0.997 / rate, i2 = hz * 1.003 / rate;
    p1 += i1;
    p2 += i2;
    p1 -= std::floor(p1);
    p2 -= std::floor(p2);
    const double raw = 0.5 * SawBlep(p1, i1) + 0.5 * SawBlep(p2, i2);
    // The filter closes as the note fades: 10500 Hz at the start, about 4811 Hz after 0.1 s, and
    // towards 1500 Hz.
    return low.Process(raw, 1500.0 + 9000.0 * Decay(t, 0.1), 1.0, rate).Low * AttackDecay(t, 0.002, 0.35);
  });
  return OneShot(std::move(out), rate, hz);
}

TSynthSample Bell() {
  const double rate = 32000, hz = NoteHz(60);
  TBuffer out = Render(2.5, rate, [&](double t) {
    // Frequency modulation at 3.5 times the pitch gives inharmonic partials. The modulation depth
    // decays from 3, so the strike is bright and the ring ends near a pure sine.
    const double bright = std::sin(2 * kPi * hz * t + 3.0 * Decay(t, 0.4) * std::sin(2 * kPi * hz * 3.5 * t));
    const double warm = std::sin(2 * kPi * hz * t + 1.0 * Decay(t, 0.8) * std::sin(2 * kPi * hz * t));
    const double glint = std::sin(2 * kPi * hz * 5.03 * t) * Decay(t, 0.4);
    return (0.6 * bright + 0.5 * warm + 0.3 * glint) * AttackDecay(t, 0.002, 0.9);
  });
  return OneShot(std::move(out), rate, hz);
}

TSynthSample ElectricPiano() {
  const double rate = 32000, hz = NoteHz(48);
  TBuffer out = Render(2.5, rate, [&](double t) {
    // Depth falls from 2.0 to 0.2, so the tone mellows while it sounds but keeps a little colour.
    const double index = 1.8 * Decay(t, 0.5) + 0.2;
    const double body = std::sin(2 * kPi * hz * t + index * std::sin(2 * kPi * hz * t));
    const double tine = std::sin(2 * kPi * hz * 14.0 * t) * Decay(t, 0.12) * 0.3;
    const double bark = std::sin(2 * kPi * hz * t + 2.5 * Decay(t, 0.3) * std::sin(2 * kPi * hz * 4.0 * t)) * Decay(t, 0.6);
    // The 2 ms ramp starts the sum from zero, since the decays themselves begin at full level.
    return (body * (0.7 * Decay(t, 1.1) + 0.3 * Decay(t, 0.15)) + 0.3 * bark + tine) * std::min(1.0, t / 0.002);
  });
  return OneShot(std::move(out), rate, hz);
}

TSynthSample Kick() {
  const double rate = 44100;
  TNoise noise(11);
  TOnePole click;
  double phase = 0;
  TBuffer out = Render(0.45, rate, [&](double t) {
    // The pitch drops from 165 to 45 Hz, so phase is summed step by step; multiplying the current
    // frequency by t would bend it wrongly.
    phase += (45.0 + 120.0 * Decay(t, 0.045)) / rate;
    const double body = std::sin(2 * kPi * phase) * AttackDecay(t, 0.001, 0.2);
    return body + click.High(noise.White(), 2000, rate) * Decay(t, 0.002) * 0.3;
  });
  // Applied before Drum normalises, so the amount of distortion depends on the levels chosen in
  // the voice.
  Saturate(out, 1.5);
  return Drum(std::move(out), rate);
}

TSynthSample Snare() {
  const double rate = 44100;
  TNoise noise(12);
  TSvf band;
  TBuffer out = Render(0.3, rate, [&](double t) {
    const double tone = (std::sin(2 * kPi * 180 * t) + 0.5 * std::sin(2 * kPi * 330 * t)) * Decay(t, 0.05);
    // Noise outlasts the drum tone, with a 90 ms time constant against 50 ms.
    const double rattle = band.Process(noise.White(), 4000, 0.5, rate).Band * Decay(t, 0.09);
    return (0.6 * tone + 1.2 * rattle) * std::min(1.0, t / 0.0005);
  });
  Saturate(out, 1.3);
  return Drum(std::move(out), rate);
}

TSynthSample Clap() {
  const double rate = 44100;
  TNoise noise(13);
  TSvf band;
  TBuffer out = Render(0.35, rate, [&](double t) {
    double level = Decay(t - 0.03, 0.08) * (t >= 0.03 ? 1.0 : 0.0);
    // Three short bursts at 0, 10 and 20 ms, followed by the longer tail from 30 ms. At 15 ms the
    // first two add up to about 0.31 while the others are still silent.
    for (int k = 0; k < 3; ++k) level += Decay(t - 0.01 * k, 0.004) * (t >= 0.01 * k ? 1.0 : 0.0);
    return band.Process(noise.White(), 1100, 1.5, rate).Band * level;
  });
  return Drum(std::move(out), rate);
}

// Six detuned square waves through a high band: the metallic body of a cymbal.
TBuffer Metal(double seconds, double rate, double tau, uint32_t seed, double bandHz) {
  const double freqs[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  TNoise noise(seed);
  TSvf band, high;
  return Render(seconds, rate, [&](double t) {
    double sq = 0;
    // The factor 1.7 shifts the whole set up, from 205.3 to about 349 Hz at the bottom and from
    // 800 to 1360 Hz at the top, keeping the ratios.
    for (double f : freqs) sq += std::fmod(f * 1.7 * t, 1.0) < 0.5 ? 1.0 : -1.0;
    const double shimmer = band.Process(sq / 6.0, bandHz, 1.2, rate).Band;
    const double hiss = high.Process(noise.White(), 0.7 * bandHz, 0.7, rate).High;
    return (0.6 * shimmer + 0.5 * hiss) * AttackDecay(t, 0.0005, tau);
  });
}

// The game mixes modules at 22050 Hz: hats centred at 8 kHz keep their sizzle there.
TSynthSample ClosedHat() { return Drum(Metal(0.12, 44100, 0.04, 14, 8000), 44100); }
// Same recipe as the closed hat, with four times its decay. At 0.5 s the level is still about 4
// percent, which the fade in OneShot takes to zero.
TSynthSample OpenHat() { return Drum(Metal(0.5, 44100, 0.16, 15, 8000), 44100); }
TSynthSample Crash() { return Drum(Metal(2.0, 44100, 0.7, 16, 9000), 44100); }
TSynthSample Ride() { return Drum(Metal(1.2, 44100, 0.4, 17, 6500), 44100); }

// A short burst of high noise: the sixteenths that give a quiet section its air.
TSynthSample Shaker() {
  const double rate = 44100;
  TNoise noise(18);
  TSvf band;
  TBuffer out = Render(0.12, rate, [&](double t) {
    // A 6 ms attack, against 0.5 ms in Metal, makes this a soft swish instead of a tick.
    return band.Process(noise.White(), 8500, 0.9, rate).Band * AttackDecay(t, 0.006, 0.028);
  });
  return Drum(std::move(out), rate);
}

// A thin, bright sustained layer above the chords: detuned saws with the body taken out.
TSynthSample Shimmer() {
  const TLoopTone tone(32000, 0.25, 1.5, NoteHz(60), 1);
  TSvf low;
  TOnePole high1, high2;
  return LoopedVoice(tone, [&](size_t i) {
    double raw = 0;
    for (int d = -2; d <= 2; ++d) raw += Saw(tone, i, tone.BaseCycles + 3 * d, (d + 2) * 4099);
    // An octave above the saws, its level swinging between 0.2 and 1.0 three whole times per loop.
    raw += 0.6 * std::sin(2 * kPi * tone.Phase(i, 2 * tone.BaseCycles, 0)) * (0.6 + 0.4 * tone.Lfo(i, 3));
    const double bright = low.Process(raw / 5.0, 11000, 0.7, tone.Rate).Low;
    // Two one-pole stages in series cut more steeply than one, thinning the fundamental near 523
    // Hz. Each needs its own state.
    return high2.High(high1.High(bright, 1500, tone.Rate), 1500, tone.Rate);
  });
}

TSynthSample Tom() {
  const double rate = 44100;
  double phase = 0;
  TBuffer out = Render(0.5, rate, [&](double t) {
    // Glides from 185 down to 95 Hz, accumulated as in Kick.
    phase += (95.0 + 90.0 * Decay(t, 0.08)) / rate;
    return std::sin(2 * kPi * phase) * AttackDecay(t, 0.001, 0.15);
  });
  return Drum(std::move(out), rate);
}

const std::map<std::string, std::function<TSynthSample()>>& Presets() {
  // Built on the first call and kept, so the returned reference and iterators into it stay valid.
  static const std::map<std::string, std::function<TSynthSample()>> presets = {
      {"pad", Pad},       {"strings", Strings}, {"lead", Lead},       {"squarelead", SquareLead},
      {"bass", Bass},     {"subbass", SubBass}, {"pluck", Pluck},     {"bell", Bell},
      {"epiano", ElectricPiano},                {"kick", Kick},       {"snare", Snare},
      {"clap", Clap},     {"hat", ClosedHat},   {"openhat", OpenHat}, {"crash", Crash},
      {"tom", Tom},       {"ride", Ride},       {"shaker", Shaker},   {"shimmer", Shimmer},
  };
  return presets;
}

}  // namespace

// Names come out in alphabetical order, as the map is sorted by key.
std::vector<std::string> InstrumentPresets() {
  std::vector<std::string> names;
  for (const auto& [name, make] : Presets()) names.push_back(name);
  return names;
}

// The name must match exactly. On an unknown one it returns false and leaves out untouched;
// otherwise it synthesises anew on each call, with no caching.
bool SynthesiseInstrument(const std::string& preset, TSynthSample& out) {
  const auto it = Presets().find(preset);
  if (it == Presets().end()) return false;
  out = it->second();
  return true;
}

}  // namespace assets::audio
