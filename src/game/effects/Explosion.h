// Explosions, played once through their patterns, and the player's health bar.
#pragma once
#include <cstdint>

#include "engine/OrlixSprite.h"

namespace quenrax {

// Kinds 0..7 have an image; 8 and above draw nothing and die on their 6th frame.
class TExplosion : public orlix::TSprite {
 public:
  TExplosion(orlix::TOrlixSprite* engine, std::int32_t kind, double x, double y);
  void DoMove(float moveCount) override;

  std::int32_t Tick = 1;
  std::int32_t LastFrame = 0;
};

// An explosion in the engine, centred on (x, y), with its sound; nothing on or outside the
// screen edge.
void SpawnExplosion(orlix::TOrlixSprite* engine, std::int32_t kind, double x, double y);

class TBloodBack : public orlix::TSprite {
 public:
  explicit TBloodBack(orlix::TOrlixSprite* engine);
};

// The health bar: the image "blood" is cut to the player's health through its tile width.
class TBlood : public orlix::TSprite {
 public:
  explicit TBlood(orlix::TOrlixSprite* engine);

  TBloodBack* Back = nullptr;

 private:
  // The back is made before the bar, so that with equal depth the bar is drawn first.
  TBlood(orlix::TOrlixSprite* engine, TBloodBack* back);
};

// Width of the health bar's tile for a health value (103 at 100).
std::int32_t BloodWidth(std::int32_t health);

}  // namespace quenrax
