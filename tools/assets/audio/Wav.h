// 16-bit PCM mono WAV output.
#pragma once
#include <cstdint>
#include <vector>

#include "audio/Dsp.h"

namespace assets::audio {

// The whole file: samples converted to 16-bit with rounding and clamping.
std::vector<uint8_t> EncodeWav(const TBuffer& samples, int rate);

}  // namespace assets::audio
