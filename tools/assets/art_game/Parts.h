// The groups of game-only images; each appends its images in catalogue order.
#pragma once
#include <vector>

#include "AssetTypes.h"

namespace assets::artgame {

void AddPlayerImages(std::vector<TArtImage>& out);     // ship, overlay, shield, trails, shots, health bar
void AddPrizeImages(std::vector<TArtImage>& out);      // shield, heart, life, money
void AddEnemyImages(std::vector<TArtImage>& out);      // fighters, dodge sensor, bullets
void AddGroundImages(std::vector<TArtImage>& out);     // stations, turrets, island deck and base
void AddSpaceImages(std::vector<TArtImage>& out);      // meteorites, their tails, scenery layers
void AddExplosionImages(std::vector<TArtImage>& out);  // every explosion sheet
void AddPanelImages(std::vector<TArtImage>& out);      // in-game banners, dialogs and the name field

}  // namespace assets::artgame
