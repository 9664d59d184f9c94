// The images only "Data\data1.rlx" carries: everything the play screen draws.
#include "AssetTypes.h"
#include "art_game/Parts.h"

namespace assets {

std::vector<TArtImage> DrawGameImages() {
  std::vector<TArtImage> images;
  artgame::AddPlayerImages(images);
  artgame::AddPrizeImages(images);
  artgame::AddEnemyImages(images);
  artgame::AddGroundImages(images);
  artgame::AddSpaceImages(images);
  artgame::AddExplosionImages(images);
  artgame::AddPanelImages(images);
  return images;
}

}  // namespace assets
