// Placeholder until the art is drawn.
#include "AssetTypes.h"

namespace assets {
std::vector<TArtImage> DrawMenuImages() { return {}; }
}  // namespace assets
