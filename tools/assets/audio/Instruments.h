// Sample synthesis for the module instruments.
#pragma once
#include <string>
#include <vector>

#include "audio/Dsp.h"

namespace assets::audio {

// One synthesised sample. Sustained sounds are built from oscillators that complete whole cycles
// inside the loop, so the loop is seamless by construction.
struct TSynthSample {
  TBuffer Data;
  double Rate = 0;
  double BaseNote = 48;  // the (fractional) note the data sounds at when played at Rate; C-0 = 0
  size_t LoopStart = 0, LoopLength = 0;
};

// The preset names the module sources may use.
std::vector<std::string> InstrumentPresets();
// Synthesises a preset; false when the name is unknown.
bool SynthesiseInstrument(const std::string& preset, TSynthSample& out);

}  // namespace assets::audio
