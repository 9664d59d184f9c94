// Stations and mega-stations: ground fortresses with swinging turrets that take turns firing,
// an invisible deck the player can crash into, visible damage stages and a short-lived wreck.
#pragma once
#include <array>
#include <cstdint>

#include "engine/OrlixSprite.h"
#include "game/enemies/Island.h"

namespace quenrax {

class TStation;
class TMegaStation;

class TStationPushka : public TSwingingGun {
 public:
  // (x, y) is the top-left corner; the station places the turret from its first frame.
  TStationPushka(orlix::TOrlixSprite* engine, double x, double y, bool swinging);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite*, std::int32_t, std::int32_t) override {}
};

class TMegaStationPushka : public TSwingingGun {
 public:
  TMegaStationPushka(orlix::TOrlixSprite* engine, double x, double y, bool swinging);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite*, std::int32_t, std::int32_t) override {}
};

// The station's invisible deck. It keeps a link to its own station (a deck dies no later
// than its station, so the link stays valid while the deck acts).
class TFortRound : public orlix::TSprite {
 public:
  TFortRound(orlix::TOrlixSprite* engine, TStation* owner, double centreX, double centreY);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;

  TStation* Owner = nullptr;
};

class TMegaStationRound : public orlix::TSprite {
 public:
  TMegaStationRound(orlix::TOrlixSprite* engine, TMegaStation* owner, double centreX, double centreY);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;

  TMegaStation* Owner = nullptr;
};

class TStation : public orlix::TSprite {
 public:
  // (x, y) is the top-left corner; kind 0..2 picks the look.
  TStation(orlix::TOrlixSprite* engine, std::int32_t hitPoints, std::int32_t gunMode, std::int32_t kind, double y,
           double x);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;
  void Damage(std::int32_t amount);
  void FireVolley();
  // Removes the turrets, the deck and the station without points (the deck met the wall).
  void Retire();

  bool Crashed = false;
  std::array<TStationPushka*, 4> Guns{};
  std::int32_t GunTurn = 1;
  std::int32_t FireTick = 0;
  TFortRound* Deck = nullptr;
  std::int32_t MaxHitPoints = 0;
  std::int32_t HitPoints = 0;
  std::int32_t DeathTick = 0;
  bool Destroyed = false;

 private:
  void Destroy();
  void PlaceParts();
};

class TMegaStation : public orlix::TSprite {
 public:
  TMegaStation(orlix::TOrlixSprite* engine, std::int32_t hitPoints, std::int32_t gunMode, std::int32_t kind,
               double y, double x);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;
  void Damage(std::int32_t amount);
  void FireVolley();
  void Retire();

  bool Crashed = false;
  std::array<TMegaStationPushka*, 6> Guns{};
  std::int32_t Kind = 0;
  std::int32_t GunTurn = 1;
  std::int32_t FireTick = 0;
  TMegaStationRound* Deck = nullptr;
  std::int32_t MaxHitPoints = 0;
  std::int32_t HitPoints = 0;
  std::int32_t DeathTick = 0;
  bool Destroyed = false;

 private:
  void Destroy();
  void PlaceParts();
};

// Ends the player's slow-down and starts its speed-up.
void EndStationSlowDown();

}  // namespace quenrax
