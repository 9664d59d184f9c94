/*
 * Runs the falling meteors with their trails, and the background fish and comets. LaunchMeteors
 * starts a staggered column, and from then on a meteor that ends usually calls SpawnMeteor for its
 * own successor, which keeps the number in play about level. A hit on the player or the shield
 * breaks that chain. SpawnMeteor may choose an island instead, whose base calls it again on
 * reaching the wall. Fish and comets are held down by counters, raised at spawning and lowered
 * once as each sprite ends.
 */
#include "game/enemies/Meteor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/OrlixTypes.h"
#include "game/app/ObjectServices.h"
#include "game/effects/Explosion.h"
#include "game/enemies/EnemyCommon.h"
#include "game/enemies/EnemyShip.h"
#include "game/enemies/Island.h"
#include "game/enemies/Station.h"
#include "game/player/PlayerShots.h"
#include "game/player/Prizes.h"

namespace quenrax {

// The row number is the meteor's kind. A null trail image tells the TBomb constructor to make no
// trail.
const std::array<TMeteorKind, 3> MeteorKinds = {{
    {"meteorit", nullptr, 0, 0, 5},
    {"firemeteorit", "fireshleif", 0, -120, 4},
    {"icemeteorit", "iceshleif", 12, -80, 3},
}};

// ---- TBombShleif -------------------------------------------------------------------------

TBombShleif::TBombShleif(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind) : TSprite(engine) {
  if (kind >= 1 && kind <= 2) TakeImage(*this, MeteorKinds[std::size_t(kind)].TrailImage);
  SetName("bombshleif");
  SetPatternIndex(0);
  RotationCenterX = 0.5f;
  RotationCenterY = 1.0f;  // pivots about its bottom centre
  SetAlpha(180);
  SetZ(60);
  SetX(float(x));
  SetY(float(y));
}

void TBombShleif::DoMove(float) {
  // Steps the animation on every third move. The position is not touched here, because the meteor
  // places its trail.
  if (Count % 3 == 0) {
    NextPattern(*this, 15);
    Count = 0;
  }
  Count += 1;
}

// ---- TBomb -------------------------------------------------------------------------------

TBomb::TBomb(orlix::TOrlixSprite* engine, double y, std::int32_t kind) : TSprite(engine) {
  StartY = y;
  SetX(float(Random(2400) - 1000));
  // The target X is 50..749. For example, from X -400, Y -300 with t 250 and SpeedY 1.5, SpeedX is
  // 700 * 1.5 / 900, about 1.17; after 600 moves the meteor is at X 300, Y 600, side scrolling
  // aside.
  const std::int32_t t = Random(700);
  SpeedY = double(Random(10) + 10) / 10.0;
  SetY(float(y));
  // Aimed to cross Y 600 at X t + 50 when it starts above the screen.
  SpeedX = (double(t + 50) - double(X)) * SpeedY / (std::fabs(double(Y)) + 600.0);
  // Kind is stored as given, so every table lookup clamps it again.
  const TMeteorKind& k = MeteorKinds[std::size_t(std::clamp(kind, 0, 2))];
  TakeImage(*this, k.Image);
  if (k.TrailImage) {
    Trail = new TBombShleif(engine, double(X) + k.TrailDx, double(Y) + k.TrailDy, kind);
    // Leans the trail along the flight path: equal speeds give -45 degrees. SpeedY is at least
    // 1.0, so the division holds, and one setting is enough because neither speed changes later.
    Trail->Angle = float(-(std::atan2(SpeedX / SpeedY, 1.0) * 180.0 / std::numbers::pi));
  }
  SetName("meteorit");
  Collide = true;
  PixelCheck = true;
  Kind = kind;
  SetZ(90);
  Count = 0;
  SetAlpha(255);
  RotationCenterX = 0.5f;
  RotationCenterY = 0.5f;
  SetPatternIndex(0);
}

void TBomb::DoMove(float) {
  // Six draws in ten turn it one way and four the other, so the wobble slowly drifts toward
  // negative angles.
  if (Random(10) <= 5) Angle = float(double(Angle) - 0.1);
  else Angle = float(double(Angle) + 0.1);
  MoveSpriteY(*this, SpeedY);
  if (Count % 10 == 0) NextPattern(*this, 9);
  Count += 1;
  MoveSpriteX(*this, SpeedX);
  MoveSpriteX(*this, PlayerSideScroll());
  if (Trail) {
    // Done after all the moves above, so that the trail does not lag a frame behind.
    const TMeteorKind& k = MeteorKinds[std::size_t(std::clamp(Kind, 0, 2))];
    Trail->SetX(float(double(X) + k.TrailDx));
    Trail->SetY(float(double(Y) + k.TrailDy));
  }
  // Beyond the wall's ends there is nothing to touch: passing its line counts as touching it.
  if (!Deaded && LastWall && Y > LastWall->Y) ReachWall();
}

void TBomb::Explode() {
  const std::int32_t kind = MeteorKinds[std::size_t(std::clamp(Kind, 0, 2))].ExplosionKind;
  SpawnExplosion(Engine, kind, double(X) + double(Width / 2), double(Y) + double(Height / 2));
}

void TBomb::RollPrizeHere() {
  RollPrize(Engine, double(X) + double(Width / 2) - 15.0, double(Y) + double(Height / 2) - 10.0);
}

void TBomb::Retire() {
  // The trail has no end condition of its own and would stay on the field without this.
  if (Trail) Trail->Dead();
  Dead();
}

// The successor starts higher than this one started by the distance this one still had to go.
void TBomb::ReachWall() {
  // For example, a meteor that started at -200 and is shot at 150 with the wall at 650 had 500
  // left, so its successor starts at -700. One that ends at the wall itself hands on roughly its
  // own start.
  SpawnMeteor(Engine, StartY + double(Y) - WallY());
  Retire();
}

void TBomb::DoCollision(orlix::TSprite* other, std::int32_t, std::int32_t) {
  const bool wall = dynamic_cast<TLastWall*>(other) != nullptr;
  // Enemy bullets count as shots too, so they can also release a prize.
  const bool shot = dynamic_cast<TPlayerPula*>(other) != nullptr || dynamic_cast<TFortPula*>(other) != nullptr;
  if (wall || shot || dynamic_cast<TStation*>(other) || dynamic_cast<TIslandBack*>(other)) {
    if (!wall) Explode();
    // Serves every ending in this branch, not just the wall, since each of them needs a successor.
    ReachWall();
    if (shot) RollPrizeHere();
  } else if (dynamic_cast<TPlayer*>(other) && !PlayerBlinking) {
    Explode();
    RollPrizeHere();
    static_cast<TPlayer*>(other)->Hit(10);
    Retire();  // no successor
  } else if (dynamic_cast<TPlayerShield*>(other)) {
    Explode();
    RollPrizeHere();
    Retire();
  } else if (dynamic_cast<TEnemyShip*>(other)) {
    // Unlike a shot, a crash into an enemy ship rolls no prize, but the chain goes on.
    SpawnMeteor(Engine, StartY + double(Y) - WallY());
    Explode();
    Retire();
  }
}

// ---- Spawning ----------------------------------------------------------------------------

void LaunchMeteors() {
  const std::int32_t n = Player ? Player->MeteorCount : 0;
  if (n <= 0) return;
  // Spreads n meteors over about 600 pixels: n = 4 gives a gap of 150 and starts at -250, -400,
  // -550 and -700. The test above keeps n = 0 out of the division.
  const std::int32_t gap = orlix::NearestRound(600.0 / double(n));
  for (std::int32_t b = 1; b <= n; ++b) SpawnMeteor(SpriteEngine(), double(-100 - b * gap));
}

void SpawnMeteor(orlix::TOrlixSprite* engine, double y) {
  // Once the stage is over, meteors that end are not replaced and the field empties.
  if (!Player || !(Player->StageDistance < Player->StageLength + 5)) return;  // the stage is over
  if (Player->IslandsAllowed == 1) {
    const std::int32_t kind = Random(3);
    new TBomb(engine, y, kind);
  } else if (Player->IslandsAllowed == 2) {
    // Values 0..100 of 0..119 give a meteor, the other 19 an island if there is room. An
    // IslandsAllowed other than 1 or 2 spawns nothing.
    const std::int32_t r = Random(120);
    if (r <= 100) {
      const std::int32_t kind = Random(3);
      new TBomb(engine, y, kind);
    } else if (!IslandGroup.Active && !Player->StationOnField) {
      // With an island or a station already there, nothing comes and the population shrinks.
      const std::int32_t x = Random(500);
      // Islands start at a fixed height; the y passed in matters to meteors alone.
      BuildIsland(engine, IslandGroup, Player->IslandGunCount, double(x), -300.0);
    }
  }
}

// ---- Fish --------------------------------------------------------------------------------

// Draws: scale X, scale Y, rise speed, one unused draw, Y, X, alpha, lifetime.
TFish::TFish(orlix::TOrlixSprite* engine) : TSprite(engine) {
  TakeImage(*this, "fish");
  SetName("fish");
  SetPatternIndex(0);
  ScaleX = float(double(Random(10)) / 10.0 + 1.0);
  ScaleY = float(double(Random(10)) / 10.0 + 1.0);
  RiseSpeed = double(Random(8)) / 10.0;
  // Removing this draw would shift the values that all later draws receive.
  Random(10);
  const std::int32_t y = Random(600);
  const std::int32_t x = Random(900) - 100;
  SetX(float(x));
  SetY(float(y));
  SetZ(80);
  SetAlpha(Random(120) + 100);
  Lifetime = Random(100) + 100;
}

void TFish::DoMove(float) {
  if (Count % 10 == 0) NextPattern(*this, 5);
  MoveSpriteY(*this, -RiseSpeed);
  MoveSpriteX(*this, PlayerSideScroll());
  Count += 1;
  // A fish starts at alpha 100..219 and lives 100..199 moves, so it may fade out early, held at 0,
  // or vanish while still faintly visible.
  SetAlpha(std::max(Alpha - 1, 0));
  // Count rises by one a move, so equality holds once and the school is counted down once per
  // fish.
  if (Count == Lifetime) {
    Dead();
    if (!Player) return;
    Player->FishCount -= 1;
    if (Player->FishCount == 0) Player->FishActive = false;  // a new school may come
  }
}

void SpawnFish() {
  if (!Player || Player->FishActive) return;
  // One call in 700 on average starts a school, of 1 to 5 fish.
  if (Random(700) != 1) return;
  const std::int32_t k = Random(5) + 1;
  for (std::int32_t i = 0; i < k; ++i) {
    Player->FishCount += 1;
    Player->FishActive = true;
    new TFish(SpriteEngine());
  }
}

// ---- Comets ------------------------------------------------------------------------------

TPtitsa::TPtitsa(orlix::TOrlixSprite* engine, double x, double y) : TSprite(engine) {
  TakeImage(*this, "kometa");
  SetName("ptitsa");
  SetPatternIndex(0);
  SetX(float(x));
  SetY(float(y));
  SetZ(300);
}

void TPtitsa::DoMove(float) {
  MoveSpriteY(*this, -0.5);
  MoveSpriteX(*this, PlayerSideScroll());
  if (Tick % 20 == 0) NextPattern(*this, 15);
  Tick += 1;
  // A comet rises from 800 at half a pixel a move, about 1800 moves in all. The Deaded test keeps
  // BirdCount from being lowered twice.
  if (Y < -100 && !Deaded) {
    Dead();
    BirdCount -= 1;
  }
}

void SpawnComet() {
  if (!Player || BirdCount >= Player->MaxBirds) return;  // tested before dividing by MaxBirds
  // A higher limit also makes comets more frequent: MaxBirds 4 gives n = 250, a chance of 1 in 250
  // per call.
  const std::int32_t n = orlix::NearestRound(1000.0 / double(Player->MaxBirds));
  if (Random(n) != 1) return;
  const std::int32_t x = Random(650);
  new TPtitsa(SpriteEngine(), double(x), 800.0);
  BirdCount += 1;
}

}  // namespace quenrax
