/*
 * Fires the player's weapons and moves what they produce. TPlayer::Fire picks the barrels and shot
 * kind from WeaponKind, and the shot takes its picture, speed and explosion from one small table.
 * A TPlayerPula flies along the heading it was fired with until it leaves the top or meets a
 * target; the target deals with its own damage. Muzzle flashes and the engine trail instead follow
 * the ship's current position.
 */
#include "game/player/PlayerShots.h"

#include <cmath>
#include <numbers>

#include "engine/OrlixImageList.h"
#include "game/app/ObjectServices.h"
#include "game/effects/Explosion.h"
#include "game/effects/Scenery.h"
#include "game/enemies/EnemyShip.h"
#include "game/enemies/Island.h"
#include "game/enemies/Meteor.h"
#include "game/enemies/Station.h"
#include "game/player/Player.h"

namespace quenrax {

namespace {

struct TShotKind {
  const char* Image;
  double Speed;
  std::int32_t ExplosionKind;
};

// Kinds 1..3.
constexpr TShotKind kShotKinds[3] = {
    {"playerpula", 10.0, 7},
    {"playerpula2", 15.0, 1},
    {"playerpula3", 7.0, 6},
};

// Kinds count from 1 and the table from 0. An unknown kind gives nullptr, which callers must test.
const TShotKind* ShotKind(std::int32_t kind) { return kind >= 1 && kind <= 3 ? &kShotKinds[kind - 1] : nullptr; }

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

double SideScrollNow() { return Player ? Player->SideScroll : 0.0; }

// What a shot stops at: meteorites, stations and their turrets, enemy ships, island guns.
bool IsShotTarget(orlix::TSprite* other) {
  // The concrete classes are named one by one, so a new kind of station needs its own entry. A
  // station's deck is not listed, and shots pass through it.
  return dynamic_cast<TBomb*>(other) || dynamic_cast<TStation*>(other) || dynamic_cast<TStationPushka*>(other) ||
         dynamic_cast<TMegaStation*>(other) || dynamic_cast<TMegaStationPushka*>(other) ||
         dynamic_cast<TEnemyShip*>(other) || dynamic_cast<TIslandPushka*>(other);
}

}  // namespace

std::int32_t ShotExplosionKind(std::int32_t shotKind) {
  const TShotKind* entry = ShotKind(shotKind);
  return entry ? entry->ExplosionKind : -1;
}

// ---- Firing ------------------------------------------------------------------------------

namespace {

// A kind-1 shot with the muzzle flash at its barrel; dx is the flash's offset (+5 left, +92 right).
void GunShot(TPlayer& p, double shotDx, double flashDx) {
  new TPlayerPula(p.Engine, double(p.X) + shotDx, double(p.Y) + 20, 1, p.Angle);
  // The exact comparison works because callers pass the literals 5 or 92, the same offsets
  // TShootFire::DoMove uses from then on.
  new TShootFire(p.Engine, double(p.X) + flashDx, double(p.Y) + 5, flashDx == 5, 1);
}

}  // namespace

// ShotTick is the reload counter. A call that comes too early returns without touching it, and a
// shot sets it back to 0.
void TPlayer::Fire() {
  switch (WeaponKind) {
    case -1:
      if (ShotTick < 20) return;
      PlayEffect("shot");
      if (AlternateBarrel) {
        GunShot(*this, 10, 5);
        AlternateBarrel = false;
      } else {
        GunShot(*this, 100, 92);
        AlternateBarrel = true;
      }
      break;
    case 0:
      if (ShotTick < 20) return;
      PlayEffect("shot");
      PlayEffect("shot");
      // Both barrels fire in one call, so it makes no difference that each shot is paired with the
      // other side's flash.
      GunShot(*this, 100, 5);
      GunShot(*this, 10, 92);
      break;
    case 1:
      if (ShotTick < 12) return;
      PlayEffect("shot2");
      new TPlayerPula(Engine, double(X) + 47, double(Y) + 50, 3, Angle);
      // This weapon has a single barrel, but the flip still decides which side the next
      // alternating weapon starts from.
      AlternateBarrel = !AlternateBarrel;
      break;
    case 2:
      if (ShotTick < 12) return;
      PlayEffect("shot3");
      if (AlternateBarrel) {
        new TPlayerPula(Engine, double(X) + 40, double(Y) - 10, 2, Angle);
        AlternateBarrel = false;
      } else {
        new TPlayerPula(Engine, double(X) + 76, double(Y) - 10, 2, Angle);
        AlternateBarrel = true;
      }
      break;
    default:
      return;
  }
  ShotTick = 0;
}

// ---- TPlayerPula -------------------------------------------------------------------------

TPlayerPula::TPlayerPula(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind, double heading)
    : TSprite(engine) {
  SetName("playerpula");
  SetPatternIndex(0);
  Collide = true;
  PixelCheck = true;
  Heading = heading;
  SetX(float(x));
  SetY(float(y));
  SetZ(120);
  if (const TShotKind* entry = ShotKind(kind)) {
    TakeImage(*this, entry->Image);
    Speed = entry->Speed;
  }
  Kind = kind;
  Angle = float(heading);
  Tick = 0;
}

void TPlayerPula::DoMove(float) {
  if (Kind == 3) {
    if (Tick % 10 == 0) {
      SetPatternIndex(PatternIndex != 1 ? 1 : 0);
      Tick = 0;
    }
    Tick += 1;
  }
  // Heading 0 points up and positive headings lean right. At speed 10 and heading 30, a shot moves
  // about 8.66 up and 5 right per move.
  SetY(float(double(Y) - std::cos(Radians(Heading)) * Speed));
  SetX(float(double(X) + std::sin(Radians(Heading)) * Speed));
  // Sideways scrolling moves the world past the ship, so the shot must shift with it to keep its
  // course among the targets.
  SetX(float(double(X) + SideScrollNow()));
  if (Y < -10) Dead();
}

void TPlayerPula::DoCollision(orlix::TSprite* other, std::int32_t, std::int32_t) {
  if (!IsShotTarget(other)) return;  // bullets, prizes, the player and scenery let it pass
  // A meteorite makes its own explosion.
  if (!dynamic_cast<TBomb*>(other)) {
    // The damage is dealt on the other side, for example in TStationBase::DoCollision; here the
    // shot adds just its explosion.
    const std::int32_t kind = ShotExplosionKind(Kind);
    if (kind >= 0) SpawnExplosion(Engine, kind, X, Y);
  }
  Dead();
}

// ---- TShootFire --------------------------------------------------------------------------

TShootFire::TShootFire(orlix::TOrlixSprite* engine, double x, double y, bool leftBarrel, std::int32_t follow)
    : TSprite(engine), LeftBarrel(leftBarrel), Follow(follow) {
  TakeImage(*this, "shootfire");
  SetName("shootfire");
  SetPatternIndex(0);
  RotationCenterX = 0.5f;
  RotationCenterY = 0.5f;
  Tick = 0;
  SetX(float(x));
  SetY(float(y));
  SetZ(130);
}

void TShootFire::DoMove(float) {
  if (Follow != 1 || !Player) return;
  Tick += 1;
  Angle = Player->Angle;
  // As the ship tilts, both flashes shift sideways while one rises and the other drops. At 30
  // degrees s is 0.5: the left one sits at 45, -20 from the ship's corner and the right one at
  // 132, 30.
  const double s = std::sin(Radians(Player->Angle));
  const double px = Player->X, py = Player->Y;
  if (LeftBarrel) {
    SetX(float(px + 5 + 80 * s));
    SetY(float(py + 5 - 50 * s));
  } else {
    SetX(float(px + 92 + 80 * s));
    SetY(float(py + 5 + 50 * s));
  }
  // Four pictures of five moves each, so the flash ends on its 20th move.
  if (Tick % 5 == 0) {
    Tick = 0;
    if (PatternIndex == 3) Dead();
    else SetPatternIndex(PatternIndex + 1);
  }
  SetX(float(double(X) + Player->SideScroll));
}

// ---- TShleif -----------------------------------------------------------------------------

TShleif::TShleif(orlix::TOrlixSprite* engine, double x, double y) : TSprite(engine) {
  TakeImage(*this, "shleif");
  SetName("playershleif");
  SetPatternIndex(0);
  SetX(float(x));
  SetY(float(y));
  Tick = 0;
  SetAlpha(180);
  SetZ(50);
}

void TShleif::DoMove(float) {
  if (Tick % 10 == 0) {
    SetPatternIndex(PatternIndex >= 15 ? 0 : PatternIndex + 1);
    Tick = 0;
  }
  Tick += 1;
  if (!Player) return;
  // The size of one picture tile is used, with the sprite's own size as a fallback when there is
  // no image. The trail starts 10 pixels above the tile's lower edge, so it overlaps the ship.
  const std::int32_t tileWidth = Player->Image ? Player->Image->TileWidth : Player->Width;
  const std::int32_t tileHeight = Player->Image ? Player->Image->TileHeight : Player->Height;
  SetX(float(double(Player->X) + double(tileWidth / 2 - 16)));
  SetY(float(double(Player->Y) + double(tileHeight - 10)));
}

}  // namespace quenrax
