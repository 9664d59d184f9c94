/*
 * Drives enemy ships frame by frame and checks where they go, what kills them and what they fire.
 * Each test fills wave slot 0, builds a ship from it through MakeShip and then steps it. The
 * movement tests call Step, while the tests of the stage's end and the firing interval go through
 * DoMove. Hits are delivered by calling DoCollision or Damage directly, so sprites need not really
 * touch. Score, WeaponKind, PlayerBlinking and RandSeed are globals shared with the game code, and
 * the series' LiveShips must drop once for each ship lost.
 */
#include <cmath>

#include "EnemyFixture.h"
#include "game/effects/Explosion.h"
#include "game/enemies/EnemySeries.h"
#include "game/enemies/EnemyShip.h"
#include "game/enemies/Island.h"
#include "game/player/PlayerShots.h"

namespace quenrax::test {
namespace {

class EnemyShipTest : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    series_ = new TEnemySeries(&Engine());
    form_->Series = series_;
  }

  // A kind-0 ship (56 x 48) centred on (400, -100), so its corner starts at (372, -124).
  TEnemyShip* MakeShip(std::int32_t pattern, const TWaveSlot& slot, double rowLead = 0, std::int32_t kind = 0) {
    // The slot is filled before the ship is built from it. LiveShips is raised by hand because no
    // series launches this ship, yet its death will lower the count.
    form_->WaveSlots[0] = slot;
    series_->LiveShips += 1;
    return new TEnemyShip(&Engine(), 400, -100, kind, 0, pattern, 0, rowLead);
  }

  static void Steps(TEnemyShip* ship, int frames) {
    for (int i = 0; i < frames; ++i) ship->Step();
  }

  TEnemySeries* series_ = nullptr;
};

// ---- Movement patterns --------------------------------------------------------------------

TEST_F(EnemyShipTest, StraightAddsBothSpeeds) {
  TEnemyShip* ship = MakeShip(Straight, {0.5, 1.0, 400, 300, 0, false});
  EXPECT_EQ(ship->X, 372);
  EXPECT_EQ(ship->Y, -124);
  // 100 frames at 0.5 and 1.0 move the ship by 50 and 100 pixels.
  Steps(ship, 100);
  EXPECT_FLOAT_EQ(ship->X, 422);
  EXPECT_FLOAT_EQ(ship->Y, -24);
}

// Sideways movement waits until Y is above 0, which takes 125 frames from -124. The first 180
// degrees carry the ship 229.18 pixels to the right and the second 180 bring it back. Y keeps
// falling throughout: -124 + 485 = 361.
TEST_F(EnemyShipTest, WeaveStartsOnScreenAndTakes360Frames) {
  TEnemyShip* ship = MakeShip(Weave, {0, 1.0, 400, 300, 2.0, true});
  Steps(ship, 125);  // Y reaches 0 without counting
  EXPECT_EQ(ship->Tick, 0);
  EXPECT_EQ(ship->X, 372);
  Steps(ship, 180);  // 2 * sum of sin(1..180 degrees) = 2 * cot(0.5 degrees)
  EXPECT_EQ(ship->Tick, 180);
  EXPECT_NEAR(ship->X, 601.1773, 0.05);
  Steps(ship, 180);
  EXPECT_NEAR(ship->X, 372, 0.05);
  EXPECT_FLOAT_EQ(ship->Y, 361);
}

TEST_F(EnemyShipTest, SwerveFadesAfterTheTurnLine) {
  // A Param of pi makes the first sideways step exactly one pixel. The whole swerve then adds up
  // to about 100 * atan(3) + 0.55 = 125.45 pixels, hence 497.45.
  TEnemyShip* ship = MakeShip(Swerve, {0, 1.0, 400, 0, std::acos(-1.0), true});
  Steps(ship, 124);
  EXPECT_EQ(ship->X, 372);
  Steps(ship, 1);  // below the line after the move, Tick still 0: a full pixel
  EXPECT_FLOAT_EQ(ship->X, 373);
  Steps(ship, 300);  // 1 / ((t/100)^2 + 1) for t = 0..300
  EXPECT_NEAR(ship->X, 497.4545, 0.05);
}

