/*
 * Checks the player's shots from firing to impact: cadence and barrel positions by weapon, the
 * muzzle flash, flight, and what a shot does to the things it touches. Firing is driven by calling
 * Fire and raising the global ShotTick by hand, while flight and impact are tested by calling
 * DoMove and DoCollision directly, so sprites need not really overlap. WeaponKind, AlternateBarrel
 * and ShotTick are globals shared with the game code, so a test sets the ones it depends on before
 * it fires.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "PlayerFixture.h"
#include "game/effects/Explosion.h"
#include "game/enemies/EnemyShip.h"
#include "game/enemies/Island.h"
#include "game/enemies/Meteor.h"
#include "game/enemies/Station.h"
#include "game/player/PlayerShots.h"
#include "game/effects/Scenery.h"
#include "game/player/Prizes.h"

namespace quenrax::test {
namespace {

using PlayerShotsTest = PlayerFixture;

// One shot as it was launched: the frame of firing, its position and its kind. The expected tables
// use the same type with positions relative to the ship.
struct FiredShot {
  int Frame;
  float X, Y;
  int Kind;
};

// Holds the fire key for a number of play frames: fire, then the frame counter rises.
std::vector<FiredShot> HoldFire(PlayerFixture& f, TPlayer& p, int frames) {
  std::vector<FiredShot> shots;
  // Records a shot once, in the frame it first appears. Comparing addresses is enough because no
  // sprite is moved during the loop; for the same reason the noted positions are the launch
  // positions.
  std::set<TPlayerPula*> seen;
  for (int frame = 0; frame < frames; ++frame) {
    // Fires before the counter rises, so a shot that is already due belongs to frame 0.
    p.Fire();
    ShotTick += 1;
    // Of equal depth, the newest sprite stands first in the list.
    std::vector<FiredShot> fresh;
    // The list is walked newest first and each find goes to the front of fresh, which restores the
    // order of creation within the frame.
    for (int i = 0; i < f.Engine().Count(); ++i)
      if (auto* s = dynamic_cast<TPlayerPula*>(f.Engine().Items(i)); s && seen.insert(s).second)
        fresh.insert(fresh.begin(), {frame, s->X, s->Y, s->Kind});
    shots.insert(shots.end(), fresh.begin(), fresh.end());
  }
  return shots;
}

TEST_F(PlayerShotsTest, FireCadenceAndPlacesByWeapon) {
  struct Case {
    int Weapon;
    std::vector<FiredShot> Expected;  // X, Y relative to the ship at (300, 400)
  };
  // Over 45 frames an interval of 20 gives shots at 0, 20 and 40, and one of 12 gives 0, 12, 24
  // and 36. Weapon -1 alternates between offsets 10 and 100, weapon 0 fires both at once, weapon 1
  // has one central barrel, and weapon 2 alternates between 40 and 76. Weapon 5 fires nothing.
  const Case cases[] = {
      {-1, {{0, 10, 20, 1}, {20, 100, 20, 1}, {40, 10, 20, 1}}},
      {0, {{0, 100, 20, 1}, {0, 10, 20, 1}, {20, 100, 20, 1}, {20, 10, 20, 1}, {40, 100, 20, 1}, {40, 10, 20, 1}}},
      {1, {{0, 47, 50, 3}, {12, 47, 50, 3}, {24, 47, 50, 3}, {36, 47, 50, 3}}},
      {2, {{0, 40, -10, 2}, {12, 76, -10, 2}, {24, 40, -10, 2}, {36, 76, -10, 2}}},
      {5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Weapon);
    // The form is rebuilt for each weapon, since shots left from the previous one would be found
    // by HoldFire and counted again.
    TearDown();
    SetUp();
    TPlayer* p = MakePlayer(300, 400);
    WeaponKind = c.Weapon;
    // Far above both intervals, so the first Fire shoots at once.
    ShotTick = 300;
    // Fixes which barrel comes first: offset 10 for weapon -1 and 40 for weapon 2.
    AlternateBarrel = true;
    const std::vector<FiredShot> shots = HoldFire(*this, *p, 45);
    ASSERT_EQ(shots.size(), c.Expected.size());
    for (std::size_t i = 0; i < shots.size(); ++i) {
      EXPECT_EQ(shots[i].Frame, c.Expected[i].Frame) << i;
      EXPECT_EQ(shots[i].X, 300 + c.Expected[i].X) << i;
      EXPECT_EQ(shots[i].Y, 400 + c.Expected[i].Y) << i;
      EXPECT_EQ(shots[i].Kind, c.Expected[i].Kind) << i;
    }
  }
}

TEST_F(PlayerShotsTest, GunShotsShowAFlashAtTheBarrel) {
  TPlayer* p = MakePlayer(300, 400);
  WeaponKind = 0;
  // Exactly the interval of this weapon is enough to fire, and firing sets the counter back to 0.
  ShotTick = 20;
  p->Fire();
  EXPECT_EQ(ShotTick, 0);
  ASSERT_EQ(CountLive<TShootFire>(), 2);
  std::vector<TShootFire*> flashes;
  for (int i = 0; i < Engine().Count(); ++i)
    if (auto* s = dynamic_cast<TShootFire*>(Engine().Items(i))) flashes.push_back(s);
  // Later sprites of equal depth sit first in the list: the second flash comes first.
  EXPECT_FALSE(flashes[0]->LeftBarrel);
  // Offsets from the ship at 300 are 92 for this flash and 5 for the left one.
  EXPECT_EQ(flashes[0]->X, 392);
  EXPECT_TRUE(flashes[1]->LeftBarrel);
  EXPECT_EQ(flashes[1]->X, 305);
  EXPECT_EQ(flashes[1]->Y, 405);

  // A flash shows patterns 0 to 3 for 5 frames each and dies on its 20th frame, following
  // the ship and the world's sideways shift.
  TShootFire* flash = flashes[1];
  p->SideScroll = -2;
  for (int frame = 1; frame <= 19; ++frame) {
    flash->DoMove(1);
    ASSERT_FALSE(flash->Deaded) << frame;
    ASSERT_EQ(flash->PatternIndex, frame / 5) << frame;
  }
  // 305 - 2, even after 19 frames: the flash is placed from the ship anew each frame with the
  // shift added once, so shifts do not pile up.
  EXPECT_EQ(flash->X, 303);
  flash->DoMove(1);
  EXPECT_TRUE(flash->Deaded);
}

TEST_F(PlayerShotsTest, ShotLeavesOnlyBelowMinusTen) {
  MakePlayer();
  auto* shot = new TPlayerPula(&Engine(), 100, 0, 1, 0);
  shot->DoMove(1);
  // -10 itself still counts as on the field; the next step of 10 ends the shot.
  EXPECT_EQ(shot->Y, -10);
  EXPECT_FALSE(shot->Deaded);
  shot->DoMove(1);
  EXPECT_TRUE(shot->Deaded);
}

TEST_F(PlayerShotsTest, ShotsFlyAtTheirKindsSpeedAndDriftSideways) {
  TPlayer* p = MakePlayer();
  p->SideScroll = 2;
  struct Case {
    int Kind;
    float Speed;
  };
  // From Y 300 one step leads to 290, 285 and 293, while the world's shift takes X from 100 to
  // 102.
  for (const Case& c : {Case{1, 10}, Case{2, 15}, Case{3, 7}}) {
    auto* shot = new TPlayerPula(&Engine(), 100, 300, c.Kind, 0);
    shot->DoMove(1);
    EXPECT_EQ(shot->Y, 300 - c.Speed) << c.Kind;
    EXPECT_EQ(shot->X, 102) << c.Kind;
  }
  // The plasma ball alternates its two patterns every 10 frames.
  auto* ball = new TPlayerPula(&Engine(), 100, 500, 3, 0);
  // The first change comes on the first move: moves 1 to 10 show pattern 1, moves 11 to 20 pattern
  // 0, and move 21 pattern 1 again. Indexes here are one lower than the move numbers.
  std::vector<int> patterns;
  for (int i = 0; i < 21; ++i) {
    ball->DoMove(1);
    patterns.push_back(ball->PatternIndex);
  }
  EXPECT_EQ(patterns[0], 1);
  EXPECT_EQ(patterns[9], 1);
  EXPECT_EQ(patterns[10], 0);
  EXPECT_EQ(patterns[20], 1);
}

TEST_F(PlayerShotsTest, ShotPassesThroughPrizesAndTheShip) {
  TPlayer* p = MakePlayer();
  auto* shot = new TPlayerPula(&Engine(), 100, 300, 1, 0);
  auto* prize = new TPriz(&Engine(), 100, 300, 5);
  shot->DoCollision(prize, 0, 0);
  shot->DoCollision(p, 0, 0);
  EXPECT_FALSE(shot->Deaded);
  EXPECT_EQ(CountLive<TExplosion>(), 0);
}

TEST_F(PlayerShotsTest, ShotStopsAtTargetsWithAnExplosionAtItsCorner) {
  MakePlayer();
  struct Case {
    const char* What;
    orlix::TSprite* Target;
    int ShotKind;
    int ExplosionKind;  // -1: none
  };
  // A target that explodes shows the kind belonging to the shot, not to the target: shot kinds 1,
  // 3 and 2 give 7, 6 and 1. The meteorite stops the shot without any explosion from it.
  const Case cases[] = {
      {"enemy ship", new TEnemyShip(&Engine(), 400, 100, 0, 0, 0, 0, 0), 1, 7},
      {"station turret", new TStationPushka(&Engine(), 400, 100, true), 3, 6},
      {"mega-station turret", new TMegaStationPushka(&Engine(), 400, 100, true), 2, 1},
      {"meteorite", new TBomb(&Engine(), -100, 0), 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto* shot = new TPlayerPula(&Engine(), 400, 300, c.ShotKind, 0);
    const int before = CountLive<TExplosion>();
    shot->DoCollision(c.Target, 0, 0);
    EXPECT_TRUE(shot->Deaded);
    if (c.ExplosionKind < 0) {
      EXPECT_EQ(CountLive<TExplosion>(), before);
      continue;
    }
    ASSERT_EQ(CountLive<TExplosion>(), before + 1);
    TExplosion* e = FindLast<TExplosion>();
    // Centred on the shot's top-left corner.
    EXPECT_EQ(e->X + float(e->Width / 2), 400);
    EXPECT_EQ(e->Y + float(e->Height / 2), 300);
    const char* images[] = {"exploid", "exploidsmall", "megaexplose1", "exp1", "exp2", "exp3", "exploidsmall2",
                            "exploidsmall3"};
    // The explosion kind is the index into this table, so 7 means exploidsmall3, 6 exploidsmall2
    // and 1 exploidsmall.
    EXPECT_EQ(e->Image->Name, images[c.ExplosionKind]);
    // Retired so that FindLast in the next case cannot return this explosion.
    e->Dead();
  }
}

TEST_F(PlayerShotsTest, ShotPassesThroughBulletsAndDecks) {
  MakePlayer();
  // One shot meets all three in turn, so surviving at the end means that none of them stopped it.
  auto* shot = new TPlayerPula(&Engine(), 400, 300, 1, 0);
  shot->DoCollision(new TFortPula(&Engine(), 400, 300, -90, 1, 0), 0, 0);
  shot->DoCollision(new TIslandRound(&Engine(), 400, 300), 0, 0);
  shot->DoCollision(new TLastWall(&Engine(), 850), 0, 0);
  EXPECT_FALSE(shot->Deaded);
}

TEST_F(PlayerShotsTest, ExplosionKindByShotKind) {
  EXPECT_EQ(ShotExplosionKind(1), 7);
  EXPECT_EQ(ShotExplosionKind(2), 1);
  EXPECT_EQ(ShotExplosionKind(3), 6);
}

}  // namespace
}  // namespace quenrax::test
