// Placeholder until the data-file writer exists.
#include "AssetTypes.h"

namespace assets {
bool PackDataFile(const std::vector<TArtImage>&, const std::filesystem::path&, std::string&) { return true; }
bool WriteContactSheet(const std::vector<TArtImage>&, const std::filesystem::path&, std::string&) { return true; }
bool WriteImagePngs(const std::vector<TArtImage>&, const std::filesystem::path&, std::string&) { return true; }
}  // namespace assets
