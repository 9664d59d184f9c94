/*
 * Runs the waves of enemy ships. Once LiveShips is 0 and the stage still has distance left, DoMove
 * calls NewFormation, which draws a shape and a centre, lets ChoosePattern pick one movement
 * pattern for the whole formation and fill the shared wave slots, and then creates the ships. Each
 * ship reads its slot in its constructor, so the slots have to be complete before the first ship
 * is made. Ships lower LiveShips as they die, which closes the loop.
 */
#include "game/enemies/EnemySeries.h"

#include "engine/OrlixTypes.h"
#include "game/app/ObjectServices.h"
#include "game/enemies/EnemyCommon.h"
#include "game/enemies/EnemyShip.h"

namespace quenrax {

// Every ship's row lead, except in formation 5, is how far it starts ahead of the rearmost
// row, so the patterns that add it to the turn line turn the whole formation in one frame.
const std::array<TFormation, 20> Formations = {{
    {1, {{{0, -100, 0}}}},
    {2, {{{-50, -100, 0}, {50, -100, 0}}}},
    {2, {{{0, -100, 100}, {0, -200, 0}}}},
    {2, {{{-50, -100, 100}, {50, -200, 0}}}},
    {2, {{{50, -100, 100}, {-50, -200, 0}}}},
    {3, {{{-70, -200, 90}, {0, -110, 0}, {70, -200, 90}}}},
    {3, {{{-100, -100, 0}, {0, -100, 0}, {100, -100, 0}}}},
    {3, {{{0, -300, 0}, {0, -200, 100}, {0, -100, 200}}}},
    {3, {{{-70, -110, 90}, {0, -200, 0}, {70, -110, 90}}}},
    {3, {{{-70, -110, 180}, {0, -200, 90}, {70, -290, 0}}}},
    {3, {{{-70, -290, 0}, {0, -200, 90}, {70, -110, 180}}}},
    {4, {{{-80, -250, 0}, {0, -210, 40}, {0, -110, 140}, {80, -250, 0}}}},
    {4, {{{0, -250, 0}, {-80, -160, 90}, {0, -110, 140}, {80, -160, 90}}}},
    {4, {{{-110, -200, 0}, {-55, -100, 100}, {55, -100, 100}, {110, -200, 0}}}},
    {4, {{{-60, -200, 0}, {-60, -100, 100}, {60, -100, 100}, {60, -200, 0}}}},
    {5, {{{-110, -310, 0}, {-55, -200, 90}, {0, -110, 200}, {55, -200, 90}, {110, -310, 0}}}},
    {5, {{{-110, -210, 0}, {-55, -100, 110}, {0, -210, 0}, {55, -100, 110}, {110, -210, 0}}}},
    {5, {{{-100, -200, 100}, {-40, -300, 0}, {0, -110, 190}, {40, -300, 0}, {100, -200, 100}}}},
    {5, {{{-60, -300, 0}, {-60, -200, 100}, {0, -110, 190}, {60, -300, 0}, {60, -200, 100}}}},
    {5, {{{-100, -270, 0}, {-100, -130, 140}, {0, -200, 70}, {100, -130, 140}, {100, -270, 0}}}},
}};

// Splits 0..1000 into five bands up to limit1, five up to limit2 and three above it. With limits
// 500 and 800 the bands are 100, 60 and 67 wide: a draw of 250 gives pattern 2, 560 gives 5 and
// 900 gives 11. Limits of 1000 and 1000 confine every draw to patterns 0..4.
std::int32_t PatternForDraw(std::int32_t m, std::int32_t limit1, std::int32_t limit2) {
  const std::int32_t a = orlix::NearestRound(double(limit1) / 5.0);
  const std::int32_t b = orlix::NearestRound(double(limit2 - limit1) / 5.0);
  const std::int32_t c = orlix::NearestRound(double(1000 - limit2) / 3.0);
  for (std::int32_t k = 1; k <= 4; ++k)
    if (m <= k * a) return k - 1;
  // The fifth band ends at the limit itself and takes up what rounding left over: with limit1 502
  // the first four bands are 100 wide and this one runs from 401 to 502.
  if (m <= limit1) return 4;
  for (std::int32_t k = 1; k <= 4; ++k)
    if (m <= limit1 + k * b) return 4 + k;
  if (m <= limit2) return 9;
  if (m <= limit2 + c) return 10;
  if (m <= limit2 + 2 * c) return 11;
  return 12;
}

TEnemySeries::TEnemySeries(orlix::TOrlixSprite* engine) : TSprite(engine) {}

void TEnemySeries::DoMove(float) {
  // The Player test also covers NewFormation, which uses Player without checking it.
  if (LiveShips == 0 && Player && Player->StageDistance < Player->StageLength) NewFormation();
}

void TEnemySeries::NewFormation() {
  // Only the first FormationCount entries can be drawn, so a smaller count restricts the stage to
  // the front of the table; it must not exceed the table's 20. ShipKindCount and VariantCount
  // limit the draws below in the same way.
  const std::int32_t f = Random(Player->FormationCount);
  const TFormation& formation = Formations[std::size_t(f)];
  // The count has to rise before ChoosePattern, because FillSlots takes the number of slots to
  // write from LiveShips.
  LiveShips += formation.Size;
  const std::int32_t centreX = Random(700) + 50;
  ChoosePattern(centreX);
  for (std::int32_t slot = 0; slot < formation.Size; ++slot) {
    const TFormationShip& ship = formation.Ships[std::size_t(slot)];
    const std::int32_t kind = Random(Player->ShipKindCount);
    const std::int32_t variant = Random(Player->VariantCount);
    new TEnemyShip(Engine, double(centreX + ship.Dx), double(ship.StartY), kind, variant,
                   SlotPatterns[std::size_t(slot)], slot, double(ship.RowLead));
  }
}

std::int32_t TEnemySeries::ChoosePattern(std::int32_t centreX) {
  const std::int32_t m = Random(1001);
  const std::int32_t pattern = PatternForDraw(m, PatternLimit1(), PatternLimit2());
  FillSlots(pattern, centreX);
  return pattern;
}

namespace {

double NewSpeedY() { return double(Random(10) + 5) / 10.0; }

// With the given chance in 20, a sideways speed that pulls the formation towards the middle.
// The chance is drawn as Random(20) >= 20 - chance (the same test as the coin's > 10 for
// 9 in 20); the Random(100) is drawn only when the drift is taken.
double Drift(std::int32_t chanceIn20, std::int32_t centreX) {
  const std::int32_t roll = Random(20);
  // A chance of 6 lets the rolls 14..19 through, which is 6 in 20.
  if (roll < 20 - chanceIn20) return 0.0;
  const std::int32_t r = Random(100);
  // The sign comes from the centre: with r 50, a centre at 100 gives about 0.58 to the right and
  // one at 700 about -0.42 to the left.
  return double(r + 400 - centreX) / 600.0;
}

bool Coin() { return Random(20) > 10; }

}  // namespace

void TEnemySeries::FillSlots(std::int32_t pattern, std::int32_t centreX) {
  // The clamp keeps the writes inside the wave slot array if LiveShips is ever larger.
  const std::int32_t count = std::min<std::int32_t>(LiveShips, std::int32_t(WaveSlots().size()));
  const bool right = centreX > 400;
  // Values drawn before the loop are shared by all ships of the formation, which keeps its shape;
  // values drawn inside the loop differ from ship to ship and break it up.
  const double speedY = NewSpeedY();
  double speedX = 0;
  double formationParam = 0;
  double formationTurnY = 0;
  switch (pattern) {
    case Straight: speedX = Drift(6, centreX); break;
    case Weave:
      speedX = Drift(14, centreX);
      formationParam = double(Random(20)) / 10.0;
      break;
    case Swerve:
      speedX = Drift(14, centreX);
      formationParam = double(Random(30)) / 10.0;
      break;
    case LoopBack: speedX = Drift(14, centreX); break;
    case HoverSweep: break;  // per slot
    case StopAndPatrol:
      speedX = double(Random(15) + 5) / 10.0;
      formationTurnY = double(Random(200));
      break;
    case Switcher: speedX = Drift(9, centreX); break;
    case Hunter: speedX = double(Random(10) + 2) / 10.0; break;
    default: speedX = double(Random(15) + 5) / 10.0; break;  // 7, 9, 10, 11, 12
  }
  for (std::int32_t i = 0; i < count; ++i) {
    TWaveSlot& slot = WaveSlots()[std::size_t(i)];
    SlotPatterns[std::size_t(i)] = pattern;
    slot.SpeedY = speedY;
    slot.SpeedX = speedX;
    // A slot outlives its formation: a field that a case does not write keeps what an earlier
    // formation left there.
    switch (pattern) {
      case Straight:
        slot.TurnY = 300;
        slot.Range = 400;
        break;
      case Weave:
        slot.TurnY = 300;
        slot.Range = 400;
        // The side is tossed for each ship, so neighbours can weave in opposite directions.
        slot.MovingRight = Coin();
        slot.Param = formationParam;
        break;
      case Swerve:
        slot.TurnY = double(Random(300));
        slot.Range = 400;
        slot.MovingRight = Coin();
        slot.Param = formationParam;
        break;
      case LoopBack:
        slot.TurnY = double(Random(200));
        slot.Range = 400;
        slot.MovingRight = Coin();
        slot.Param = double(Random(20)) / 10.0;
        break;
      case HoverSweep:
        slot.SpeedX = double(Random(6) + 2) / 10.0;
        slot.TurnY = double(Random(300));
        // For this pattern Range is a sweep distance of 200..399 pixels, and Param starts at 0
        // because StepHoverSweep adds up the distance in it.
        slot.Range = double(Random(200) + 200);
        slot.Param = 0;
        slot.MovingRight = right;
        break;
      case StopAndPatrol:
        slot.TurnY = formationTurnY;
        slot.Range = double(Random(200) + 200);
        slot.Param = 0;
        slot.MovingRight = right;
        break;
      case Switcher:
        slot.TurnY = double(Random(250));
        slot.Range = 400;
        break;
      case Wanderer:
      case Roamer:
      case DodgingRoamer:
        // Wanderers turn at 0..199, the two roaming patterns at 0..99. Param is the walking step,
        // 0.5..1.4 pixels a frame, and for the roaming patterns Range is the depth of the band
        // they stay in.
        slot.TurnY = double(Random(pattern == Wanderer ? 200 : 100));
        slot.Param = double(Random(10)) / 10.0 + 0.5;
        slot.Range = double(Random(200) + 100);
        slot.MovingRight = right;
        break;
      case Hunter:
        slot.TurnY = double(Random(300));
        slot.Range = double(Random(200) + 200);
        slot.Param = 0;
        slot.MovingRight = right;
        break;
      case Dodger:
      case BouncingDodger:
        slot.TurnY = double(Random(70));
        // StepBouncingDodger reads Range as the depth of its bounce, 20..119 pixels; StepDodger
        // does not use it.
        slot.Range = double(Random(100) + 20);
        slot.Param = 0;
        slot.MovingRight = right;
        break;
      default: break;
    }
  }
}

}  // namespace quenrax
