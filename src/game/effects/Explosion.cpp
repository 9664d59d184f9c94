/*
 * Creates and animates explosion sprites from a table of kinds, and builds the two sprites of the
 * health bar. SpawnExplosion rejects points off the screen, plays the kind's sound and makes a
 * TExplosion, which takes its image and last pattern from the same table entry and then steps
 * through the patterns in DoMove until it marks itself dead.
 */
#include "game/effects/Explosion.h"

#include <array>
#include <string>

#include "engine/OrlixImageList.h"
#include "game/app/ObjectServices.h"
#include "game/effects/Scenery.h"
#include "game/player/Player.h"

namespace quenrax {

namespace {

struct TExplosionKind {
  const char* Image;
  std::int32_t LastFrame;
  const char* Sound;
};

constexpr std::array<TExplosionKind, 9> kExplosionKinds = {{
    {"exploid", 9, "bombexp"},
    {"exploidsmall", 9, "miniexp"},
    {"megaexplose1", 8, "miniexp"},
    {"exp1", 9, "miniexp"},
    {"exp2", 9, "miniexp"},
    {"exp3", 9, "miniexp"},
    {"exploidsmall2", 9, "miniexp"},
    {"exploidsmall3", 9, "miniexp"},
    {nullptr, 0, "miniexp"},  // kind 8: a sound without a picture
}};

const TExplosionKind* KindEntry(std::int32_t kind) {
  if (kind < 0 || kind >= std::int32_t(kExplosionKinds.size())) return nullptr;
  return &kExplosionKinds[std::size_t(kind)];
}

}  // namespace

TExplosion::TExplosion(orlix::TOrlixSprite* engine, std::int32_t kind, double x, double y) : TSprite(engine) {
  const TExplosionKind* entry = KindEntry(kind);
  if (entry && entry->Image) {
    TakeImage(*this, entry->Image);
    LastFrame = entry->LastFrame;
  }
  SetName("exploid");
  // Width and Height come from TakeImage, so the centring has to follow it.
  SetX(float(x - double(Width / 2)));
  SetY(float(y - double(Height / 2)));
  SetZ(130);
  Tick = 1;
  SetPatternIndex(0);
}

void TExplosion::DoMove(float) {
  // The pattern changes on every sixth tick: with LastFrame 9 it reaches pattern 9 at tick 54 and
  // the sprite dies at tick 60.
  if (Tick % 6 == 0) {
    if (PatternIndex == LastFrame) Dead();
    else SetPatternIndex(PatternIndex + 1);
  }
  Tick += 1;
  // Explosions drift sideways with the world but not forward.
  if (Player) SetX(float(double(X) + Player->SideScroll));
}

void SpawnExplosion(orlix::TOrlixSprite* engine, std::int32_t kind, double x, double y) {
  if (!(x > 0 && x < 800 && y > 0 && y < 600)) return;
  // A kind outside 0..8 plays no sound but still gets a sprite, which has no image and removes
  // itself.
  const TExplosionKind* entry = KindEntry(kind);
  if (entry) PlayEffect(entry->Sound);
  new TExplosion(engine, kind, x, y);
}

TBloodBack::TBloodBack(orlix::TOrlixSprite* engine) : TSprite(engine) {
  TakeImage(*this, "bloodback");
  SetName("blood");
  SetPatternIndex(0);
  SetX(681);
  SetY(570);
  SetZ(510);
}

TBlood::TBlood(orlix::TOrlixSprite* engine) : TBlood(engine, new TBloodBack(engine)) {}

TBlood::TBlood(orlix::TOrlixSprite* engine, TBloodBack* back) : TSprite(engine), Back(back) {
  TakeImage(*this, "blood");
  SetName("blood");
  SetPatternIndex(0);
  SetX(682);
  SetY(571);
  SetZ(510);
}

// Health 40 gives 41.2 and so a width of 41.
std::int32_t BloodWidth(std::int32_t health) { return orlix::NearestRound(double(health) * 1.03); }

}  // namespace quenrax
