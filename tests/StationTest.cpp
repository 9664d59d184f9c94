/*
 * Builds stations and mega-stations directly and drives them by hand with DoCollision, Damage and
 * DoMove. Damage lowers HitPoints, which moves the picture of the station and its guns on through
 * the stages until the station falls, pays its points and lets the player speed up again. The deck
 * handles crashes into the player and the wall on the station's behalf. Score, WeaponKind and the
 * Player fields are shared state, so a test sets the ones it depends on before the step it checks.
 */
#include <algorithm>
#include <cmath>

#include "EnemyFixture.h"
#include "game/effects/Explosion.h"
#include "game/enemies/Island.h"
#include "game/enemies/Station.h"
#include "game/player/PlayerShots.h"

namespace quenrax::test {
namespace {

class StationTest : public EnemyFixture {
 protected:
  // Serves only as the thing that hits: the tests pass the same shot to DoCollision again and
  // again.
  TPlayerPula* Shot() { return new TPlayerPula(&Engine(), 0, 0, 1, 0); }
};

TEST_F(StationTest, StationShowsThreeDamageStagesAndFallsToTheTwentyFifthShot) {
  // The arguments after the engine are hit points, gun mode, look, then Y before X. Looks count
  // from 0, so look 1 is the picture station2.
  auto* station = new TStation(&Engine(), 250, 3, 1, 100, 300);
  EXPECT_EQ(station->Image->Name, "station2");
  TPlayerPula* shot = Shot();
  // Hits that change the picture: 190 -> 180, 130 -> 120, 70 -> 60.
  const std::int32_t stageAfterHit[] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3};
  for (std::int32_t hit = 1; hit <= 24; ++hit) {
    station->DoCollision(shot, 0, 0);
    EXPECT_EQ(station->PatternIndex, stageAfterHit[hit - 1]) << "hit " << hit;
    EXPECT_EQ(station->Guns[0]->PatternIndex, stageAfterHit[hit - 1]) << "hit " << hit;
  }
  EXPECT_EQ(station->HitPoints, 10);
  EXPECT_FALSE(station->Destroyed);
  EXPECT_EQ(Score, 0);
  // Set by hand because the station was built directly; the fall has to clear it.
  Player->StationOnField = true;
  station->DoCollision(shot, 0, 0);
  EXPECT_TRUE(station->Destroyed);
  EXPECT_FALSE(station->Collide);
  EXPECT_EQ(Score, 500);
  EXPECT_FALSE(Player->StationOnField);
  EXPECT_TRUE(Player->SpeedingUp);
  EXPECT_FALSE(station->Deaded);  // the wreck stays
  for (TStationTurret* gun : station->Guns) EXPECT_TRUE(gun->Deaded);
  EXPECT_TRUE(station->Deck->Deaded);
  EXPECT_EQ(station->PatternIndex, 3);
}

TEST_F(StationTest, HeavierWeaponsReachTheStagesSooner) {
  // This weapon takes 20 a hit instead of 10: twelve hits take 240 of the 250, and the thirteenth
  // fells the station.
  WeaponKind = 2;
  auto* station = new TStation(&Engine(), 250, 3, 0, 100, 300);
  TPlayerPula* shot = Shot();
  for (int i = 0; i < 12; ++i) station->DoCollision(shot, 0, 0);  // 250 -> 10
  EXPECT_EQ(station->PatternIndex, 3);
  station->DoCollision(shot, 0, 0);
  EXPECT_TRUE(station->Destroyed);
}

TEST_F(StationTest, MegaStationShowsFourStagesAndItsTurretsThree) {
  auto* mega = new TMegaStation(&Engine(), 550, 3, 0, 100, 200);
  TPlayerPula* shot = Shot();
  // Stages on the hits from 440, 330, 220 and 110.
  for (std::int32_t hit = 1; hit <= 54; ++hit) {
    mega->DoCollision(shot, 0, 0);
    // At 10 a hit, eleven hits bring 550 down to 440 and the twelfth goes below it, which starts
    // stage 1. The next stages follow every eleven hits, and after 54 hits 10 points are left. The
    // turrets run one stage behind, so they stay at 0 during the first.
    const std::int32_t stage = hit >= 45 ? 4 : hit >= 34 ? 3 : hit >= 23 ? 2 : hit >= 12 ? 1 : 0;
    ASSERT_EQ(mega->PatternIndex, stage) << "hit " << hit;
    ASSERT_EQ(mega->Guns[5]->PatternIndex, std::max(stage - 1, 0)) << "hit " << hit;
  }
  mega->DoCollision(shot, 0, 0);
  EXPECT_TRUE(mega->Destroyed);
  EXPECT_EQ(Score, 1000);
}

TEST_F(StationTest, OneHeavyHitMayPassSeveralMegaStages) {
  auto* mega = new TMegaStation(&Engine(), 550, 3, 0, 100, 200);
  // Counted before the hit, so that only the explosions it causes are compared: six for the two
  // stages passed.
  const std::int32_t explosions = CountLive<TExplosion>();
  mega->Damage(300);  // past 440 and 330
  EXPECT_EQ(mega->PatternIndex, 2);
  EXPECT_EQ(mega->Guns[0]->PatternIndex, 1);
  EXPECT_EQ(CountLive<TExplosion>() - explosions, 6);
  EXPECT_EQ(mega->HitPoints, 250);
}

TEST_F(StationTest, PassingTheBottomDestroysWithPointsButNoStages) {
  auto* station = new TStation(&Engine(), 250, 3, 0, 600, 300);
  auto* mega = new TMegaStation(&Engine(), 550, 3, 2, 600, 200);
  // One step from Y = 600 is enough to pass the bottom. The points are those of a shot-down pair,
  // 500 + 1000, but the pictures stay at 0.
  station->DoMove(1);
  mega->DoMove(1);
  EXPECT_TRUE(station->Destroyed);
  EXPECT_TRUE(mega->Destroyed);
  EXPECT_EQ(station->PatternIndex, 0);
  EXPECT_EQ(mega->PatternIndex, 0);
  EXPECT_EQ(Score, 1500);
}

TEST_F(StationTest, TheWreckDriftsSidewaysForFiftyFrames) {
  auto* station = new TStation(&Engine(), 250, 3, 0, 100, 300);
  station->Damage(100000);
  Player->SideScroll = 2;
  // These 49 moves shift the wreck by 2 each, from 300 to 398, while Y stays at 100. The fiftieth
  // move removes it.
  for (int frame = 1; frame < 50; ++frame) station->DoMove(1);
  EXPECT_FALSE(station->Deaded);
  EXPECT_FLOAT_EQ(station->X, 398);
  EXPECT_FLOAT_EQ(station->Y, 100);
  station->DoMove(1);
  EXPECT_TRUE(station->Deaded);
}

TEST_F(StationTest, PartsFollowTheStationAndItSlowsTheScrollUntilTheMiddle) {
  auto* station = new TStation(&Engine(), 250, 3, 0, 300, 100);
  Player->StationOnField = true;
  Player->ScrollSpeed = 0.75;
  // With the station on the field Y grows by 0.5, less than the ScrollSpeed of 0.75. The deck and
  // guns are then placed at fixed offsets from the new position: the deck at X + 20, Y - 10.
  station->DoMove(1);
  EXPECT_FLOAT_EQ(station->Y, 300.5);
  EXPECT_TRUE(Player->StationOnField);
  EXPECT_FLOAT_EQ(station->Deck->X, 120);
  EXPECT_FLOAT_EQ(station->Deck->Y, 290.5);
  const float places[4][2] = {{137, 123}, {75, 5}, {161, 61}, {-3, 20}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(station->Guns[i]->X, 100 + places[i][0]);
    EXPECT_FLOAT_EQ(station->Guns[i]->Y, 300.5f + places[i][1]);
  }
  station->SetY(350);
  station->DoMove(1);
  EXPECT_FALSE(Player->StationOnField);
  EXPECT_TRUE(Player->SpeedingUp);

  auto* mega = new TMegaStation(&Engine(), 550, 3, 2, 0, 300);
  mega->DoMove(1);
  EXPECT_FLOAT_EQ(mega->Deck->X, 400);
  EXPECT_FLOAT_EQ(mega->Guns[0]->X, 300 + 130 - 50);  // the third look's sockets sit further left
  EXPECT_FLOAT_EQ(mega->Guns[2]->Y, 0.5f + 170);
}

TEST_F(StationTest, TurretsTakeTurnsStartingWithTheSecond) {
  form_->StationFireInterval = 80;
  auto* station = new TStation(&Engine(), 250, 3, 0, 100, 300);
  // Still turrets and a stopped scroll leave the firing order and the interval as the only things
  // that change.
  for (TStationTurret* gun : station->Guns) gun->Swinging = false;
  Player->ScrollSpeed = 0;
  // One move short of the interval of 80, so nothing may have been fired yet.
  for (int frame = 1; frame < 80; ++frame) station->DoMove(1);
  EXPECT_EQ(CountLive<TFortPula>(), 0);
  const std::int32_t order[] = {1, 2, 3, 0, 1};
  for (std::int32_t gun : order) {
    Clear<TFortPula>();
    for (int frame = 0; frame < 80 && CountLive<TFortPula>() == 0; ++frame) station->DoMove(1);
    const auto bullets = Live<TFortPula>();
    ASSERT_EQ(bullets.size(), 1u);
    TStationTurret* turret = station->Guns[std::size_t(gun)];
    // The heading is the turret's angle negated, and since Y grows downwards the sine is
    // subtracted. The bullet starts 30 from the point X + 11, Y - 5: at an angle of 90 the heading
    // is -90 and it appears at X + 11, Y + 25.
    const double heading = -double(turret->Angle);
    EXPECT_EQ(bullets[0]->Heading, heading);
    EXPECT_NEAR(bullets[0]->X, turret->X + 11 + 30 * std::cos(heading * std::acos(-1.0) / 180), 1e-3);
    EXPECT_NEAR(bullets[0]->Y, turret->Y - 5 - 30 * std::sin(heading * std::acos(-1.0) / 180), 1e-3);
  }
}

TEST_F(StationTest, TurretSweepsAndAStepOfZeroStandsStill) {
  auto* station = new TStation(&Engine(), 250, 3, 0, 100, 300);
  TStationTurret* gun = station->Guns[0];
  EXPECT_TRUE(gun->Swinging);
  EXPECT_GE(gun->SwingStep, 0.0);
  EXPECT_LE(gun->SwingStep, 0.4);
  gun->SwingStep = 0.3;
  // Both start outside the sweep of 0 to 180, so the first angle replaces them. At 0.3 a move,
  // 3000 moves cover 900 degrees, several full sweeps, and each end must be reached to within
  // about one step.
  float low = 200, high = -1;
  for (int i = 0; i < 3000; ++i) {
    gun->DoMove(1);
    low = std::min(low, gun->Angle);
    high = std::max(high, gun->Angle);
  }
  EXPECT_LT(low, 0.31f);
  EXPECT_GT(high, 179.69f);
  gun->SwingStep = 0;
  const float angle = gun->Angle;
  gun->DoMove(1);
  EXPECT_EQ(gun->Angle, angle);
  auto* still = new TStation(&Engine(), 250, 2, 0, 100, 300);  // gun mode 2: no swinging
  EXPECT_FALSE(still->Guns[3]->Swinging);
}

TEST_F(StationTest, CrashingIntoADeckCostsThirtyOncePerStation) {
  auto* station = new TStation(&Engine(), 250, 3, 0, 300, 300);
  station->Deck->DoCollision(Player, 5, 5);
  EXPECT_EQ(Player->Health, 70);
  EXPECT_TRUE(PlayerBlinking);
  // Cleared so that the second crash is refused by the station's own once-only rule and not by the
  // blinking.
  PlayerBlinking = false;
  station->Deck->DoCollision(Player, 5, 5);
  EXPECT_EQ(Player->Health, 70);
  auto* mega = new TMegaStation(&Engine(), 550, 3, 0, 300, 100);
  // A crash while the player blinks costs nothing and does not use up the station's one crash: the
  // next still takes 30, from 70 to 40.
  PlayerBlinking = true;
  mega->Deck->DoCollision(Player, 5, 5);
  EXPECT_EQ(Player->Health, 70);
  PlayerBlinking = false;
  mega->Deck->DoCollision(Player, 5, 5);
  EXPECT_EQ(Player->Health, 40);
}

TEST_F(StationTest, ADeckAtTheWallRemovesItsStationWithoutPoints) {
  auto* station = new TStation(&Engine(), 250, 3, 0, 800, 300);
  // Unlike a fall, this leaves no wreck: the station and its parts are marked Deaded at once and
  // Score stays at 0.
  station->Deck->DoCollision(LastWall, 0, 0);
  EXPECT_TRUE(station->Deaded);
  for (TStationTurret* gun : station->Guns) EXPECT_TRUE(gun->Deaded);
  auto* mega = new TMegaStation(&Engine(), 550, 3, 0, 800, 300);
  mega->Deck->DoCollision(LastWall, 0, 0);
  EXPECT_TRUE(mega->Deaded);
  EXPECT_TRUE(mega->Deck->Deaded);
  EXPECT_EQ(Player->StationsSpawned, 1);
  EXPECT_EQ(Score, 0);
}

}  // namespace
}  // namespace quenrax::test
