// A headless form with hand-made images of the game's tile sizes and pattern counts, for the
// tests of the player, prizes and effects.
#pragma once
#include "HandMadeFormFixture.h"
#include "game/player/Player.h"

namespace quenrax::test {

class PlayerFixture : public HandMadeFormFixture {
 public:
  void SetUp() override {
    StartForm(ShipImages({
        {"hyper", 300, 300, 1},        {"planets1", 256, 256, 4},    {"planets2", 128, 128, 8},
        {"more", 1218, 600, 1},        {"more1", 1218, 600, 1},      {"more2", 1310, 600, 1},
        {"lastwall", 2048, 64, 1},     {"cursor", 32, 32, 5},        {"light1", 16, 16, 1},
        {"priz7", 48, 48, 6},          {"station1", 200, 160, 4},    {"megastation1", 280, 200, 5},
        {"fortpushki", 40, 40, 3},     {"islandround", 160, 180, 1}, {"enemyship4", 96, 96, 1},
        {"meteorit", 64, 64, 10},      {"enemyshot1", 12, 12, 1},    {"shleifnitro", 32, 120, 16},
        {"light2", 16, 16, 1},         {"light3", 230, 60, 1},       {"light4", 24, 24, 1},
        {"light5", 64, 96, 1},         {"b_yes", 64, 40, 2},         {"b_no", 64, 40, 2},
        {"editname", 300, 40, 1},      {"scr_gameover", 560, 240, 1}, {"scr_levcompl", 560, 240, 1},
    }));
  }

  // A player at (x, y), kept in Player. Lives and a long stage keep the tests away from the
  // game-over and stage-complete screens.
  TPlayer* MakePlayer(double x = 350, double y = 380) {
    Player = new TPlayer(&Engine(), x, y);
    Player->StageLength = 1e6;
    Lives = 3;
    return Player;
  }

  template <class T>
  T* FindLast() {
    const std::vector<T*> live = Live<T>();
    return live.empty() ? nullptr : live.back();
  }
};

}  // namespace quenrax::test
