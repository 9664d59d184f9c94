// Meteorites with their trails and successors, the schools of fish, and the comets.
#pragma once
#include <array>
#include <cstdint>

#include "engine/OrlixSprite.h"

namespace quenrax {

class TBombShleif : public orlix::TSprite {
 public:
  // (x, y) is the top-left corner; kind 1 fire trail, 2 ice trail.
  TBombShleif(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind);
  void DoMove(float moveCount) override;

  std::int32_t Count = 0;
};

struct TMeteorKind {
  const char* Image;
  const char* TrailImage;  // nullptr: no trail
  double TrailDx, TrailDy;
  std::int32_t ExplosionKind;
};

extern const std::array<TMeteorKind, 3> MeteorKinds;

// Kind 0 meteorite, 1 fire meteorite, 2 ice meteorite.
class TBomb : public orlix::TSprite {
 public:
  // Starts at height y, somewhere across a wide band, aimed to cross Y 600 on the screen.
  TBomb(orlix::TOrlixSprite* engine, double y, std::int32_t kind);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;

  std::int32_t Count = 0;
  double SpeedY = 0;
  double SpeedX = 0;
  double StartY = 0;
  std::int32_t Kind = 0;
  TBombShleif* Trail = nullptr;

 private:
  void Explode();
  void RollPrizeHere();
  void ReachWall();
  void Retire();
};

// The stage's opening meteorites, MeteorCount of them stacked above the screen.
void LaunchMeteors();
// A successor at height y in the engine: a meteorite or, from stage 4 on, sometimes an island.
void SpawnMeteor(orlix::TOrlixSprite* engine, double y);

class TFish : public orlix::TSprite {
 public:
  explicit TFish(orlix::TOrlixSprite* engine);
  void DoMove(float moveCount) override;

  std::int32_t Lifetime = 0;
  std::int32_t Count = 0;
  double RiseSpeed = 0;
};

// Now and then a school of one to five fish, never two schools at once.
void SpawnFish();

// A comet rising from below the screen.
class TPtitsa : public orlix::TSprite {
 public:
  TPtitsa(orlix::TOrlixSprite* engine, double x, double y);
  void DoMove(float moveCount) override;

  std::int32_t Tick = 0;
};

// Creates a comet now and then while fewer than the player's MaxBirds are alive.
void SpawnComet();

}  // namespace quenrax
