/*
 * Checks how enemy formations are chosen, placed and given their movement. The first tests need no
 * form: they feed draws and limits to PatternForDraw and compare the Formations table with itself.
 * The others run a TEnemySeries on the headless form, where the player's counts bound what a
 * launch may pick. LiveShips ties the parts together: a launch sets it, a destroyed ship lowers
 * it, the next launch waits for zero, and FillSlots reads it to know how many wave slots to write.
 * The last test repeats the random draws by hand from the same seed, so their order is part of
 * what must be kept.
 */
#include <algorithm>
#include <set>

#include "EnemyFixture.h"
#include "game/enemies/EnemySeries.h"
#include "game/enemies/EnemyShip.h"

namespace quenrax::test {
namespace {

// The two limits split the draws into three zones: five brackets up to the first limit, five up to
// the second, and three above it. Here 600 / 5 = 120, (960 - 600) / 5 = 72 and (1000 - 960) / 3 =
// 13.33, rounded to 13.
TEST(EnemySeriesPatternTest, BracketsOfTheInitialLimits) {
  struct TCase {
    std::int32_t M, Pattern;
  };
  // a = 120, b = 72, c = 13; each bracket's lower end is exclusive.
  const TCase cases[] = {{0, 0},   {120, 0},  {121, 1},  {240, 1},  {241, 2},  {480, 3},   {481, 4},
                         {600, 4}, {601, 5},  {672, 5},  {673, 6},  {888, 8},  {889, 9},   {960, 9},
                         {961, 10}, {973, 10}, {974, 11}, {986, 11}, {987, 12}, {1000, 12}};
  // The last bracket has no upper end. Three brackets of 13 above 960 reach only 999, yet 1000
  // still gives pattern 12.
  for (const TCase& c : cases) EXPECT_EQ(PatternForDraw(c.M, 600, 960), c.Pattern) << "m = " << c.M;
}

TEST(EnemySeriesPatternTest, LimitsRoundToNearestWithHalvesToEven) {
  // Stage 2's limits: a = 115, b = 77, c = 13.33 -> 13.
  EXPECT_EQ(PatternForDraw(115, 575, 960), 0);
  // One above a = 115 is already the next bracket. Likewise 575 + 77 = 652 is the last draw of
  // pattern 5 and 653 the first of pattern 6.
  EXPECT_EQ(PatternForDraw(116, 575, 960), 1);
  EXPECT_EQ(PatternForDraw(652, 575, 960), 5);
  EXPECT_EQ(PatternForDraw(653, 575, 960), 6);
  // Stage 12's: 105 / 565 gives a = 21, b = 92, c = 145.
  EXPECT_EQ(PatternForDraw(105, 105, 565), 4);
  // The widths come from 105 / 5 = 21, (565 - 105) / 5 = 92 and (1000 - 565) / 3 = 145, so
  // patterns 10 and 11 end at 710 and 855.
  EXPECT_EQ(PatternForDraw(565 + 145, 105, 565), 10);
  EXPECT_EQ(PatternForDraw(565 + 290, 105, 565), 11);
  EXPECT_EQ(PatternForDraw(856, 105, 565), 12);
}

TEST(EnemySeriesPatternTest, RowLeadIsTheLeadOverTheRearmostRow) {
  for (std::size_t f = 0; f < Formations.size(); ++f) {
    const TFormation& formation = Formations[f];
    ASSERT_GE(formation.Size, 1);
    ASSERT_LE(formation.Size, 5);
    // Formation 5's wings turn 180 pixels after its nose; formation 15's second row starts
    // 110 ahead of the rear but carries a lead of 90, so it turns 20 pixels late.
    if (f == 5 || f == 15) continue;
    // Y grows downwards, so the rearmost ship has the smallest StartY. With ships at -100 and
    // -200, rear is -200 and the leads are 100 and 0.
    std::int32_t rear = 0;
    for (std::int32_t i = 0; i < formation.Size; ++i) rear = std::min(rear, formation.Ships[i].StartY);
    for (std::int32_t i = 0; i < formation.Size; ++i)
      EXPECT_EQ(formation.Ships[i].RowLead, formation.Ships[i].StartY - rear) << "formation " << f << " ship " << i;
  }
  // The two formations skipped by the loop are pinned by value, so a change to their leads still
  // shows.
  EXPECT_EQ(Formations[5].Ships[0].RowLead, 90);
  EXPECT_EQ(Formations[5].Ships[1].RowLead, 0);
  EXPECT_EQ(Formations[15].Ships[1].RowLead, 90);
}

class EnemySeriesTest : public EnemyFixture {
 protected:
  // The base SetUp comes first because the series needs the engine and form it creates. The form
  // must point at this same series, so that ships and tests share one LiveShips.
  void SetUp() override {
    EnemyFixture::SetUp();
    series_ = new TEnemySeries(&Engine());
    form_->Series = series_;
  }

