// 16-bit PCM mono WAV output.
#pragma once
#include <filesystem>
#include <string>

#include "audio/Dsp.h"

namespace assets::audio {

// Converts to 16-bit with rounding and clamping, writes to a temporary and renames.
bool WriteWav(const TBuffer& samples, int rate, const std::filesystem::path& path, std::string& error);

}  // namespace assets::audio
