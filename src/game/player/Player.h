// The player's ship and its companions: the gun overlay, the shield bubble, and the menu
// pointer. The ship is also the stage's clock: it measures the distance flown, brings the
// stations in and ends the stage.
#pragma once
#include <cstdint>

#include "engine/OrlixSprite.h"

namespace quenrax {

class TShleif;

// Shows the special weapon in force (pattern 0: standard gun and weapon 0, 2: weapon 1,
// 1: weapon 2). The player moves it.
class TPlayerGun : public orlix::TSprite {
 public:
  TPlayerGun(orlix::TOrlixSprite* engine, double x, double y, std::int32_t pattern);
};

class TPlayerShield : public orlix::TSprite {
 public:
  TPlayerShield(orlix::TOrlixSprite* engine, double x, double y);
  void DoMove(float moveCount) override;

  std::int32_t Tick = 0;
};

class TPlayer : public orlix::TSprite {
 public:
  TPlayer(orlix::TOrlixSprite* engine, double x, double y);

  // One step of a held steering key: inside the band the world scrolls, outside the ship moves.
  void SteerRight();
  void SteerLeft();
  void Hit(std::int32_t amount);
  void Heal(std::int32_t amount);
  // Shoots with the weapon in force when ShotTick allows (PlayerShots.cpp).
  void Fire();
  void DoMove(float moveCount) override;

  std::int32_t Health = 0;
  double ScrollSpeed = 1.0;
  double StageDistance = 0;
  std::int32_t BlinkTick = 1;
  bool StationOnField = false;
  bool SpeedingUp = false;
  bool FishActive = false;
  std::int32_t FishCount = 0;
  double FieldX = 0;
  double SideScroll = 0;
  double ScrollBand = 190.0;
  // Per-stage values, set by the stage setup.
  std::int32_t IslandsAllowed = 0;
  std::int32_t MeteorCount = 0;
  std::int32_t IslandGunMode = 0;
  std::int32_t MaxBirds = 10;
  std::int32_t StationInterval = 30;
  std::int32_t StationCount = 0;
  std::int32_t NextStationAt = 30;
  std::int32_t IslandGunCount = 0;
  double StageLength = 0;
  std::int32_t StationsSpawned = 0;
  bool MegaStationDue = false;
  double MegaStationAt = 0;
  std::int32_t VariantCount = 0;
  std::int32_t ShipKindCount = 0;
  std::int32_t FormationCount = 0;
  TPlayerGun* Gun = nullptr;
  TPlayerShield* Shield = nullptr;
  TShleif* Trail = nullptr;
  double WeaponTime = 0;

 private:
  struct TCompanions {
    TShleif* Trail;
    TPlayerGun* Gun;
    TPlayerShield* Shield;
  };
  // The companions are made before the ship itself.
  static TCompanions MakeCompanions(orlix::TOrlixSprite* engine, double x, double y);
  TPlayer(orlix::TOrlixSprite* engine, double x, double y, const TCompanions& companions);
  void UpdateScrollSpeed();
  void UpdateBlink();
  void SpawnStations();
  void UpdateShield();
  void UpdateWeapon();
  // Health bar width and damage pattern after a change of Health.
  void ShowHealth();
};

// The menu mouse pointer.
class TCursor : public orlix::TSprite {
 public:
  explicit TCursor(orlix::TOrlixSprite* engine);
  void DoMove(float moveCount) override;

  std::int32_t Tick = 0;
};

}  // namespace quenrax
