#include "art_game/Kit.h"
#include "art_game/Parts.h"

namespace assets::artgame {
void AddEnemyImages(std::vector<TArtImage>&) {}
}  // namespace assets::artgame
