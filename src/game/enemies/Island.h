// The enemy bullet that every enemy gun fires, and the islands: a visible base, an invisible
// deck that catches the player flying into it, and one to three swinging guns.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/OrlixSprite.h"
#include "game/enemies/IslandGroup.h"

namespace quenrax {

class TPlayer;

struct TBulletKind {
  const char* Image;
  std::int32_t Damage;
};

extern const std::array<TBulletKind, 3> BulletKinds;

class TFortPula : public orlix::TSprite {
 public:
  // (x, y) is the top-left corner; heading in degrees, -90 straight down; the bullet flies at
  // twice the given speed.
  TFortPula(orlix::TOrlixSprite* engine, double x, double y, double heading, double speed, std::int32_t kind);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;

  double Speed = 0;
  double Heading = 0;
  std::int32_t Kind = 0;
  std::int32_t AnimTick = 0;
};

// A turret that sweeps between 0 and 180 degrees (90 aims straight down). Station turrets,
// mega-station turrets and island guns all swing this way.
class TSwingingGun : public orlix::TSprite {
 public:
  using orlix::TSprite::TSprite;
  // One frame of the sweep; a step of 0 stands still.
  void Swing();
  // A bullet 30 pixels out along the barrel.
  void Shoot();
  // A random aim of 70..109 degrees and swing step of 0..0.4, drawn in that order.
  void TakeRandomAim();

  double SwingLimit = 90.0;
  double SwingStep = 0;
  bool Swinging = false;
};

class TIslandBack : public orlix::TSprite {
 public:
  TIslandBack(orlix::TOrlixSprite* engine, double x, double y);
  ~TIslandBack() override;
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;

  bool Crashed = false;
  double StartY = 0;
  std::shared_ptr<TIsland> Own;
};

class TIslandRound : public orlix::TSprite {
 public:
  TIslandRound(orlix::TOrlixSprite* engine, double x, double y);
  ~TIslandRound() override;
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;

  std::shared_ptr<TIsland> Own;
};

class TIslandPushka : public TSwingingGun {
 public:
  TIslandPushka(orlix::TOrlixSprite* engine, double x, double y, std::int32_t number);
  ~TIslandPushka() override;
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;

  std::int32_t Number = 0;  // 1..3
  std::shared_ptr<TIsland> Own;
};

// The player flew into an island's or a station's deck: 30 damage and a blink, once per
// island or station (crashed records it).
void CrashIntoDeck(orlix::TSprite& deck, TPlayer& player, bool& crashed, std::int32_t x, std::int32_t y);

// Builds an island in the engine with its top-left at (x, y) and makes it the group's current
// island.
void BuildIsland(orlix::TOrlixSprite* engine, TIslandGroup& group, std::int32_t gunCount, double x, double y);
// One volley of the group's guns, in turn or all together by the stage's gun mode.
void IslandVolley(TIslandGroup& group);

}  // namespace quenrax
