#include "art_game/Kit.h"
#include "art_game/Parts.h"

namespace assets::artgame {
void AddSpaceImages(std::vector<TArtImage>&) {}
}  // namespace assets::artgame
