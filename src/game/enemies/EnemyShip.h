// Enemy fighters: thirteen movement patterns, a gun per kind, damage and death, and the
// invisible sensor that lets the dodging patterns sidestep the player's shots.
#pragma once
#include <array>
#include <cstdint>

#include "engine/OrlixSprite.h"

namespace quenrax {

enum TMovePattern : std::int32_t {
  Straight = 0,
  Weave = 1,
  Swerve = 2,
  LoopBack = 3,
  HoverSweep = 4,
  StopAndPatrol = 5,
  Switcher = 6,
  Wanderer = 7,
  Hunter = 8,
  Roamer = 9,
  Dodger = 10,
  BouncingDodger = 11,
  DodgingRoamer = 12,
};

struct TEnemyKind {
  const char* Image;
  const char* Name;
  std::int32_t HitPoints;
  std::int32_t ScoreValue;
};

extern const std::array<TEnemyKind, 4> EnemyKinds;

// Damage of one player shot on a ship or a station, by the weapon in force.
std::int32_t PlayerShotDamage();

// Travels with a dodging ship; a player shot touching it tells the ship which way to dodge.
class TScanArea : public orlix::TSprite {
 public:
  // (x, y) is the centre.
  TScanArea(orlix::TOrlixSprite* engine, double x, double y);
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;

  std::int32_t DodgeSignal = 0;  // +1 dodge right, -1 dodge left, 0 nothing
};

class TEnemyShip : public orlix::TSprite {
 public:
  // (x, y) is the centre; the motion values come from the form's wave slot `slot`.
  TEnemyShip(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind, std::int32_t variant,
             std::int32_t pattern, std::int32_t slot, double rowLead);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;

  // One frame of the movement pattern.
  void Step();
  void Damage(std::int32_t amount);
  void Fire();

  std::int32_t WalkDir = 0;  // 0 right, 1 left, 2 down, 3 up
  std::int32_t WalkStep = 1;
  std::int32_t ScoreValue = 0;
  bool GunSide = false;
  std::int32_t HitPoints = 0;
  std::int32_t Kind = 0;
  std::int32_t FireInterval = 0;
  std::int32_t FireTick = 0;
  std::int32_t AimSector = 0;
  std::int32_t Pattern = 0;
  double SpeedY = 0;
  double SpeedX = 0;
  double Range = 0;
  double TurnY = 0;
  std::int32_t Tick = 0;
  double Param = 0;
  bool MovingRight = false;
  bool Triggered = false;
  TScanArea* ScanArea = nullptr;  // patterns 10..12 only
  double DodgeSpeed = 0;
  double RowLead = 0;

 private:
  void StepStraight();
  void StepWeave();
  void StepSwerve();
  void StepLoopBack();
  void StepHoverSweep();
  void StepStopAndPatrol();
  void StepSwitcher();
  void StepWanderer();
  void StepHunter();
  void StepRoamer();
  void StepDodger();
  void StepBouncingDodger();
  void StepDodgingRoamer();
  // Shared pieces of the patterns.
  void MoveX(double dx) { SetX(float(double(X) + dx)); }
  void MoveY(double dy) { SetY(float(double(Y) + dy)); }
  void CentreScanArea();
  void Patrol();
  void Dodge(double speed);
  void RoamApproach();
  void RoamStep();
  void FireBullet(double x, double y, double angle, std::int32_t bulletKind);
};

}  // namespace quenrax
