/*
 * Builds explosions, scenery and menu effects on the fixture's engine, steps them with DoMove or a
 * whole Engine().Move, and checks where they end up, how long they live and how they replace
 * themselves. Drift comes from the player's SideScroll and ScrollSpeed, so tests of it make a
 * player first. Where a result is random, the test saves RandSeed, makes the expected draws
 * itself, restores the seed and then moves the object. Those draws must stay in the same order and
 * with the same ranges as in the effect's own code.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "game/effects/Explosion.h"
#include "game/effects/Scenery.h"

namespace quenrax::test {
namespace {

using EffectsTest = PlayerFixture;

// Frames until the explosion marks itself dead.
int Lifetime(TExplosion& e) {
  int frames = 0;
  // The limit ends the loop for an explosion that does not die; it then returns 1000 and fails the
  // comparison.
  while (!e.Deaded && frames < 1000) {
    e.DoMove(1);
    ++frames;
  }
  return frames;
}

TEST_F(EffectsTest, ExplosionsLiveTheirPatterns) {
  struct Case {
    int Kind, Frames;
  };
  const Case cases[] = {{0, 60}, {1, 60}, {2, 54}, {7, 60}, {8, 6}, {9, 6}, {20, 6}};
  for (const Case& c : cases) {
    auto* e = new TExplosion(&Engine(), c.Kind, 400, 300);
    EXPECT_EQ(Lifetime(*e), c.Frames) << "kind " << c.Kind;
  }
}

TEST_F(EffectsTest, ExplosionIsCentredAndDriftsWithTheWorld) {
  TPlayer* p = MakePlayer();
  SpawnExplosion(&Engine(), 0, 400, 300);
  TExplosion* e = FindLast<TExplosion>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Name, "exploid");
  // The given point is the centre: 400 - 48 = 352 and 300 - 48 = 252.
  EXPECT_EQ(e->X, 352);
  EXPECT_EQ(e->Y, 252);
  EXPECT_EQ(e->Z, 130);
  EXPECT_FALSE(e->Collide);
  p->SideScroll = -2;
  e->DoMove(1);
  EXPECT_EQ(e->X, 350);
  EXPECT_EQ(e->Y, 252);
}

TEST_F(EffectsTest, NothingSpawnedOnOrOutsideTheScreenEdge) {
  struct Case {
    double X, Y;
    bool Made;
  };
  // The edges themselves count as outside: x must lie strictly between 0 and 800 and y strictly
  // between 0 and 600, so 799.5 still spawns.
  const Case cases[] = {{0, 300, false},  {400, 600, false}, {800, 300, false}, {400, 0, false},
                        {-5, 300, false}, {400, 650, false}, {1, 1, true},      {799.5, 599.5, true}};
  for (const Case& c : cases) {
    // Explosions from earlier rows are still alive, so only the difference in count says what this
    // row made.
    const int before = CountLive<TExplosion>();
    SpawnExplosion(&Engine(), 0, c.X, c.Y);
    EXPECT_EQ(CountLive<TExplosion>() - before, c.Made ? 1 : 0) << c.X << ", " << c.Y;
  }
}

TEST_F(EffectsTest, HealthBarIsDrawnUnderItsBack) {
  Blood = new TBlood(&Engine());
  ASSERT_NE(Blood->Back, nullptr);
  int bar = -1, back = -1;
  for (int i = 0; i < Engine().Count(); ++i) {
    if (Engine().Items(i) == Blood) bar = i;
    if (Engine().Items(i) == Blood->Back) back = i;
  }
  EXPECT_LT(bar, back);
  EXPECT_EQ(Blood->X, 682);
  EXPECT_EQ(Blood->Y, 571);
  EXPECT_EQ(Blood->Back->X, 681);
  EXPECT_EQ(Blood->Back->Y, 570);
  EXPECT_EQ(Blood->Back->Name, "blood");
}

TEST_F(EffectsTest, SeaTilesWrapAsAStrip) {
  TPlayer* p = MakePlayer();
  p->ScrollSpeed = 1.0;
  p->SideScroll = 2;
  struct Case {
    int Kind;
    float StartY, EndY, EndX;
  };
  // A tile wraps only once it is past 600. Kind 0 from 599 stops at exactly 600 and stays; from
  // 599.5 it reaches 600.5 and goes up by 1797 to -1196.5. Kind 2 falls 2.5 a step, so its limit
  // shows between 597.5 and 598. With SideScroll 2 the kinds shift by 1, 1.2 and 2.
  const Case cases[] = {
      {0, 599, 600, -208},          {0, 599.5f, -1196.5f, -208}, {1, 100, 101, -207.8f},
      {2, 597.5f, 600, -207},       {2, 598, -1196.5f, -207},
  };
  for (const Case& c : cases) {
    auto* tile = new TMore(&Engine(), -209, c.StartY, c.Kind);
    tile->DoMove(1);
    EXPECT_FLOAT_EQ(tile->Y, c.EndY) << c.Kind << " from " << c.StartY;
    EXPECT_FLOAT_EQ(tile->X, c.EndX) << c.Kind << " from " << c.StartY;
  }
}

TEST_F(EffectsTest, PlanetsDriftByDepth) {
  TPlayer* p = MakePlayer();
  p->SideScroll = -2;
  p->ScrollSpeed = 1.0;
  auto* far = new TPlanet(&Engine(), 100, 100);
  far->SetZ(8);
  auto* near = new TPlanet(&Engine(), 100, 100);
  near->SetZ(4);
  far->DoMove(1);
  near->DoMove(1);
  // At depth 8 the planet takes 0.8 of the side scroll, 100 - 1.6 = 98.4; at depth 4 it takes all
  // of it.
  EXPECT_FLOAT_EQ(far->X, 98.4f);
  EXPECT_FLOAT_EQ(near->X, 98);
  EXPECT_FLOAT_EQ(far->Y, float(100 + far->SpeedFactor));
}

TEST_F(EffectsTest, PlanetIsReplacedWithinTheMovePass) {
  TPlayer* p = MakePlayer();
  p->ScrollSpeed = 1.0;
  auto* planet = new TPlanet(&Engine(), 100, 600);
  planet->SetZ(3);
  auto* doomed = new TExplosion(&Engine(), 9, 400, 300);
  doomed->Dead();
  const int before = Engine().Count();
  const std::uint32_t seed = RandSeed;
  const int x = Random(900) - 100;
  const int drop = Random(600);
  RandSeed = seed;
  const float oldY = float(600 + planet->SpeedFactor);

  Engine().Move(1);
  // The old planet and the dead explosion are freed; a successor has taken the planet's place.
  EXPECT_EQ(Engine().Count(), before - 1);
  TPlanet* successor = FindLast<TPlanet>();
  ASSERT_NE(successor, nullptr);
  EXPECT_EQ(successor->X, float(x));
  // Worked out in double from the float position and rounded once at the end, since EXPECT_EQ
  // allows no rounding difference.
  EXPECT_EQ(successor->Y, float(double(oldY) - 1000 - drop));
}

TEST_F(EffectsTest, HyperTurnsTenDegreesAFrame) {
  auto* hyper = new THyper(&Engine(), 400, 400);
  EXPECT_EQ(hyper->X, 250);
  EXPECT_EQ(hyper->Alpha, 0);
  for (int frame = 1; frame <= 36; ++frame) {
    hyper->DoMove(1);
    // Frame 36 gives 0 rather than 360.
    ASSERT_EQ(hyper->Angle, float((frame * 10) % 360)) << frame;
  }
}

TEST_F(EffectsTest, LightFlashesAndOneWithNoFirstFlashStaysDark) {
  auto* dark = new TLight(&Engine(), 730, 40, 1);
  dark->NextFlash = 0;
  for (int i = 0; i < 2000; ++i) {
    dark->DoMove(1);
    ASSERT_FALSE(dark->Visible);
  }

  auto* light = new TLight(&Engine(), 748, 40, 1);
  light->NextFlash = 3;
  const std::uint32_t seed = RandSeed;
  const int litFor = Random(35) + 5;
  const int next = Random(500) + 1;
  RandSeed = seed;
  light->DoMove(1);
  light->DoMove(1);
  EXPECT_FALSE(light->Visible);
  // The third move lights it, and it stays lit for litFor moves in all. With litFor at 5, moves 3
  // to 6 are checked in this loop, move 7 being the one that puts it out.
  for (int i = 0; i < litFor - 1; ++i) {
    light->DoMove(1);
    ASSERT_TRUE(light->Visible) << i;
  }
  light->DoMove(1);
  EXPECT_FALSE(light->Visible);
  EXPECT_EQ(light->NextFlash, next);
  EXPECT_EQ(light->FrameCount, 0);
}

TEST_F(EffectsTest, TitleSpaceTurnsAndWraps) {
  auto* tile = new TTitleSpace(&Engine(), -209, 601, 1);
  tile->DoMove(1);
  EXPECT_FLOAT_EQ(tile->Angle, 0.24f);
  EXPECT_EQ(tile->Y, 601 - 1797);
  EXPECT_EQ(tile->Name, "titlespace");
}

TEST_F(EffectsTest, BottomWallIsAnInvisibleCollider) {
  auto* wall = new TLastWall(&Engine(), 850);
  EXPECT_EQ(wall->X, -300);
  EXPECT_EQ(wall->Y, 850);
  EXPECT_TRUE(wall->Collide);
  EXPECT_FALSE(wall->Visible);
  EXPECT_EQ(wall->Width, 2048);
}

TEST_F(EffectsTest, TickerAdvancesACharacterPerPeriodOfAtLeastOne) {
  auto* ticker = new TRunningString(&Engine());
  EXPECT_EQ(ticker->Text.size(), 161u);
  EXPECT_EQ(ticker->Window, std::string(41, ' '));
  ticker->Text = "AB" + std::string(159, '.');
  ticker->WidthW = 12;
  ticker->FirstWidth = 8;  // 8 * 9 / 12 = 6 frames
  ticker->StepCount = 1;
  EXPECT_EQ(ticker->Period(), 6);
  for (int i = 0; i < 5; ++i) ticker->DoMove(1);
  EXPECT_EQ(ticker->Text[0], 'A');
  ticker->DoMove(1);
  // Six moves, one Period, turn the text by one character: the A leaves the front and comes back
  // at the end.
  EXPECT_EQ(ticker->Text[0], 'B');
  EXPECT_EQ(ticker->Text.back(), 'A');
  EXPECT_EQ(ticker->Window, ticker->Text.substr(0, 41));
  // A first character far narrower than a ninth of "W" still gives a period of 1.
  ticker->FirstWidth = 1;
  ticker->WidthW = 100;
  // 1 * 9 / 100 is 0 in whole numbers, so the result is raised to 1.
  EXPECT_EQ(ticker->Period(), 1);
  // The count is already past the new period of 1; the next move must still advance the text and
  // start again at 1, which a test for equality would miss.
  ticker->StepCount = 5;
  ticker->DoMove(1);
  EXPECT_EQ(ticker->StepCount, 1);
}

TEST_F(EffectsTest, MenuPanelTakesItsImageAndSettings) {
  auto* panel = new TMenuScreen(&Engine(), 70, -600, 40, "hyper", "scrOptions", 200, false);
  EXPECT_EQ(panel->Name, "scrOptions");
  EXPECT_EQ(panel->Width, 300);
  EXPECT_EQ(panel->Z, 40);
  EXPECT_EQ(panel->Alpha, 200);
  EXPECT_FALSE(panel->Visible);
  EXPECT_EQ(panel->BoundsRect.Top, -600);
  EXPECT_EQ(panel->BoundsRect.Right, 370);
}

TEST_F(EffectsTest, MenuPlanetSinksDriftsAndReplacesItself) {
  auto* drifting = new TMenuPlanet(&Engine(), 300, 100);
  EXPECT_EQ(drifting->Z, 15);
  EXPECT_GE(drifting->SpeedFactor, 0.1);
  EXPECT_LE(drifting->SpeedFactor, 0.4);
  drifting->DoMove(1);
  EXPECT_FLOAT_EQ(drifting->X, float(300 + drifting->Drift));
  EXPECT_FLOAT_EQ(drifting->Y, float(100 + drifting->SpeedFactor * 2));

  auto* leaving = new TMenuPlanet(&Engine(), 300, 600);
  // Taken before the move, because SpeedFactor cannot be read once the planet has freed itself.
  const float y = float(600 + leaving->SpeedFactor * 2);
  const std::uint32_t seed = RandSeed;
  const int nextX = Random(700);
  const int drop = Random(500);
  RandSeed = seed;
  leaving->DoMove(1);  // frees itself: do not touch it again
  ASSERT_EQ(Engine().Count(), 2);
  TMenuPlanet* successor = FindLast<TMenuPlanet>();
  // Both planets are of the same class, so FindLast may return the one still drifting; the
  // successor is then the other of the two items, at index 0.
  if (successor == drifting) successor = dynamic_cast<TMenuPlanet*>(Engine().Items(0));
  ASSERT_NE(successor, nullptr);
  EXPECT_EQ(successor->X, float(nextX));
  EXPECT_EQ(successor->Y, float(double(y) - 600 - drop));
}

}  // namespace
}  // namespace quenrax::test