// The ship reaches Y 1 on frame 125 and is triggered on the next one, which already climbs. From
// then on it drifts left by 0.2 a frame: 175 frames up to frame 300 make 35 pixels, so X ends at
// 337.
TEST_F(EnemyShipTest, LoopBackClimbsThenDives) {
  TEnemyShip* ship = MakeShip(LoopBack, {0, 1.0, 400, 0, 1.0, false});
  Steps(ship, 126);
  EXPECT_TRUE(ship->Triggered);
  EXPECT_NEAR(ship->Y, 0.663333, 1e-4);
  EXPECT_NEAR(ship->X, 371.8, 1e-4);
  Steps(ship, 1);
  EXPECT_NEAR(ship->Y, 0.340066, 1e-4);
  Steps(ship, 73);
  EXPECT_NEAR(ship->Y, 12.889058, 0.01);
  Steps(ship, 100);
  EXPECT_NEAR(ship->Y, 145.507942, 0.05);
  EXPECT_NEAR(ship->X, 337.0, 0.01);
}

// While hovering, Param adds up the distance swept: 100 frames at 0.5 make 50, which is the slot's
// Range. Reaching it ends the hover, and the next five frames move one pixel down and one sideways
// each.
TEST_F(EnemyShipTest, HoverSweepHoldsItsHeightUntilTheSweepLimit) {
  TEnemyShip* ship = MakeShip(HoverSweep, {0.5, 1.0, 50, 0, 0, true});
  Steps(ship, 225);  // triggered from frame 126: 100 frames at Y 1
  EXPECT_FLOAT_EQ(ship->Y, 1);
  EXPECT_FLOAT_EQ(ship->X, 422);
  EXPECT_DOUBLE_EQ(ship->Param, 50);
  Steps(ship, 5);  // past the limit: down again, sideways at double speed
  EXPECT_FLOAT_EQ(ship->Y, 6);
  EXPECT_FLOAT_EQ(ship->X, 427);
}

// The stop line is TurnY plus the row lead, 0 + 50, and the ship first passes it at Y 51 on frame
// 175. The stop takes hold on the following frame, so 25 frames of patrol give 372 - 25 = 347.
TEST_F(EnemyShipTest, StopAndPatrolStopsBelowTheLinePlusRowLeadAndTurnsAtTheEdge) {
  TEnemyShip* ship = MakeShip(StopAndPatrol, {1.0, 1.0, 400, 0, 0, false}, 50);
  Steps(ship, 175);
  EXPECT_FALSE(ship->Triggered);
  EXPECT_FLOAT_EQ(ship->Y, 51);
  Steps(ship, 25);
  EXPECT_EQ(ship->SpeedY, 0);
  EXPECT_FLOAT_EQ(ship->Y, 51);
  EXPECT_FLOAT_EQ(ship->X, 347);
  Steps(ship, 298);  // X reaches 49 on frame 498 and turns
  EXPECT_FLOAT_EQ(ship->X, 49);
  EXPECT_TRUE(ship->MovingRight);
  Steps(ship, 2);
  EXPECT_FLOAT_EQ(ship->X, 51);
}

TEST_F(EnemyShipTest, SwitcherBecomingHoverSweepWithoutDriftHoversForGood) {
  TEnemyShip* ship = MakeShip(Switcher, {0, 1.0, 400, 0, 0, true});
  Steps(ship, 124);
  EXPECT_EQ(ship->Pattern, Switcher);
  // The seed is picked so that a draw out of five gives 3, and the new pattern is one more than
  // the draw. Param starts between 200 and 399, below the Range of 400, and grows by SpeedX. With
  // SpeedX at 0 it never gets there.
  RandSeed = SeedFor(3, 5);  // new pattern 4
  Steps(ship, 1);
  ASSERT_EQ(ship->Pattern, HoverSweep);
  EXPECT_GE(ship->Param, 200);
  EXPECT_LT(ship->Param, 400);
  Steps(ship, 1000);
  EXPECT_FLOAT_EQ(ship->Y, 1);
  EXPECT_FLOAT_EQ(ship->X, 372);
}

// Frame 125 is the first with Y above 0, when the switch happens. Param is redrawn to suit the new
// pattern: below 2 for patterns 1 to 3, and at least 200 for patterns 4 and 5.
TEST_F(EnemyShipTest, SwitcherPicksOneOfTheFirstFivePatterns) {
  for (int i = 0; i < 20; ++i) {
    TEnemyShip* ship = MakeShip(Switcher, {0, 1.0, 400, 0, 0, true});
    Steps(ship, 125);
    EXPECT_GE(ship->Pattern, 1);
    EXPECT_LE(ship->Pattern, 5);
    if (ship->Pattern < 4) EXPECT_LT(ship->Param, 2.0);
    else EXPECT_GE(ship->Param, 200);
  }
}

