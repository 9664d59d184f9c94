// Placeholder until the sounds are synthesised.
#include "AssetTypes.h"

namespace assets {
bool GenerateSounds(const std::filesystem::path&, std::string&) { return true; }
bool GenerateMusic(const std::filesystem::path&, const std::filesystem::path&, std::string&) { return true; }
}  // namespace assets
