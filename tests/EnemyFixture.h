// A headless form with hand-made images of the game's tile sizes and pattern counts, a player
// in play and the stage's bottom wall, for the tests of enemies, ground targets and meteorites.
#pragma once
#include "HandMadeFormFixture.h"
#include "game/effects/Scenery.h"
#include "game/player/Player.h"

namespace quenrax::test {

class EnemyFixture : public HandMadeFormFixture {
 protected:
  void SetUp() override {
    StartForm(ShipImages({
        {"lastwall", 2048, 64, 1},     {"enemyship4", 56, 48, 5},     {"enemyship1", 72, 64, 5},
        {"enemyship3", 84, 72, 5},     {"enemyship2", 104, 88, 5},    {"scanarea", 160, 240, 1},
        {"enemyshot1", 10, 10, 1},     {"enemyshot2", 12, 12, 1},     {"enemyshot3", 20, 20, 2},
        {"station1", 200, 160, 4},     {"station2", 200, 160, 4},     {"station3", 200, 160, 4},
        {"megastation1", 360, 280, 5}, {"megastation2", 360, 280, 5}, {"megastation3", 360, 280, 5},
        {"fortpushki", 32, 32, 4},     {"islandround", 160, 180, 1},  {"ostrovbok", 160, 180, 3},
        {"meteorit", 64, 64, 10},      {"firemeteorit", 64, 64, 10},  {"icemeteorit", 64, 64, 10},
        {"fireshleif", 64, 152, 16},   {"iceshleif", 40, 112, 16},    {"fish", 20, 32, 6},
        {"kometa", 64, 128, 16},
    }));
    Lives = 3;  // a hit must not end the game
    form_->PatternLimit1 = 600;
    form_->PatternLimit2 = 960;
    form_->StationFireInterval = 100;
    form_->MegaStationFireInterval = 100;
    form_->IslandFireInterval = 150;
    MakePlayer();
    LastWall = new TLastWall(&Engine(), 850);
  }

  // A player in play at (x, y), kept in Player, with a stage long enough for the tests.
  TPlayer* MakePlayer(double x = 350, double y = 380) {
    Player = new TPlayer(&Engine(), x, y);
    Player->StageLength = 1000;
    Player->StageDistance = 0;
    return Player;
  }

  // Marks every sprite of class T dead and frees the dead.
  template <class T>
  void Clear() {
    for (T* s : Live<T>()) s->Dead();
    Engine().Dead();
  }
};

}  // namespace quenrax::test
