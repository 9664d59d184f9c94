/*
 * Checks the player's ship frame by frame: steering, damage and healing, losing lives, blinking,
 * the shield, scroll speed, the parts that follow the ship, the arrival of stations, and the mouse
 * cursor. Tests put the ship and globals such as Lives, ScreenState, ShieldTime and PlayerBlinking
 * into a state just short of an event, then call Hit, Heal or DoMove and look at the result. Where
 * the health bar is checked, Blood is created before the ship is hit or healed. Random placement
 * is predicted by drawing from RandSeed and restoring it before the move.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "game/effects/Explosion.h"
#include "game/enemies/Station.h"
#include "game/player/Pointer.h"
#include "game/player/PlayerShots.h"
#include "game/player/Prizes.h"

namespace quenrax::test {
namespace {

using PlayerTest = PlayerFixture;

// A steering step from FieldX, the ship's place across the field, and whether the ship itself
// moves on the screen.
struct SteerCase {
  double FieldX;
  bool Right;
  bool ShipMoves;  // otherwise the world scrolls
};

TEST_F(PlayerTest, SteeringScrollsInsideTheBandAndMovesOutside) {
  // The edge at 190 depends on direction. Going right from 190 the world still scrolls, but going
  // left from 190 the ship moves and scrolling starts at 188. The left edge mirrors this: left
  // from -190 scrolls, right from -190 moves the ship.
  const SteerCase cases[] = {
      {190, true, false},  {192, true, true},   {188, true, false},  {-190, true, true},  {-188, true, false},
      {192, false, true},  {190, false, true},  {188, false, false}, {-190, false, false}, {-192, false, true},
  };
  TPlayer* p = MakePlayer(350, 380);
  for (const SteerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "FieldX " << c.FieldX << (c.Right ? " right" : " left"));
    p->SetX(350);
    p->FieldX = c.FieldX;
    // A value that steering never yields, so a leftover would be noticed, also where 0 is
    // expected.
    p->SideScroll = 5;
    if (c.Right) p->SteerRight();
    else p->SteerLeft();
    const double step = c.Right ? 2 : -2;
    EXPECT_EQ(p->FieldX, c.FieldX + step);
    EXPECT_EQ(p->X, c.ShipMoves ? 350 + step : 350);
    // The world shifts against the steering: a step right of 2 gives -2.
    EXPECT_EQ(p->SideScroll, c.ShipMoves ? 0 : -step);
  }
}

TEST_F(PlayerTest, DamageShowsInFivePatternsAndTheHealthBar) {
  struct Case {
    int Health, Pattern, BarWidth;
  };
  // Pairs on both sides of a limit: 80 still shows pattern 0 and 79 shows 1, and likewise at 60/59
  // and 20/19. The widths equal health times 1.03, rounded: 99 gives 101.97, so 102.
  const Case cases[] = {{99, 0, 102}, {80, 0, 82}, {79, 1, 81}, {60, 1, 62}, {59, 2, 61},
                        {50, 2, 52},  {20, 3, 21}, {19, 4, 20}, {1, 4, 1}};
  Blood = new TBlood(&Engine());
  TPlayer* p = MakePlayer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Health);
    // Set back to full so that the hit lands exactly on the wanted health.
    p->Health = 100;
    p->Hit(100 - c.Health);
    EXPECT_EQ(p->Health, c.Health);
    EXPECT_EQ(p->PatternIndex, c.Pattern);
    EXPECT_EQ(Blood->Image->TileWidth, c.BarWidth);
  }
  EXPECT_EQ(BloodWidth(50), 52);  // 51.5: halves go to the even neighbour
  EXPECT_EQ(BloodWidth(100), 103);
}

TEST_F(PlayerTest, HealthRunningOutCostsALifeAndRespawnsBlinking) {
  Blood = new TBlood(&Engine());
  TPlayer* p = MakePlayer(500, 200);
  p->FieldX = 40;
  // The hit takes exactly what is left, so health of 0 already costs the life.
  p->Health = 30;
  p->Hit(30);
  EXPECT_EQ(Lives, 2);
  EXPECT_EQ(p->Health, 100);
  EXPECT_EQ(p->PatternIndex, 0);
  EXPECT_EQ(p->X, 350);
  EXPECT_EQ(p->Y, 380);
  // The ship is put back 150 to the left, and FieldX drops by the same amount to -110, so the
  // place in the field stays in step with the screen.
  EXPECT_EQ(p->FieldX, 40 - (500 - 350));
  EXPECT_EQ(Blood->Image->TileWidth, 103);
  EXPECT_TRUE(PlayerBlinking);
  EXPECT_EQ(p->BlinkTick, 1);
  EXPECT_NE(ScreenState, ssGameOver);
}

TEST_F(PlayerTest, LosingTheLastLifeEntersGameOverFromTheHit) {
  Blood = new TBlood(&Engine());
  TPlayer* p = MakePlayer();
  ScreenState = ssPlay;
  Lives = 1;
  p->Health = 10;
  // Two more than the health left; the surplus has no further effect and Lives ends at 0.
  p->Hit(12);
  EXPECT_EQ(Lives, 0);
  EXPECT_EQ(ScreenState, ssGameOver);
  EXPECT_TRUE(NameEntryActive);
}

TEST_F(PlayerTest, StageEndsOnceItsLengthPlusTenIsFlown) {
  Blood = new TBlood(&Engine());
  TPlayer* p = MakePlayer();
  ScreenState = ssPlay;
  p->StageLength = 50;
  // The stage ends at 50 + 10 = 60, and one frame of flight covers the missing 0.005.
  p->StageDistance = 59.995;
  p->DoMove(1);
  EXPECT_EQ(ScreenState, ssStageComplete);
}

TEST_F(PlayerTest, BlinkLasts299FramesTogglingEvery15) {
  TPlayer* p = MakePlayer();
  PlayerBlinking = true;
  p->BlinkTick = 1;
  for (int frame = 1; frame <= 299; ++frame) {
    p->DoMove(1);
    // Frames 1 to 14 are visible, 15 to 29 hidden, and so on. Frame 299 falls in a hidden stretch
    // (299 / 15 = 19, odd), so the end of blinking has to switch ship and gun back on.
    const bool expected = frame == 299 || (frame / 15) % 2 == 0;
    ASSERT_EQ(p->Visible, expected) << "frame " << frame;
    ASSERT_EQ(p->Gun->Visible, expected) << "frame " << frame;
    ASSERT_EQ(PlayerBlinking, frame < 299) << "frame " << frame;
  }
}

TEST_F(PlayerTest, HealCapsAt100) {
  Blood = new TBlood(&Engine());
  TPlayer* p = MakePlayer();
  // Health is written directly, which updates neither the pattern nor the bar; Heal must derive
  // both from the new total. Here 85 + 30 is cut to 100, and below 30 + 30 = 60 gives pattern 1.
  p->Health = 85;
  p->SetPatternIndex(0);
  p->Heal(30);
  EXPECT_EQ(p->Health, 100);
  EXPECT_EQ(p->PatternIndex, 0);
  EXPECT_EQ(Blood->Image->TileWidth, 103);
  p->Health = 30;
  p->Heal(30);
  EXPECT_EQ(p->Health, 60);
  EXPECT_EQ(p->PatternIndex, 1);
  EXPECT_EQ(Blood->Image->TileWidth, 62);
}

TEST_F(PlayerTest, ShieldBlinksInItsLastTenUnitsAndEnds) {
  TPlayer* p = MakePlayer();
  ShieldActive = true;
  // With the shield up, the shield takes the collisions in place of the ship. The flags are set by
  // hand because no prize was picked up.
  p->Collide = false;
  p->Shield->Collide = true;
  struct Case {
    double Before;
    bool VisibleBefore, VisibleAfter;
  };
  // A frame takes 0.1 off the time. Arriving at 9, 7, 5 or 3 flips visibility; arriving at 1 or at
  // 50 leaves it alone, which is tried from both states.
  const Case cases[] = {{9.1, true, false}, {7.1, false, true}, {5.1, true, false},
                        {3.1, false, true}, {1.1, true, true},  {1.1, false, false}, {50.1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Before);
    ShieldTime = c.Before;
    p->Shield->Visible = c.VisibleBefore;
    p->DoMove(1);
    EXPECT_EQ(p->Shield->Visible, c.VisibleAfter);
    EXPECT_TRUE(ShieldActive);
  }
  ShieldTime = 0.1;
  p->Shield->Visible = true;
  p->DoMove(1);
  EXPECT_FALSE(ShieldActive);
  // Exactly 0, so no rounding rest is carried into the next shield.
  EXPECT_EQ(ShieldTime, 0);
  EXPECT_TRUE(p->Collide);
  EXPECT_FALSE(p->Shield->Collide);
  EXPECT_FALSE(p->Shield->Visible);
}

TEST_F(PlayerTest, ScrollSlowsForAStationAndRecovers) {
  TPlayer* p = MakePlayer();
  p->StationOnField = true;
  for (int i = 0; i < 600; ++i) p->DoMove(1);
  // The speed settles at the first step that reaches 0.5, so it may end slightly below, by less
  // than one thousandth.
  EXPECT_LE(p->ScrollSpeed, 0.5);
  EXPECT_GT(p->ScrollSpeed, 0.499);
  p->StationOnField = false;
  p->SpeedingUp = true;
  for (int i = 0; i < 600 && p->SpeedingUp; ++i) p->DoMove(1);
  // The flag clears itself once the speed is back at 1; the loop bound only guards against it
  // never doing so.
  EXPECT_FALSE(p->SpeedingUp);
  EXPECT_GE(p->ScrollSpeed, 1.0);
  EXPECT_LT(p->ScrollSpeed, 1.002);
}

TEST_F(PlayerTest, CompanionsFollowTheShip) {
  TPlayer* p = MakePlayer(300, 200);
  p->SetY(400);  // far from the bottom: no drift below 570
  Engine().Move(1);
  // The ship sinks 0.07 per frame while it is above 570.
  EXPECT_FLOAT_EQ(p->Y, 400.07f);
  EXPECT_EQ(p->Gun->X, 298);
  // Equal to the Y after this frame's drift, so the gun does not lag one frame behind.
  EXPECT_EQ(p->Gun->Y, p->Y);
  // With a 120 by 100 ship the trail sits at (X + 44, Y + 90).
  p->Trail->DoMove(1);
  EXPECT_EQ(p->Trail->X, 344);
  EXPECT_EQ(p->Trail->Y, p->Y + 90);
  p->Shield->DoMove(1);
  EXPECT_EQ(p->Shield->X, 296);
  EXPECT_EQ(p->Shield->Y, p->Y - 15);
}

TEST_F(PlayerTest, StationComesAtItsDistanceDuringPlay) {
  TPlayer* p = MakePlayer();
  ScreenState = ssPlay;
  p->StationCount = 2;
  p->StageDistance = 29.995;
  // Draws the number in advance and restores the seed, so DoMove gets the same one. This holds
  // only while the station's place is the first draw made in that frame.
  const std::uint32_t seed = RandSeed;
  const int x = Random(600);
  RandSeed = seed;
  p->DoMove(1);
  ASSERT_NE(Station, nullptr);
  EXPECT_EQ(Station->X, float(x + 50));
  EXPECT_EQ(Station->Y, -500);
  EXPECT_EQ(Station->HitPoints, 250);
  EXPECT_TRUE(p->StationOnField);
  EXPECT_EQ(p->StationsSpawned, 1);
  EXPECT_EQ(p->NextStationAt, 60);

  // While a station is on the field the next one waits, and its window passes.
  TStation* first = Station;
  // Crossing 60 brings no second station and leaves NextStationAt where it was.
  p->StageDistance = 59.995;
  p->DoMove(1);
  EXPECT_EQ(Station, first);
  EXPECT_EQ(p->NextStationAt, 60);
}

TEST_F(PlayerTest, NoStationOutsidePlayButTheMegaStationAlwaysComes) {
  TPlayer* p = MakePlayer();
  // The ordinary station depends on the play screen; the same state is kept below, where the
  // mega-station still appears at its distance of 40.
  ScreenState = ssStageIntro;
  p->StationCount = 1;
  p->StageDistance = 29.995;
  p->DoMove(1);
  EXPECT_EQ(Station, nullptr);

  p->MegaStationDue = true;
  p->MegaStationAt = 40;
  p->StageDistance = 39.995;
  const std::uint32_t seed = RandSeed;
  const int x = Random(600);
  RandSeed = seed;
  p->DoMove(1);
  ASSERT_NE(MegaStation, nullptr);
  EXPECT_EQ(MegaStation->X, float(x + 50));
  EXPECT_EQ(MegaStation->HitPoints, 550);
  EXPECT_TRUE(p->StationOnField);
}

TEST_F(PlayerTest, CursorFollowsThePointerExactlyInFullScreenToo) {
  SetPointerPosition(120, 80);
  auto* cursor = new TCursor(&Engine());
  EXPECT_EQ(cursor->X, 120);
  EXPECT_EQ(cursor->Y, 80);
  EXPECT_EQ(cursor->Z, 500);
  SetPointerPosition(200, 150);
  // Neither this flag nor full screen may shift the cursor from the pointer.
  form_->CursorOffset = true;
  form_->OrlixScreen1->FullScreen = true;
  cursor->DoMove(1);
  EXPECT_EQ(cursor->X, 200);
  EXPECT_EQ(cursor->Y, 150);
  form_->OrlixScreen1->FullScreen = false;
  cursor->DoMove(1);
  EXPECT_EQ(cursor->Y, 150);
  // Five patterns, the next every 10 frames.
  for (int i = 0; i < 48; ++i) cursor->DoMove(1);
  // With the two moves above that makes 50, one full round of five patterns.
  EXPECT_EQ(cursor->PatternIndex, 0);
  // The pointer position outlives the form, so it is put back for later tests.
  SetPointerPosition(0, 0);
}

}  // namespace
}  // namespace quenrax::test