TEST_F(EnemyShipTest, WandererWalksFromTheFirstFrameAndRenewsItsClock) {
  TEnemyShip* ship = MakeShip(Wanderer, {0, 1.0, 400, 0, 0.5, true});
  // A long Tick keeps the chosen direction for the whole stretch. Direction 0 is to the right, so
  // 200 frames at 0.5 make 100 pixels, including those before the ship stops.
  ship->Tick = 1000;
  ship->WalkDir = 0;
  Steps(ship, 200);  // stopped at Y 1 on frame 125
  EXPECT_FLOAT_EQ(ship->Y, 1);
  EXPECT_FLOAT_EQ(ship->X, 472);
  ship->Tick = 10;
  ship->WalkStep = 1;
  Steps(ship, 9);
  EXPECT_EQ(ship->WalkStep, 1);
  EXPECT_GE(ship->Tick, 1);
  EXPECT_LE(ship->Tick, 100);
  EXPECT_LE(ship->WalkDir, 1);
}

TEST_F(EnemyShipTest, HunterStopsAtItsLineAndFollowsThePlayersCentre) {
  // The player's centre is 350 + 60 = 410; the ship's starts at 400.
  TEnemyShip* ship = MakeShip(Hunter, {1.0, 1.0, 400, 0, 0, true});
  // Y passes the line on frame 125, so five frames of pursuit take X from 372 to 377. The centres
  // meet at 410, which is X 382, and the ship then holds still until the player moves.
  Steps(ship, 130);
  EXPECT_FLOAT_EQ(ship->Y, 1);
  EXPECT_FLOAT_EQ(ship->X, 377);
  Steps(ship, 70);
  EXPECT_FLOAT_EQ(ship->X, 382);  // centred, then still
  Player->SetX(100);
  Steps(ship, 10);
  EXPECT_FLOAT_EQ(ship->X, 372);
}

// The band starts at TurnY 100 and is Range 50 high. At 0.75 a frame the ship stands at 99.5 after
// 298 frames and has not walked yet. The frame that crosses the line already walks, so 102 frames
// at 0.5 give 51 pixels.
TEST_F(EnemyShipTest, RoamerWalksOnlyInsideItsBand) {
  TEnemyShip* ship = MakeShip(Roamer, {0, 0.75, 50, 100, 0.5, true});
  ship->Tick = 1000;
  ship->WalkDir = 0;
  Steps(ship, 298);
  EXPECT_FLOAT_EQ(ship->Y, 99.5);
  EXPECT_FLOAT_EQ(ship->X, 372);
  Steps(ship, 102);
  EXPECT_FLOAT_EQ(ship->Y, 100.25);
  EXPECT_FLOAT_EQ(ship->X, 423);
  ship->WalkDir = 2;  // down to the band's bottom, then held there
  Steps(ship, 200);
  EXPECT_NEAR(ship->Y, 150.25, 0.76);
}

TEST_F(EnemyShipTest, DodgerDriftIsNeverSnappedToZero) {
  TEnemyShip* ship = MakeShip(Dodger, {0, 1.0, 400, 0, 0, true});
  ASSERT_NE(ship->ScanArea, nullptr);
  Steps(ship, 200);
  EXPECT_FLOAT_EQ(ship->Y, 1);
  EXPECT_FLOAT_EQ(ship->X, 372);
  // The sensor is centred on the ship's place at the start of the frame.
  EXPECT_FLOAT_EQ(ship->ScanArea->X, 372 + 28 - 80);
  // A signal sets the dodge speed to 2 and the same frame takes off 0.2, leaving 1.8. Since 0.2
  // has no exact binary form, ten steps end a hair away from zero and the next frame overshoots to
  // -0.2. The speed then flips between the two, which costs one pixel in ten frames. Snapping it
  // to zero would leave X at 381.
  ship->ScanArea->DodgeSignal = 1;
  Steps(ship, 1);
  EXPECT_EQ(ship->ScanArea->DodgeSignal, 0);
  EXPECT_NEAR(ship->DodgeSpeed, 1.8, 1e-12);
  Steps(ship, 9);
  EXPECT_NE(ship->DodgeSpeed, 0.0);
  EXPECT_NEAR(ship->DodgeSpeed, 0.0, 1e-12);
  EXPECT_NEAR(ship->X, 381, 1e-3);  // 1.8 + 1.6 + ... + 0.2
  Steps(ship, 1);
  EXPECT_NEAR(ship->DodgeSpeed, -0.2, 1e-12);
  Steps(ship, 9);  // across 0 and back, five times -0.2
  EXPECT_NEAR(ship->X, 380, 1e-3);
  ship->ScanArea->DodgeSignal = -1;
  Steps(ship, 1);
  EXPECT_NEAR(ship->DodgeSpeed, -1.8, 1e-12);
}

