// Prizes left by meteorites, the weapon indicator row at the bottom of the play screen, and
// the animated prize pictures of the help pages.
#pragma once
#include <cstdint>

#include "engine/OrlixSprite.h"

namespace quenrax {

// Types: 1 weapon 0, 2 weapon 1, 3 shield, 4 weapon 2, 5 health, 6 life, 7..9 money.
class TPriz : public orlix::TSprite {
 public:
  TPriz(orlix::TOrlixSprite* engine, double x, double y, std::int32_t type);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;

  std::int32_t Tick = 0;
  std::int32_t LastPattern = 0;
  std::int32_t FramePeriod = 0;

 private:
  void TakeEffect();
};

// Rolls a prize type and drops it into the engine at (x, y); every roll gives one.
void RollPrize(orlix::TOrlixSprite* engine, double x, double y);

// The weapon indicator; kind 1 with type 1..3 shows "priz1".."priz3".
class TPlayerPriz : public orlix::TSprite {
 public:
  TPlayerPriz(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind, std::int32_t type);
};

// The indicator row is kept by the form (Indicators, IndicatorCount); PrizeIndex is the
// result of the last search. A new entry's sprite goes into the given engine.
void AddIndicator(orlix::TOrlixSprite* engine, std::int32_t kind, std::int32_t type);
void FindIndicator(std::int32_t kind, std::int32_t type);
// Removes the entry at PrizeIndex; nothing when PrizeIndex is not a valid entry.
void RemoveIndicator();
// The weapon's remaining time, in tenths, under each weapon indicator.
void DrawIndicatorFigures();

// Help-page prize picture, types 1..7.
class TMenuPriz : public orlix::TSprite {
 public:
  TMenuPriz(orlix::TOrlixSprite* engine, double x, double y, std::int32_t type);
  void DoMove(float moveCount) override;

  std::int32_t Tick = 0;
  std::int32_t LastPattern = 0;
  std::int32_t FramePeriod = 0;
};

}  // namespace quenrax
