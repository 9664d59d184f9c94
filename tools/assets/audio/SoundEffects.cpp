// Each effect is built from a few layers (tones with pitch sweeps, filtered noise, resonant pings),
// then saturated, reverberated and normalised. Peaks leave room for three effects in one frame; the
// click is mastered hot because the game plays it 20 dB down. The player's guns fire all game
// long, so they sit well under the music; the sounds that warn (an enemy shot, a hit) sit at
// the music's level so the guns never mask them.
#include "audio/SoundEffects.h"

#include <algorithm>
#include <cmath>

namespace assets::audio {

namespace {

constexpr double R = kEffectRate;

// The length is cut down to whole samples, as it is in Truncate, so equal durations give equal
// sizes.
TBuffer Silence(double seconds) { return TBuffer(static_cast<size_t>(seconds * R), 0.0); }

double Time(size_t i) { return static_cast<double>(i) / R; }

// Pads with zeros if the buffer is short. Calling it after Reverb and before Finish fixes the
// length first, so the closing fade lands on the samples that are really kept.
void Truncate(TBuffer& buf, double seconds) { buf.resize(static_cast<size_t>(seconds * R), 0.0); }

// Advances an oscillator phase by one sample at the given frequency.
double Step(double& phase, double hz) {
  // The phase counts cycles from 0 to 1. Adding up hz / R sample by sample keeps a sweep
  // continuous, whereas sin(2 * pi * hz * t) with a changing hz would bend the pitch wrongly. A
  // phase of 0.9 plus 0.25 wraps to 0.15. The increment is returned because the Blep oscillators
  // take it as an argument.
  const double inc = hz / R;
  phase += inc;
  if (phase >= 1.0) phase -= std::floor(phase);
  return inc;
}

// Random sparse clicks through a bandpass: the crackle of burning debris.
TBuffer Crackle(uint32_t seed, double seconds, double density, double densityTau, double centreHz) {
  // The noise and filter live outside the lambda because their state must carry over from one
  // sample to the next. density is a chance per sample: 0.004, before the decay, means about one
  // click in 250 samples.
  TNoise noise(seed);
  TSvf filter;
  return Render(seconds, R, [&](double t) {
    const double p = density * Decay(t, densityTau);
    const double impulse = noise.Uniform(0, 1) < p ? noise.White() * 4.0 : 0.0;
    return filter.Process(impulse, centreHz, 2.0, R).Band;
  });
}

// A struck metal piece: a few inharmonic partials with their own decays.
TBuffer MetalPing(double baseHz, double tau, double seconds) {
  // The ratios aren't whole numbers, so the partials don't fuse into one musical pitch. The
  // highest base used here, 3500 Hz, puts the top partial at 8960 Hz, which has to stay below half
  // of R or it would fold back.
  const double ratios[4] = {1.0, 1.47, 2.09, 2.56};
  const double amps[4] = {1.0, 0.7, 0.5, 0.3};
  return Render(seconds, R, [&](double t) {
    double s = 0;
    // Higher partials die sooner, as in struck metal: the fourth has tau / 2.2, so 0.09 s becomes
    // about 0.041 s.
    for (int k = 0; k < 4; ++k) s += amps[k] * std::sin(2 * kPi * baseHz * ratios[k] * t) * Decay(t, tau / (1.0 + 0.4 * k));
    return s * std::min(1.0, t / 0.0005);
  });
}

// Noise blast with a lowpass closing over time plus a falling sub thump: the body of an explosion.
TBuffer Blast(uint32_t seed, double seconds, double openHz, double closeTau, double bodyTau, double thumpHz, double thumpTau) {
  TNoise noise(seed);
  TSvf filter;
  double phase = 0;
  return Render(seconds, R, [&](double t) {
    // The 120 Hz floor keeps some rumble after the filter has closed. With an openHz of 3500 the
    // cutoff falls from about 3620 Hz towards 120.
    const double cutoff = 120.0 + openHz * Decay(t, closeTau);
    const double body = filter.Process(noise.White(), cutoff, 0.8, R).Low * AttackDecay(t, 0.004, bodyTau);
    // The pitch falls with 0.4 of the thump's own time constant, so it has nearly settled at 35 Hz
    // while the thump can still be heard.
    Step(phase, 35.0 + thumpHz * Decay(t, thumpTau * 0.4));
    const double thump = std::sin(2 * kPi * phase) * AttackDecay(t, 0.002, thumpTau);
    return body * 1.4 + thump * 0.8;
  });
}

// The last step of every effect. The fades come before the normalising so that the peak is
// measured on the final shape, and so that drive and layer gains upstream change the tone without
// changing the delivered peak.
TBuffer Finish(TBuffer buf, double peakDb, double fadeOutSeconds) {
  FadeEdges(buf, R, 0.0005, fadeOutSeconds);
  NormalisePeak(buf, peakDb);
  return buf;
}

// A click of 90 ms: a noise tick, four inharmonic partials that get weaker and shorter as they
// rise, and a 640 Hz body that gives it weight.
TBuffer Check() {
  TNoise noise(101);
  TSvf filter;
  const double partials[4] = {1720, 2590, 3810, 5230};
  TBuffer out = Render(0.09, R, [&](double t) {
    const double click = filter.Process(noise.White(), 3200, 1.2, R).Band * Decay(t, 0.0025) * 1.5;
    double metal = 0;
    for (int k = 0; k < 4; ++k) metal += std::sin(2 * kPi * partials[k] * t) * Decay(t, 0.014 / (1.0 + 0.3 * k)) / (1.0 + 0.45 * k);
    const double body = std::sin(2 * kPi * 640 * t) * Decay(t, 0.008) * 0.8;
    return click + metal * 0.5 + body;
  });
  Saturate(out, 2.5);
  return Finish(out, -0.3, 0.01);
}

TBuffer Shot() {
  TNoise noise(202);
  TSvf tone, hiss;
  double phase = 0;
  TBuffer out = Render(0.2, R, [&](double t) {
    // Sweeps from about 2000 Hz down to 300. The lowpass below follows at four times the pitch, so
    // the tone keeps its colour as it falls.
    const double hz = 300.0 + 1700.0 * Decay(t, 0.035);
    const double inc = Step(phase, hz);
    const double raw = 0.6 * SquareBlep(phase, inc, 0.5) + 0.4 * SawBlep(phase, inc);
    const double body = tone.Process(raw, hz * 4.0, 1.0, R).Low * AttackDecay(t, 0.002, 0.05);
    const double air = hiss.Process(noise.White(), 5000, 0.7, R).High * Decay(t, 0.006) * 0.5;
    return body + air;
  });
  return Finish(out, -16.0, 0.03);
}

TBuffer PlasmaShot() {
  TNoise noise(303);
  TSvf filter;
  double phase = 0;
  TBuffer out = Render(0.26, R, [&](double t) {
    // The pitch drops from about 295 Hz to 55. The overtone below uses twice the same phase, so it
    // stays locked an octave up and has no jump when the phase wraps.
    Step(phase, 55.0 + 240.0 * Decay(t, 0.06));
    const double tone = std::sin(2 * kPi * phase) + 0.3 * std::sin(4 * kPi * phase);
    const double whump = filter.Process(noise.White(), 200.0 + 900.0 * Decay(t, 0.05), 1.2, R).Low * Decay(t, 0.045);
    return (tone * 0.9 + whump * 1.2) * AttackDecay(t, 0.004, 0.08);
  });
  Saturate(out, 1.8);
  return Finish(out, -15.0, 0.04);
}

TBuffer LaserZap() {
  double phase = 0, wobble = 0;
  TBuffer out = Render(0.13, R, [&](double t) {
    // A second oscillator bends the pitch by 4 percent either way 90 times a second, fast enough
    // to be heard as a rasp and not as vibrato.
    Step(wobble, 90.0);
    const double hz = (1400.0 + 5200.0 * Decay(t, 0.03)) * (1.0 + 0.04 * std::sin(2 * kPi * wobble));
    const double inc = Step(phase, hz);
    const double s = std::sin(2 * kPi * phase) + 0.35 * SquareBlep(phase, inc, 0.3);
    return s * AttackDecay(t, 0.001, 0.035);
  });
  return Finish(out, -15.0, 0.02);
}

TBuffer EnemyLaser() {
  TSvf filter;
  double phase = 0, wobble = 0;
  TBuffer out = Render(0.21, R, [&](double t) {
    Step(wobble, 35.0);
    // Starts near 1130 Hz and settles at 180, with a slower and deeper wobble than LaserZap, so
    // the two shots are easy to tell apart. At -6 dB it peaks 9 to 10 dB above the player's guns.
    const double hz = (180.0 + 950.0 * Decay(t, 0.07)) * (1.0 + 0.08 * std::sin(2 * kPi * wobble));
    const double inc = Step(phase, hz);
    const double s = filter.Process(SawBlep(phase, inc), 2500, 2.0, R).Low;
    return s * AttackDecay(t, 0.003, 0.06);
  });
  return Finish(out, -6.0, 0.03);
}

TBuffer BigExplosion() {
  TBuffer out = Blast(404, 0.9, 3500, 0.12, 0.22, 90, 0.18);
  MixInto(out, Crackle(405, 0.9, 0.004, 0.25, 2500), 0, 0.5);
  // The reverb comes before the saturation so that blast, crackle and tail are squeezed together
  // as one sound.
  out = Reverb(out, R, 0.5, 0.3, 0.25, 0.0);
  Truncate(out, 0.9);
  Saturate(out, 1.5);
  // A killing shot starts this, the small pop and the debris crunch in one frame: the three
  // peaks together stay under full scale.
  return Finish(out, -9.0, 0.15);
}

TBuffer SmallExplosion() {
  TNoise noise(505);
  TSvf filter;
  double phase = 0;
  TBuffer out = Render(0.28, R, [&](double t) {
    // The band's centre slides from about 2200 Hz down to 400, which gives a pop rather than the
    // long roar of Blast.
    const double pop = filter.Process(noise.White(), 400.0 + 1800.0 * Decay(t, 0.08), 0.9, R).Band * AttackDecay(t, 0.002, 0.05);
    Step(phase, 60.0 + 120.0 * Decay(t, 0.03));
    const double thump = std::sin(2 * kPi * phase) * AttackDecay(t, 0.001, 0.04);
    return pop * 1.5 + thump * 0.7;
  });
  MixInto(out, Crackle(506, 0.28, 0.01, 0.06, 3000), 0, 0.4);
  return Finish(out, -5.0, 0.06);
}

TBuffer DebrisCrunch() {
  TNoise noise(606);
  TSvf filter;
  TBuffer out = Render(0.6, R, [&](double t) {
    return filter.Process(noise.White(), 3000, 1.5, R).Band * AttackDecay(t, 0.002, 0.06) * 1.2;
  });
  // Pieces land densely at first, then sparser and quieter.
  TNoise scatter(607);
  for (int k = 0; k < 14; ++k) {
    // Squaring u crowds the pieces towards the start: u = 0.5 lands at 0.12 s, so about half of
    // them fall in the first quarter of the 0.48 s span. A ping lasts 0.15 s, so a late one could
    // run past 0.6 s and needs the Truncate below.
    const double u = scatter.Uniform(0, 1);
    const double at = 0.48 * u * u;
    const double gain = 0.9 * Decay(at, 0.25);
    MixInto(out, MetalPing(scatter.Uniform(900, 3500), scatter.Uniform(0.03, 0.09), 0.15), static_cast<size_t>(at * R), gain);
  }
  Truncate(out, 0.6);
  Saturate(out, 2.0);
  return Finish(out, -11.0, 0.1);
}

TBuffer StationExplosion() {
  // Three overlapping blasts, each quieter than the one before. Every blast gets its own seed, so
  // they don't repeat the same noise.
  TBuffer out = Silence(2.2);
  const double starts[3] = {0.0, 0.28, 0.62};
  const double gains[3] = {1.0, 0.75, 0.6};
  for (int k = 0; k < 3; ++k)
    MixInto(out, Blast(700 + k, 1.6, 3000, 0.15, 0.35, 70, 0.4), static_cast<size_t>(starts[k] * R), gains[k]);
  // Long low rumble with a slowly wandering level.
  TNoise noise(710);
  TSvf filter;
  TOnePole wander;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    // A 4 Hz lowpass leaves very little of white noise, hence the factor of 6 that makes the drift
    // audible. The level wanders around 0.6.
    const double level = 0.6 + 0.4 * wander.Low(noise.White() * 6.0, 4.0, R);
    out[i] += filter.Process(noise.White(), 120, 1.2, R).Low * AttackDecay(t, 0.05, 0.8) * 2.5 * level;
  }
  MixInto(out, Crackle(711, 1.2, 0.003, 0.5, 2000), 0, 0.5);
  out = Reverb(out, R, 0.8, 0.4, 0.35, 0.0);
  Truncate(out, 2.2);
  Saturate(out, 1.3);
  return Finish(out, -5.0, 0.4);
}

// A bell: one FM pair whose brightness fades faster than its level.
TBuffer Bell(double hz, double seconds, double tau, double brightness) {
  return Render(seconds, R, [&](double t) {
    // The modulator runs at 3.5 times the carrier, which puts the sidebands off the harmonic
    // series and gives the metallic strike. As the index decays, mostly the fundamental and the
    // plain octave above it remain.
    const double index = brightness * Decay(t, tau * 0.3);
    const double s = std::sin(2 * kPi * hz * t + index * std::sin(2 * kPi * hz * 3.5 * t)) + 0.3 * std::sin(4 * kPi * hz * t);
    return s * AttackDecay(t, 0.001, tau);
  });
}

TBuffer Pickup() {
  TBuffer out = Silence(0.28);
  MixInto(out, Bell(NoteHz(76), 0.28, 0.09, 2.0), 0, 0.8);
  // Seven semitones above the first bell, a fifth, and 60 ms later. Its 0.22 s bring it to the
  // same end at 0.28 s.
  MixInto(out, Bell(NoteHz(83), 0.22, 0.09, 2.0), static_cast<size_t>(0.06 * R), 0.8);
  out = Reverb(out, R, 0.3, 0.5, 0.2, 0.0);
  Truncate(out, 0.28);
  return Finish(out, -6.0, 0.05);
}

// Start and Length are in seconds. Note is a number for NoteHz, where 62 and 74 are both D.
struct TNote {
  double Start, Length, Note;
};

// A gated voice: fast attack, hold for the note's length, exponential release.
double Gate(double t, double length, double attack, double release) {
  if (t < 0) return 0;
  // The attack is tested before the length, so a note must last at least as long as its attack or
  // the level would jump when the release begins.
  if (t < attack) return t / attack;
  if (t < length) return 1.0;
  return Decay(t - length, release);
}

TBuffer Brass(const TNote& n, double seconds) {
  TSvf filter;
  double p1 = 0, p2 = 0;
  const double hz = NoteHz(n.Note);
  return Render(seconds, R, [&](double t) {
    // Vibrato waits 0.15 s, so the 0.12 s notes stay straight while they are held. Its sudden
    // start makes no click, because it alters the step of the phase and not the phase itself.
    const double vibrato = t > 0.15 ? 1.0 + 0.006 * std::sin(2 * kPi * 5.5 * t) : 1.0;
    const double i1 = Step(p1, hz * vibrato), i2 = Step(p2, hz * vibrato * 1.004);
    const double raw = 0.6 * SawBlep(p1, i1) + 0.4 * SquareBlep(p2, i2, 0.5);
    // Tied to the pitch, opening from 3 towards 8 times hz and closing again, so high and low
    // notes have the same brassy bite.
    const double cutoff = hz * (3.0 + 5.0 * AttackDecay(t, 0.02, 0.25));
    return filter.Process(raw, cutoff, 0.9, R).Low * Gate(t, n.Length, 0.005, 0.07);
  });
}

TBuffer Pad(double note, double length, double seconds) {
  TSvf filter;
  const double detune[3] = {0.997, 1.0, 1.003};
  // Spread starting points keep the three saws from jumping together on the first sample, and the
  // detuning lets them drift into a slow chorus.
  double phases[3] = {0.0, 0.33, 0.67};
  const double hz = NoteHz(note);
  return Render(seconds, R, [&](double t) {
    double raw = 0;
    for (int k = 0; k < 3; ++k) raw += SawBlep(phases[k], Step(phases[k], hz * detune[k]));
    return filter.Process(raw / 3.0, 1500, 0.7, R).Low * Gate(t, length, 0.03, 0.2);
  });
}

TBuffer Jingle() {
  const double seconds = 3.2;
  TBuffer out = Silence(seconds);
  // D major fanfare: rising arpeggio, a turn through G, landing on a long high D.
  const TNote melody[] = {{0.00, 0.12, 57}, {0.13, 0.12, 62}, {0.26, 0.12, 66}, {0.39, 0.36, 69},
                          {0.78, 0.22, 71}, {1.04, 0.12, 69}, {1.17, 1.50, 74}};
  // Each voice is rendered for the time left after its start, so its release can ring out and
  // still end with the buffer.
  for (const auto& n : melody) MixInto(out, Brass(n, seconds - n.Start), static_cast<size_t>(n.Start * R), 0.55);
  const TNote chords[] = {{0.00, 0.74, 50}, {0.00, 0.74, 54}, {0.00, 0.74, 57}, {0.78, 0.36, 55}, {0.78, 0.36, 59},
                          {0.78, 0.36, 62}, {1.17, 1.5, 50},  {1.17, 1.5, 54},  {1.17, 1.5, 57}, {1.17, 1.5, 62}};
  for (const auto& c : chords) MixInto(out, Pad(c.Note, c.Length, seconds - c.Start), static_cast<size_t>(c.Start * R), 0.22);
  const TNote bass[] = {{0.00, 0.74, 38}, {0.78, 0.22, 43}, {1.04, 0.12, 45}, {1.17, 1.5, 38}};
  for (const auto& b : bass) {
    const TBuffer voice = Render(seconds - b.Start, R, [&](double t) {
      // The pitch is constant here, so the phase can be computed straight from t without Step.
      const double x = 2 * kPi * NoteHz(b.Note) * t;
      return (std::sin(x) + 0.3 * std::sin(2 * x)) * Gate(t, b.Length, 0.005, 0.1);
    });
    MixInto(out, voice, static_cast<size_t>(b.Start * R), 0.5);
  }
  // A cymbal on the landing note.
  TNoise noise(808);
  TSvf hiss;
  const TBuffer crash = Render(1.6, R, [&](double t) {
    return hiss.Process(noise.White(), 6000, 0.6, R).High * AttackDecay(t, 0.002, 0.45);
  });
  MixInto(out, crash, static_cast<size_t>(1.17 * R), 0.18);
  out = Reverb(out, R, 0.6, 0.4, 0.3, 0.0);
  Truncate(out, seconds);
  return Finish(out, -5.0, 0.6);
}

TBuffer WarpIntro() {
  const double seconds = 1.8, peakAt = 1.3;
  TNoise noise(909);
  TSvf sweep, toneFilter;
  double p1 = 0, p2 = 0;
  TBuffer out = Render(seconds, R, [&](double t) {
    // Runs from 0 to 1 and then holds. Using it as an exponent gives each octave equal time:
    // halfway, at 0.65 s, the noise is centred near 1025 Hz, not at the midpoint of 150 and 7000.
    const double rise = std::min(t, peakAt) / peakAt;
    // Both branches give 1 at the peak, so the level turns from swell to decay without a step.
    const double level = t < peakAt ? rise * rise : Decay(t - peakAt, 0.12);
    const double centre = 150.0 * std::pow(7000.0 / 150.0, rise);
    const double whoosh = sweep.Process(noise.White(), centre, 3.0, R).Band;
    const double hz = 80.0 * std::pow(900.0 / 80.0, rise);
    const double i1 = Step(p1, hz), i2 = Step(p2, hz * 1.007);
    const double tone = toneFilter.Process(SawBlep(p1, i1) + SawBlep(p2, i2), hz * 4.0, 0.8, R).Low;
    return (whoosh * 1.2 + tone * 0.3) * level;
  });
  // The ship is away: a bright shimmer on the peak.
  MixInto(out, Bell(NoteHz(81), seconds - peakAt, 0.25, 1.5), static_cast<size_t>(peakAt * R), 0.35);
  MixInto(out, Bell(NoteHz(88), seconds - peakAt, 0.25, 1.5), static_cast<size_t>(peakAt * R), 0.25);
  out = Reverb(out, R, 0.6, 0.4, 0.3, 0.0);
  Truncate(out, seconds);
  return Finish(out, -5.0, 0.3);
}

}  // namespace

std::vector<TEffect> SynthesiseEffects() {
  // The file name is the key and needn't describe the sound: BULLET06.wav carries the click from
  // Check, and CLICK4.wav the two bells from Pickup. Pair them by this list when changing an
  // effect.
  std::vector<TEffect> effects;
  effects.push_back({"BULLET06.wav", Check()});
  effects.push_back({"fly_fire.wav", Shot()});
  effects.push_back({"explode1.wav", BigExplosion()});
  effects.push_back({"explosion.wav", SmallExplosion()});
  effects.push_back({"laser.wav", EnemyLaser()});
  effects.push_back({"MUS_36.wav", Jingle()});
  effects.push_back({"intro.wav", WarpIntro()});
  effects.push_back({"CLICK4.wav", Pickup()});
  effects.push_back({"fire.wav", PlasmaShot()});
  effects.push_back({"laser_s.wav", LaserZap()});
  effects.push_back({"Explosion3.wav", DebrisCrunch()});
  effects.push_back({"us_explosion1.wav", StationExplosion()});
  return effects;
}

}  // namespace assets::audio