// The band runs from 0 to 20, but a turn comes only after the edge is passed. The ship gets down
// to 22 on frame 146 before its speed is reversed, and 22 frames later it turns again at 0.
TEST_F(EnemyShipTest, BouncingDodgerBouncesInItsBand) {
  TEnemyShip* ship = MakeShip(BouncingDodger, {0, 1.0, 20, 0, 0, true});
  Steps(ship, 146);
  EXPECT_FLOAT_EQ(ship->Y, 22);
  EXPECT_LT(ship->SpeedY, 0);
  Steps(ship, 22);
  EXPECT_FLOAT_EQ(ship->Y, 0);
  EXPECT_GT(ship->SpeedY, 0);
  Steps(ship, 2);
  EXPECT_FLOAT_EQ(ship->Y, 2);
}

TEST_F(EnemyShipTest, DodgingRoamerDodgesHarder) {
  TEnemyShip* ship = MakeShip(DodgingRoamer, {0, 0.75, 50, 100, 0.5, true});
  ship->Tick = 1000;
  ship->WalkDir = 0;
  Steps(ship, 400);
  EXPECT_FLOAT_EQ(ship->X, 423);
  // This pattern's dodge starts from 2.4 instead of the Dodger's 2, so it takes twelve frames to
  // fade. The walk goes on meanwhile, and both movements add up in X.
  ship->ScanArea->DodgeSignal = -1;
  Steps(ship, 1);
  EXPECT_NEAR(ship->DodgeSpeed, -2.2, 1e-12);
  EXPECT_NEAR(ship->X, 423 + 0.5 - 2.2, 1e-3);
  Steps(ship, 11);  // twelve frames from 2.4
  EXPECT_NE(ship->DodgeSpeed, 0.0);
  EXPECT_NEAR(ship->DodgeSpeed, 0.0, 1e-12);
}

// Once the distance equals the stage length the pattern no longer steers: the ship sinks by one
// pixel a frame and follows the side scroll. Leaving at the bottom must still lower LiveShips,
// though it brings neither points nor an explosion.
TEST_F(EnemyShipTest, AfterTheStageEveryShipSinksAndLeavesWithoutPoints) {
  TEnemyShip* ship = MakeShip(Hunter, {1.0, 1.0, 400, 0, 0, true});
  Player->StageDistance = Player->StageLength;
  Player->SideScroll = -2;
  ship->DoMove(1);
  EXPECT_FLOAT_EQ(ship->Y, -123);
  EXPECT_FLOAT_EQ(ship->X, 370);
  ship->SetY(600);
  ship->DoMove(1);
  EXPECT_TRUE(ship->Deaded);
  EXPECT_EQ(series_->LiveShips, 0);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(CountLive<TExplosion>(), 0);
}

// ---- Damage ---------------------------------------------------------------------------------

TEST_F(EnemyShipTest, ShotsToKillByKindAndWeapon) {
  struct TCase {
    std::int32_t Kind, Weapon, Shots;
  };
  const TCase cases[] = {{0, -1, 1}, {0, 2, 1}, {1, -1, 3}, {1, 0, 3}, {1, 1, 2}, {1, 2, 2},
                         {2, -1, 5}, {2, 1, 3}, {2, 2, 3}, {3, -1, 6}, {3, 1, 4}, {3, 2, 3}};
  auto* shot = new TPlayerPula(&Engine(), 0, 0, 1, 0);
  for (const TCase& c : cases) {
    Score = 0;
    WeaponKind = c.Weapon;
    TEnemyShip* ship = MakeShip(Straight, {0, 1, 400, 300, 0, false}, 0, c.Kind);
    // The cap of ten shots ends the loop even if a ship does not die. One shot sprite serves for
    // all hits because DoCollision is called by hand.
    ship->SetY(100);
    int shots = 0;
    while (!ship->Deaded && shots < 10) {
      EXPECT_EQ(Score, 0);  // only the killing shot scores
      ship->DoCollision(shot, 0, 0);
      ++shots;
    }
    EXPECT_EQ(shots, c.Shots) << "kind " << c.Kind << " weapon " << c.Weapon;
    EXPECT_EQ(Score, EnemyKinds[std::size_t(c.Kind)].ScoreValue);
  }
  EXPECT_EQ(series_->LiveShips, 0);
}