  // Launches one formation and returns its ships; the previous ones are cleared first.
  std::vector<TEnemyShip*> Launch() {
    // Clear marks the sprites dead directly instead of destroying them through Damage, so the
    // count is reset by hand. Sensors are sprites of their own and need their own clearing.
    Clear<TEnemyShip>();
    Clear<TScanArea>();
    series_->LiveShips = 0;
    series_->NewFormation();
    return Live<TEnemyShip>();
  }

  TEnemySeries* series_ = nullptr;
};

// Comparing whole sets checks both directions: each listed size and variant turns up within 300
// launches, and nothing else does. A VariantCount of 2 allows the indices 0 and 1.
TEST_F(EnemySeriesTest, StageOneMakesSmallFormationsOfKindZero) {
  Player->FormationCount = 8;
  Player->ShipKindCount = 1;
  Player->VariantCount = 2;
  std::set<std::int32_t> sizes, variants;
  for (int i = 0; i < 300; ++i) {
    const std::vector<TEnemyShip*> ships = Launch();
    ASSERT_EQ(std::int32_t(ships.size()), series_->LiveShips);
    sizes.insert(series_->LiveShips);
    for (TEnemyShip* ship : ships) {
      EXPECT_EQ(ship->Kind, 0);
      variants.insert(ship->PatternIndex);
    }
  }
  EXPECT_EQ(sizes, (std::set<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(variants, (std::set<std::int32_t>{0, 1}));
}

// A kind count of 0 must behave like a count of 1, giving kind 0 throughout; a count of 2 allows
// kinds 0 and 1.
TEST_F(EnemySeriesTest, StageThreeHasOnlyKindZeroAndStageTwoMixesTwoKinds) {
  Player->FormationCount = 11;
  Player->VariantCount = 3;
  Player->ShipKindCount = 0;  // stage 3 never sets it
  for (int i = 0; i < 100; ++i)
    for (TEnemyShip* ship : Launch()) EXPECT_EQ(ship->Kind, 0);
  Player->ShipKindCount = 2;
  std::set<std::int32_t> kinds;
  for (int i = 0; i < 100; ++i)
    for (TEnemyShip* ship : Launch()) kinds.insert(ship->Kind);
  EXPECT_EQ(kinds, (std::set<std::int32_t>{0, 1}));
}

TEST_F(EnemySeriesTest, ShipsStartWhereTheirFormationPutsThem) {
  Player->FormationCount = 20;
  Player->ShipKindCount = 1;
  Player->VariantCount = 1;
  for (int i = 0; i < 50; ++i) {
    const std::vector<TEnemyShip*> ships = Launch();
    ASSERT_FALSE(ships.empty());
    // Ships are listed most recent first among equal depths; match them by their start.
    const TFormation* match = nullptr;
    // The launch does not report which formation it drew or where its centre lies. The centre is
    // worked out from the first ship less its Dx, then each formation of the right size is tried
    // against it. With three ships, ship 0 is ships[2] and ship 2 is ships[0].
    for (const TFormation& f : Formations) {
      if (f.Size != std::int32_t(ships.size())) continue;
      bool all = true;
      const double centre0 = double(ships.back()->CenterX) - f.Ships[0].Dx;
      for (std::int32_t s = 0; s < f.Size && all; ++s) {
        const TEnemyShip* ship = ships[ships.size() - 1 - std::size_t(s)];
        all = std::abs(double(ship->CenterX) - (centre0 + f.Ships[s].Dx)) < 0.01 &&
              std::abs(double(ship->CenterY) - f.Ships[s].StartY) < 0.01 && ship->RowLead == f.Ships[s].RowLead;
      }
      if (all) match = &f;
    }
    EXPECT_NE(match, nullptr);
  }
}

// One launch gives one ship, and five more moves add none while it lives. Its death alone is not
// enough either: the distance must be strictly below the stage length, so equality blocks the
// launch and 0.01 less allows it.
TEST_F(EnemySeriesTest, NextFormationWaitsForTheLastShipAndTheStage) {
  Player->FormationCount = 1;
  Player->ShipKindCount = 1;
  Player->VariantCount = 1;
  series_->DoMove(1);
  ASSERT_EQ(series_->LiveShips, 1);
  ASSERT_EQ(CountLive<TEnemyShip>(), 1);
  for (int i = 0; i < 5; ++i) series_->DoMove(1);
  EXPECT_EQ(CountLive<TEnemyShip>(), 1);
  Live<TEnemyShip>()[0]->Damage(100);
  EXPECT_EQ(series_->LiveShips, 0);
  Player->StageDistance = Player->StageLength;
  series_->DoMove(1);
  EXPECT_EQ(series_->LiveShips, 0);
  Player->StageDistance = Player->StageLength - 0.01;
  series_->DoMove(1);
  EXPECT_EQ(series_->LiveShips, 1);
}

TEST_F(EnemySeriesTest, FillSlotsWritesOnlyItsSlotsAndFields) {
  // The slots are filled with marker values first, so a field that FillSlots leaves alone can be
  // told from one it writes.
  for (TWaveSlot& slot : form_->WaveSlots) slot = TWaveSlot{9, 9, 9, 9, 7.5, true};
  series_->LiveShips = 2;
  series_->FillSlots(Straight, 300);
  EXPECT_EQ(form_->WaveSlots[0].Param, 7.5);  // pattern 0 leaves Param and direction
  EXPECT_TRUE(form_->WaveSlots[1].MovingRight);
  EXPECT_EQ(form_->WaveSlots[1].TurnY, 300);
  EXPECT_EQ(form_->WaveSlots[1].Range, 400);
  EXPECT_EQ(form_->WaveSlots[2].SpeedY, 9);  // beyond the formation
  EXPECT_EQ(series_->SlotPatterns[1], Straight);
}

// The draws of each pattern in the order that reproduces a game from its seed.
TEST_F(EnemySeriesTest, FillSlotsDrawsInTheGivenOrder) {
  series_->LiveShips = 2;
  const std::uint32_t seed = 777;

  // The speeds and the turn line are drawn once for the formation, the range once per slot. SpeedY
  // comes out between 0.5 and 1.4, SpeedX between 0.5 and 1.9.
  RandSeed = seed;
  const double speedY = (Random(10) + 5) / 10.0;
  const double speedX = (Random(15) + 5) / 10.0;
  const double turnY = Random(200);
  // Declarators are initialised from left to right, so range0 takes the earlier draw. Merging the
  // two calls into one expression could lose that order.
  const double range0 = Random(200) + 200, range1 = Random(200) + 200;
  RandSeed = seed;
  series_->FillSlots(StopAndPatrol, 500);
  EXPECT_EQ(form_->WaveSlots[0].SpeedY, speedY);
  EXPECT_EQ(form_->WaveSlots[1].SpeedX, speedX);
  EXPECT_EQ(form_->WaveSlots[1].TurnY, turnY);
  EXPECT_EQ(form_->WaveSlots[0].Range, range0);
  EXPECT_EQ(form_->WaveSlots[1].Range, range1);
  EXPECT_TRUE(form_->WaveSlots[1].MovingRight);  // centre right of 400

  // These two results are thrown away, but the speed draws must still be made to bring the
  // generator to the slot's own values.
  RandSeed = seed;
  Random(10);
  Random(15);
  const double turn0 = Random(200), param0 = Random(10) / 10.0 + 0.5, rangeW0 = Random(200) + 100;
  RandSeed = seed;
  series_->FillSlots(Wanderer, 400);
  EXPECT_EQ(form_->WaveSlots[0].TurnY, turn0);
  EXPECT_EQ(form_->WaveSlots[0].Param, param0);
  EXPECT_EQ(form_->WaveSlots[0].Range, rangeW0);
  EXPECT_FALSE(form_->WaveSlots[0].MovingRight);  // 400 is not right of the middle

  // Loop-back: drift (chance, then value), then per slot turn line, coin, parameter.
  RandSeed = seed;
  Random(10);
  const bool drift = Random(20) >= 6;
  // The second draw happens only when there is drift, so the number of draws depends on the first
  // result. From a centre of 200 the drift lies between 200 / 600 and 299 / 600, towards the
  // middle.
  const double driftValue = drift ? (Random(100) + 400 - 200) / 600.0 : 0.0;
  const double loopTurn = Random(200);
  const bool coin = Random(20) > 10;
  const double loopParam = Random(20) / 10.0;
  RandSeed = seed;
  series_->FillSlots(LoopBack, 200);
  EXPECT_EQ(form_->WaveSlots[0].SpeedX, driftValue);
  EXPECT_EQ(form_->WaveSlots[0].TurnY, loopTurn);
  EXPECT_EQ(form_->WaveSlots[0].MovingRight, coin);
  EXPECT_EQ(form_->WaveSlots[0].Param, loopParam);
}

}  // namespace
}  // namespace quenrax::test
