// `quenrax --check-data`: loads both data files, every sound and every module once and checks
// every image name and pattern count the game relies on.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenrax {

struct TImageRequirement {
  const char* Name;
  int MinPatterns;
};

// What each data file must hold.
const std::vector<TImageRequirement>& MenuImageRequirements();
const std::vector<TImageRequirement>& GameImageRequirements();
// The sound and module files, as the game names them.
const std::vector<std::string>& SoundFiles();
const std::vector<std::string>& ModuleFiles();

// A 64-bit FNV-1a hash of the data files that shape play (the two picture files: their sizes
// and masks are the sprites' collisions); none when one cannot be read. Sounds and music
// change nothing a replay checks.
std::optional<std::uint64_t> PlayDataHash(const std::filesystem::path& gameFolder);

// Returns the problems found (empty when all is well).
std::vector<std::string> CheckGameData(const std::filesystem::path& gameFolder);

}  // namespace quenrax