TEST_F(EnemyShipTest, RammingCostsThirtyAndPaysDouble) {
  TEnemyShip* ship = MakeShip(Straight, {0, 1, 400, 300, 0, false}, 0, 3);
  // The ship is moved onto the screen because no explosion appears above it, as the shield test
  // shows. A kind-3 ship is worth 200, doubled here to 400.
  ship->SetX(300);
  ship->SetY(300);
  ship->DoCollision(Player, 10, 20);
  EXPECT_EQ(Player->Health, 70);
  EXPECT_EQ(Score, 400);
  EXPECT_TRUE(ship->Deaded);
  EXPECT_EQ(series_->LiveShips, 0);
  EXPECT_EQ(CountLive<TExplosion>(), 2);  // at the ship's centre and at the contact point

  // A blinking player passes through.
  PlayerBlinking = true;
  TEnemyShip* other = MakeShip(Straight, {0, 1, 400, 300, 0, false});
  other->DoCollision(Player, 0, 0);
  EXPECT_FALSE(other->Deaded);
  EXPECT_EQ(Player->Health, 70);
}

TEST_F(EnemyShipTest, ShieldDestroysForSinglePoints) {
  TEnemyShip* ship = MakeShip(Straight, {0, 1, 400, 300, 0, false}, 0, 1);
  ship->DoCollision(Player->Shield, 0, 0);
  EXPECT_EQ(Score, 100);
  EXPECT_TRUE(ship->Deaded);
  EXPECT_EQ(CountLive<TExplosion>(), 0);  // above the screen: no explosion
}

// Without a guard against repeated damage the count would fall from 2 to -1. The series launches
// its next formation by this count, so each ship may be taken off only once. The sensor has to die
// with its ship.
TEST_F(EnemyShipTest, DamageOfADeadShipCountsOnce) {
  TEnemyShip* ship = MakeShip(Dodger, {0, 1, 400, 300, 0, false});
  MakeShip(Straight, {0, 1, 400, 300, 0, false});
  ASSERT_EQ(series_->LiveShips, 2);
  ship->Damage(100);
  ship->Damage(100);
  ship->Damage(200);
  EXPECT_EQ(series_->LiveShips, 1);
  EXPECT_TRUE(ship->ScanArea->Deaded);
}

TEST_F(EnemyShipTest, SensorSignalsBySideAndOnlyForPixelContacts) {
  TEnemyShip* ship = MakeShip(Dodger, {0, 1, 400, 300, 0, false});
  TScanArea* sensor = ship->ScanArea;
  // The sensor is 160 wide, which puts its centre at 180. A shot at 180 or further left signals 1,
  // a dodge to the right; a shot at 181 signals -1. Contact with the player is ignored.
  sensor->SetX(100);  // centre at 180
  auto* shot = new TPlayerPula(&Engine(), 180, 0, 1, 0);
  sensor->DoCollision(shot, 5, 0);
  EXPECT_EQ(sensor->DodgeSignal, 0);  // box-only contacts report row 0
  sensor->DoCollision(shot, 5, 1);
  EXPECT_EQ(sensor->DodgeSignal, 1);
  shot->SetX(181);
  sensor->DoCollision(shot, 5, 1);
  EXPECT_EQ(sensor->DodgeSignal, -1);
  sensor->DodgeSignal = 0;
  sensor->DoCollision(Player, 5, 5);
  EXPECT_EQ(sensor->DodgeSignal, 0);
}

// ---- Guns ---------------------------------------------------------------------------------

