// The player's shots, the muzzle flash at the barrels and the engine trail under the ship.
#pragma once
#include <cstdint>

#include "engine/OrlixSprite.h"

namespace quenrax {

// Kind 1: standard bolt, 2: weapon-2 laser, 3: weapon-1 plasma ball.
class TPlayerPula : public orlix::TSprite {
 public:
  TPlayerPula(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind, double heading);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;

  std::int32_t Tick = 0;
  std::int32_t Kind = 0;
  double Heading = 0;  // degrees, 0 = straight up, clockwise positive
  double Speed = 0;
};

// Explosion kind a shot of the given kind leaves on a target (-1: none).
std::int32_t ShotExplosionKind(std::int32_t shotKind);

class TShootFire : public orlix::TSprite {
 public:
  TShootFire(orlix::TOrlixSprite* engine, double x, double y, bool leftBarrel, std::int32_t follow);
  void DoMove(float moveCount) override;

  std::int32_t Tick = 0;
  bool LeftBarrel = false;
  std::int32_t Follow = 0;  // 1: the flash follows the ship; anything else: it stands still
};

class TShleif : public orlix::TSprite {
 public:
  TShleif(orlix::TOrlixSprite* engine, double x, double y);
  void DoMove(float moveCount) override;

  std::int32_t Tick = 0;
};

}  // namespace quenrax
