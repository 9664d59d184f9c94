// The game's sound effects, synthesised.
#pragma once
#include <string>
#include <vector>

#include "audio/Dsp.h"

namespace assets::audio {

constexpr int kEffectRate = 44100;

struct TEffect {
  std::string FileName;  // exact name under Sounds/
  TBuffer Samples;       // mono, kEffectRate, peak already set
};

// Every effect file, in a fixed order.
std::vector<TEffect> SynthesiseEffects();

}  // namespace assets::audio