TEST_F(EnemyShipTest, AimedGunPicksItsSectorFromTheOffset) {
  // The sector depends on ship X less player X. Offsets over 100 give sector 3, those from 1 to
  // 100 sector 2, and the left side mirrors this with 1 and 0. A ship right of the player fires to
  // the left, so the heading goes beyond -90 and the bullet starts 25 pixels left of the centre.
  struct TCase {
    double ShipX;
    std::int32_t Sector, BulletKind;
    double Heading, BulletX;
  };
  // Player X 350; the kind-1 ship is 72 wide, so X + W/2 = ship X + 36.
  const TCase cases[] = {
      {451, 3, 1, -120, 451 + 36 - 25}, {450, 2, 0, -105, 450 + 36 - 25}, {351, 2, 0, -105, 351 + 36 - 25},
      {349, 1, 0, -75, 349 + 36 + 25},  {250, 1, 0, -75, 250 + 36 + 25},  {249, 0, 1, -60, 249 + 36 + 25},
  };
  TEnemyShip* ship = MakeShip(Straight, {0, 1, 400, 300, 0, false}, 0, 1);
  ship->SetY(100);
  for (const TCase& c : cases) {
    Clear<TFortPula>();
    ship->SetX(float(c.ShipX));
    ship->Fire();
    EXPECT_EQ(ship->AimSector, c.Sector) << "X " << c.ShipX;
    const auto bullets = Live<TFortPula>();
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(bullets[0]->Kind, c.BulletKind);
    EXPECT_EQ(bullets[0]->Heading, c.Heading);
    EXPECT_FLOAT_EQ(bullets[0]->X, float(c.BulletX));
    EXPECT_FLOAT_EQ(bullets[0]->Y, 100 + 64 - 25);
  }
  // Right above the player's left edge: the sector used last.
  ship->SetX(350);
  ship->Fire();
  EXPECT_EQ(ship->AimSector, 0);
}

// Kinds 0 and 3 fire one bullet per call and change sides each time, the right gun first. Kind 2
// fires three bullets in a single call, 20 degrees apart around straight down.
TEST_F(EnemyShipTest, TwinGunsAlternateAndTheSpreadFiresThree) {
  TEnemyShip* light = MakeShip(Straight, {0, 1, 400, 300, 0, false}, 0, 0);
  light->Fire();
  light->Fire();
  auto bullets = Live<TFortPula>();
  ASSERT_EQ(bullets.size(), 2u);
  // Most recent first among equal depths.
  EXPECT_EQ(bullets[1]->Heading, -85);
  EXPECT_FLOAT_EQ(bullets[1]->X, 372 + 28 + 10);
  EXPECT_EQ(bullets[0]->Heading, -95);
  EXPECT_FLOAT_EQ(bullets[0]->X, 372 + 28 - 20);

  Clear<TFortPula>();
  TEnemyShip* heavy = MakeShip(Straight, {0, 1, 400, 300, 0, false}, 0, 3);
  heavy->Fire();
  heavy->Fire();
  bullets = Live<TFortPula>();
  ASSERT_EQ(bullets.size(), 2u);
  EXPECT_EQ(bullets[1]->Kind, 2);
  EXPECT_EQ(bullets[1]->Heading, -87);
  EXPECT_EQ(bullets[0]->Heading, -93);

  Clear<TFortPula>();
  TEnemyShip* spread = MakeShip(Straight, {0, 1, 400, 300, 0, false}, 0, 2);
  spread->Fire();
  bullets = Live<TFortPula>();
  ASSERT_EQ(bullets.size(), 3u);
  EXPECT_EQ(bullets[2]->Heading, -70);
  EXPECT_EQ(bullets[1]->Heading, -90);
  EXPECT_EQ(bullets[0]->Heading, -110);
  for (TFortPula* b : bullets) EXPECT_EQ(b->Kind, 1);
}

TEST_F(EnemyShipTest, FiresOnlyAfterItsInterval) {
  // Zero speeds and a turn line at 1000 hold the ship at Y 100, so only its firing clock runs.
  TEnemyShip* ship = MakeShip(Hunter, {0, 0, 400, 1000, 0, false});
  ship->SetY(100);
  EXPECT_GE(ship->FireInterval, 480);
  EXPECT_LT(ship->FireInterval, 550);
  for (int i = 0; i < ship->FireInterval; ++i) ship->DoMove(1);
  EXPECT_EQ(CountLive<TFortPula>(), 0);
  // The interval is only the earliest moment for a shot, so up to 200 more frames are allowed. The
  // loop ends with the first bullet, which makes the reset of FireTick visible.
  for (int i = 0; i < 200 && CountLive<TFortPula>() == 0; ++i) ship->DoMove(1);
  EXPECT_EQ(CountLive<TFortPula>(), 1);
  EXPECT_EQ(ship->FireTick, 0);
}

}  // namespace
}  // namespace quenrax::test
