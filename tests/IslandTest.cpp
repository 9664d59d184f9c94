/*
 * Drives the islands and their bullets by calling DoMove, DoCollision, Swing and IslandVolley
 * directly, without running the game loop. BuildIsland fills the shared IslandGroup with a base, a
 * deck and up to three guns, and volleys then create bullets according to the gun mode and the
 * turn kept in the form. Mode and gun count are set on the player before building or firing. Since
 * a new island takes over the same group, tests that need the old parts save their pointers first.
 */
#include <algorithm>
#include <cmath>

#include "EnemyFixture.h"
#include "game/effects/Explosion.h"
#include "game/enemies/Island.h"
#include "game/enemies/Meteor.h"
#include "game/player/PlayerShots.h"

namespace quenrax::test {
namespace {

class IslandTest : public EnemyFixture {
 protected:
  // Live bullets, oldest first.
  std::vector<TFortPula*> Bullets() {
    // The engine's list has the newer bullets in front, so reversing it gives the order of firing.
    std::vector<TFortPula*> b = Live<TFortPula>();
    std::reverse(b.begin(), b.end());
    return b;
  }

  // The gun a bullet left from (30 pixels out along its barrel).
  static bool FromGun(const TFortPula& bullet, const TIslandPushka& gun) {
    // The gun's angle is in degrees, with 90 pointing straight down. At 90 the heading is -90
    // degrees, the cosine is 0 and the sine -1, so the bullet starts at X + 11, Y - 5 + 30. The
    // tolerance absorbs float rounding.
    const double h = -double(gun.Angle) * std::acos(-1.0) / 180.0;
    return std::abs(bullet.X - (gun.X + 11 + 30 * std::cos(h))) < 0.01 &&
           std::abs(bullet.Y - (gun.Y - 5 - 30 * std::sin(h))) < 0.01;
  }
};

// ---- The enemy bullet -------------------------------------------------------------------------

TEST_F(IslandTest, BulletStraightDownMovesTwiceItsSpeedPlusTheScroll) {
  auto* bullet = new TFortPula(&Engine(), 100, 100, -90, 2.0, 0);
  EXPECT_EQ(bullet->Speed, 4.0);
  EXPECT_FLOAT_EQ(bullet->Angle, 180);
  Player->ScrollSpeed = 0.75;
  Player->SideScroll = 2;
  bullet->DoMove(1);
  // 100 plus the doubled speed 4 plus the scroll 0.75; X gets only the side scroll of 2.
  EXPECT_NEAR(bullet->Y, 104.75, 1e-5);
  EXPECT_NEAR(bullet->X, 102, 1e-5);
}

TEST_F(IslandTest, HeavyBulletAlternatesItsPatternEveryTenFrames) {
  Player->ScrollSpeed = 0;
  // Speed 0 and no scroll take away the downward motion, leaving just the animation to watch over
  // the 30 frames.
  auto* bullet = new TFortPula(&Engine(), 100, 100, 90, 0.0, 2);
  for (int frame = 1; frame <= 30; ++frame) {
    bullet->DoMove(1);
    if (frame == 9) {
      EXPECT_EQ(bullet->PatternIndex, 0);
    }
    if (frame == 10) {
      EXPECT_EQ(bullet->PatternIndex, 1);
    }
    if (frame == 19) {
      EXPECT_EQ(bullet->PatternIndex, 1);
    }
    if (frame == 20) {
      EXPECT_EQ(bullet->PatternIndex, 0);
    }
    if (frame == 30) {
      EXPECT_EQ(bullet->PatternIndex, 1);
    }
  }
}

TEST_F(IslandTest, BulletLeavesTheField) {
  struct TCase {
    double X, Y, Heading;
    bool Dies;
  };
  Player->ScrollSpeed = 0;
  // Four pixels a frame; the edges themselves are still inside.
  const TCase cases[] = {{0, -7, 90, true},    {0, -6, 90, false},   {-7, 300, 180, true}, {-6, 300, 180, false},
                         {797, 300, 0, true},  {796, 300, 0, false}, {0, 597, -90, true},  {0, 596, -90, false}};
  // One move up takes -7 to -11, which is outside, and -6 to -10, which is not. On the far sides
  // 797 becomes 801 and 796 becomes 800, while 597 becomes 601 and 596 becomes 600.
  for (const TCase& c : cases) {
    auto* bullet = new TFortPula(&Engine(), c.X, c.Y, c.Heading, 2.0, 0);
    bullet->DoMove(1);
    EXPECT_EQ(bullet->Deaded, c.Dies) << c.X << ", " << c.Y << " heading " << c.Heading;
  }
}

TEST_F(IslandTest, BulletHurtsThePlayerByKindUnlessBlinkingAndBreaksOnTheShield) {
  // Indexed by the bullet's kind.
  const std::int32_t damage[] = {5, 7, 12};
  for (std::int32_t kind = 0; kind < 3; ++kind) {
    Player->Health = 100;
    auto* bullet = new TFortPula(&Engine(), 300, 300, -90, 2.0, kind);
    bullet->DoCollision(Player, 3, 4);
    EXPECT_EQ(Player->Health, 100 - damage[kind]);
    EXPECT_TRUE(bullet->Deaded);
  }
  EXPECT_EQ(CountLive<TExplosion>(), 3);

  PlayerBlinking = true;
  auto* ignored = new TFortPula(&Engine(), 300, 300, -90, 2.0, 2);
  ignored->DoCollision(Player, 0, 0);
  EXPECT_FALSE(ignored->Deaded);
  // 88 is what the last hit of the loop left, 100 - 12; the two bullets that follow must not lower
  // it.
  EXPECT_EQ(Player->Health, 88);

  auto* blocked = new TFortPula(&Engine(), 300, 300, -90, 2.0, 2);
  blocked->DoCollision(Player->Shield, 0, 0);
  EXPECT_TRUE(blocked->Deaded);
  EXPECT_EQ(Player->Health, 88);

  auto* onRock = new TFortPula(&Engine(), 300, 300, -90, 2.0, 0);
  Player->IslandsAllowed = 1;
  auto* meteor = new TBomb(&Engine(), -100, 0);
  onRock->DoCollision(meteor, 0, 0);
  EXPECT_TRUE(onRock->Deaded);
  // A player's shot does not stop an enemy bullet.
  auto* pass = new TFortPula(&Engine(), 300, 300, -90, 2.0, 0);
  pass->DoCollision(new TPlayerPula(&Engine(), 0, 0, 1, 0), 0, 0);
  EXPECT_FALSE(pass->Deaded);
}

// ---- Guns -----------------------------------------------------------------------------------

TEST_F(IslandTest, GunsSweepTheWholeHalfCircleAndAStepOfZeroStandsStill) {
  auto* gun = new TIslandPushka(&Engine(), 100, 100, 1);
  // The starting angle is drawn within 20 degrees of straight down.
  EXPECT_GE(gun->Angle, 70);
  EXPECT_LT(gun->Angle, 110);
  gun->Swinging = true;
  // 2000 swings of 0.4 degrees make 800 degrees of travel. The first end is at most 110 degrees
  // away and the others 180 apart, so at least three turns fit in.
  gun->SwingStep = 0.4;
  float low = gun->Angle, high = gun->Angle;
  int turns = 0;
  double step = gun->SwingStep;
  for (int i = 0; i < 2000; ++i) {
    gun->Swing();
    low = std::min(low, gun->Angle);
    high = std::max(high, gun->Angle);
    // A turn shows as a change of SwingStep, so comparing it with the previous value counts the
    // reversals.
    if (gun->SwingStep != step) ++turns;
    step = gun->SwingStep;
  }
  // The gun comes within half a degree of 0 and 180 but never lies exactly on either.
  EXPECT_GT(low, 0.0f);
  EXPECT_LT(low, 0.5f);
  EXPECT_LT(high, 180.0f);
  EXPECT_GT(high, 179.5f);
  EXPECT_GE(turns, 3);

  auto* still = new TIslandPushka(&Engine(), 100, 100, 2);
  still->Swinging = true;
  still->SwingStep = 0;
  const float angle = still->Angle;
  for (int i = 0; i < 500; ++i) still->Swing();
  EXPECT_EQ(still->Angle, angle);
}

TEST_F(IslandTest, IslandGunsOfModesOneAndTwoNeverSwing) {
  for (std::int32_t mode : {1, 2, 3, 4}) {
    // The mode has to be set before building, because the new gun's Swinging is examined right
    // after it.
    Player->IslandGunMode = mode;
    BuildIsland(&Engine(), IslandGroup, 1, 100, -300);
    EXPECT_EQ(IslandGroup.Guns[0]->Swinging, mode >= 3) << "mode " << mode;
  }
}

TEST_F(IslandTest, BuildIslandPlacesItsGuns) {
  Player->IslandGunMode = 1;
  struct TCase {
    std::int32_t Count;
    float Places[3][2];
  };
  // Places are offsets from the island's own position. Rows that a case leaves out are zero and
  // are not read.
  const TCase cases[] = {{1, {{60, 75}}}, {2, {{32, 75}, {82, 75}}}, {3, {{60, 95}, {32, 50}, {82, 50}}}};
  for (const TCase& c : cases) {
    BuildIsland(&Engine(), IslandGroup, c.Count, 200, -300);
    EXPECT_TRUE(IslandGroup.Active);
    EXPECT_EQ(form_->IslandGunTurn, 1);
    EXPECT_EQ(IslandGroup.Back->StartY, -300);
    EXPECT_EQ(IslandGroup.Deck->X, 200);
    for (std::int32_t n = 0; n < 3; ++n) {
      EXPECT_EQ(IslandGroup.GunPresent[n], n < c.Count);
      if (n >= c.Count) continue;
      // Numbers start at 1, slots at 0.
      EXPECT_EQ(IslandGroup.Guns[n]->Number, n + 1);
      EXPECT_EQ(IslandGroup.Guns[n]->X, 200 + c.Places[n][0]);
      EXPECT_EQ(IslandGroup.Guns[n]->Y, -300 + c.Places[n][1]);
    }
  }
}

TEST_F(IslandTest, VolleysInTurnSkipADestroyedGunSilently) {
  Player->IslandGunMode = 1;
  Player->IslandGunCount = 3;
  BuildIsland(&Engine(), IslandGroup, 3, 200, 100);
  // Kept apart from the group so that the guns can still be compared with after one of them is
  // destroyed.
  TIslandPushka* guns[3] = {IslandGroup.Guns[0], IslandGroup.Guns[1], IslandGroup.Guns[2]};
  // Three guns take four volleys in turn, so the fourth is the first gun's again and the second
  // gun is next.
  for (int i = 0; i < 4; ++i) IslandVolley(IslandGroup);
  auto bullets = Bullets();
  ASSERT_EQ(bullets.size(), 4u);
  EXPECT_TRUE(FromGun(*bullets[0], *guns[0]));
  EXPECT_TRUE(FromGun(*bullets[1], *guns[1]));
  EXPECT_TRUE(FromGun(*bullets[2], *guns[2]));
  EXPECT_TRUE(FromGun(*bullets[3], *guns[0]));
  for (TFortPula* b : bullets) {
    EXPECT_EQ(b->Kind, 0);
    EXPECT_EQ(b->Speed, 4.0);
  }

  // Gun 2 takes four hits.
  auto* shot = new TPlayerPula(&Engine(), 0, 0, 1, 0);
  WeaponKind = 2;  // the weapon makes no difference to a gun
  // Three hits only advance the damage picture; the fourth destroys the gun, scores 30 and clears
  // its presence flag.
  for (int hit = 1; hit <= 3; ++hit) {
    guns[1]->DoCollision(shot, 0, 0);
    EXPECT_EQ(guns[1]->PatternIndex, hit);
  }
  EXPECT_EQ(Score, 0);
  guns[1]->DoCollision(shot, 0, 0);
  EXPECT_TRUE(guns[1]->Deaded);
  EXPECT_EQ(Score, 30);
  EXPECT_FALSE(IslandGroup.GunPresent[1]);

  Clear<TFortPula>();
  IslandVolley(IslandGroup);  // gun 2's turn
  EXPECT_EQ(CountLive<TFortPula>(), 0);
  // The turn moves on although nothing was fired, so a missing gun costs one silent volley and
  // does not block the others.
  EXPECT_EQ(form_->IslandGunTurn, 3);
  IslandVolley(IslandGroup);
  ASSERT_EQ(CountLive<TFortPula>(), 1);
  EXPECT_TRUE(FromGun(*Bullets()[0], *guns[2]));
  EXPECT_EQ(form_->IslandGunTurn, 1);
}

TEST_F(IslandTest, VolleysTogetherFireEveryPresentGun) {
  Player->IslandGunMode = 2;
  Player->IslandGunCount = 3;
  BuildIsland(&Engine(), IslandGroup, 3, 200, 100);
  IslandVolley(IslandGroup);
  EXPECT_EQ(CountLive<TFortPula>(), 3);
  IslandGroup.Guns[0]->Dead();
  // The gun was removed directly, not by a fatal hit, so the flag that such a hit clears is
  // cleared by hand.
  IslandGroup.GunPresent[0] = false;
  Clear<TFortPula>();
  IslandVolley(IslandGroup);
  auto bullets = Bullets();
  ASSERT_EQ(bullets.size(), 2u);
  EXPECT_TRUE(FromGun(*bullets[0], *IslandGroup.Guns[1]));
  EXPECT_TRUE(FromGun(*bullets[1], *IslandGroup.Guns[2]));
}

TEST_F(IslandTest, PartsSinkAtTwoThirdsOfTheScroll) {
  Player->IslandGunMode = 1;
  BuildIsland(&Engine(), IslandGroup, 1, 200, -300);
  Player->ScrollSpeed = 1.5;
  Player->SideScroll = -2;
  IslandGroup.Back->DoMove(1);
  IslandGroup.Deck->DoMove(1);
  IslandGroup.Guns[0]->DoMove(1);
  // Two thirds of 1.5 is 1 pixel: the base goes from -300 to -299, and the gun from -300 + 75 =
  // -225 to -224. The side scroll is applied in full, 200 - 2 = 198.
  EXPECT_FLOAT_EQ(IslandGroup.Back->Y, -299);
  EXPECT_FLOAT_EQ(IslandGroup.Deck->X, 198);
  EXPECT_FLOAT_EQ(IslandGroup.Guns[0]->Y, -224);
}

// ---- Decks and the wall ---------------------------------------------------------------------

TEST_F(IslandTest, CrashingIntoAnIslandCostsThirtyOnce) {
  Player->IslandGunMode = 1;
  BuildIsland(&Engine(), IslandGroup, 1, 200, 200);
  TIslandRound* deck = IslandGroup.Deck;
  deck->DoCollision(Player, 10, 10);
  EXPECT_EQ(Player->Health, 70);
  EXPECT_TRUE(PlayerBlinking);
  EXPECT_EQ(Player->BlinkTick, 1);
  EXPECT_TRUE(IslandGroup.Back->Crashed);
  // With the blinking switched off, the base's Crashed flag is what prevents a second loss of 30.
  PlayerBlinking = false;
  deck->DoCollision(Player, 10, 10);
  EXPECT_EQ(Player->Health, 70);
}

TEST_F(IslandTest, AnOldDeckReachingTheWallRemovesOnlyItsOwnGuns) {
  Player->IslandGunMode = 1;
  Player->IslandsAllowed = 1;
  BuildIsland(&Engine(), IslandGroup, 2, 200, 700);
  TIslandRound* oldDeck = IslandGroup.Deck;
  TIslandPushka* oldGuns[2] = {IslandGroup.Guns[0], IslandGroup.Guns[1]};
  IslandGroup.Back->DoCollision(LastWall, 0, 0);  // the base first: the island is over
  EXPECT_FALSE(IslandGroup.Active);
  EXPECT_EQ(CountLive<TBomb>(), 1);  // its successor
  // The successor starts at the old start height plus the height reached minus 850, here 550.
  EXPECT_EQ(Live<TBomb>()[0]->StartY, 700 + 700 - 850);

  // This refills the shared group, so from here on the old deck and guns are reachable only
  // through the saved pointers.
  BuildIsland(&Engine(), IslandGroup, 2, 100, -300);
  oldDeck->DoCollision(LastWall, 0, 0);
  EXPECT_TRUE(oldDeck->Deaded);
  EXPECT_TRUE(oldGuns[0]->Deaded);
  EXPECT_TRUE(oldGuns[1]->Deaded);
  EXPECT_FALSE(IslandGroup.Guns[0]->Deaded);
  EXPECT_TRUE(IslandGroup.GunPresent[0]);
  EXPECT_TRUE(IslandGroup.GunPresent[1]);

  // The new island has its own crash flag.
  Engine().Dead();
  // A second loss of health would be missing if the crash flag were shared between islands.
  IslandGroup.Deck->DoCollision(Player, 0, 0);
  EXPECT_EQ(Player->Health, 70);
}

TEST_F(IslandTest, TheCurrentDeckReachingTheWallClearsTheGroupsGuns) {
  Player->IslandGunMode = 1;
  BuildIsland(&Engine(), IslandGroup, 3, 200, 700);
  TIslandPushka* gun = IslandGroup.Guns[2];
  IslandGroup.Deck->DoCollision(LastWall, 0, 0);
  // Read before Engine().Dead() below, which frees the dead gun and leaves this pointer unusable.
  EXPECT_TRUE(gun->Deaded);
  for (bool present : IslandGroup.GunPresent) EXPECT_FALSE(present);
  Engine().Dead();  // freed parts leave no dangling guns behind
  EXPECT_EQ(IslandGroup.Guns[2], nullptr);
  EXPECT_EQ(IslandGroup.Deck, nullptr);
}

}  // namespace
}  // namespace quenrax::test
