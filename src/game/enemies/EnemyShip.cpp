/*
 * Implements the enemy ships: their life, guns and movement patterns, and the transparent scan
 * area that warns dodging ships of player shots. The constructor copies the ship's wave slot into
 * its own fields; from then on DoMove runs one movement step a frame, or a plain descent once the
 * stage distance is covered, and counts towards the next shot. Collisions and leaving the bottom
 * both end in Damage, the one place where a ship dies and the formation count drops. The fields
 * Param, Tick and Range are shared by the patterns and mean something different in each.
 */
#include "game/enemies/EnemyShip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/app/ObjectServices.h"
#include "game/effects/Explosion.h"
#include "game/enemies/EnemyCommon.h"
#include "game/enemies/EnemySeries.h"
#include "game/enemies/Island.h"
#include "game/player/PlayerShots.h"

namespace quenrax {

// The sprite name differs from the image for kinds 0, 1 and 3.
const std::array<TEnemyKind, 4> EnemyKinds = {{
    {"enemyship4", "enemyship1", 10, 50},
    {"enemyship1", "enemyship2", 30, 100},
    {"enemyship3", "enemyship3", 45, 150},
    {"enemyship2", "enemyship4", 60, 200},
}};

std::int32_t PlayerShotDamage() {
  // A weapon kind other than 1 or 2 counts as the basic shot.
  if (WeaponKind == 1) return 15;
  if (WeaponKind == 2) return 20;
  return 10;
}

// ---- TScanArea ---------------------------------------------------------------------------

TScanArea::TScanArea(orlix::TOrlixSprite* engine, double x, double y) : TSprite(engine) {
  TakeImage(*this, "scanarea");
  SetName("scanarea");
  SetPatternIndex(0);
  RotationCenterX = 0.5f;
  RotationCenterY = 0.5f;
  SetAlpha(0);
  SetZ(60);
  Collide = true;
  PixelCheck = true;
  DodgeSignal = 0;
  SetX(float(x - double(Width) / 2.0));
  SetY(float(y - double(Height) / 2.0));
}

void TScanArea::DoCollision(orlix::TSprite* other, std::int32_t, std::int32_t y) {
  // A box-only contact reports (0, 0) and never signals.
  if (!dynamic_cast<TPlayerPula*>(other) || !(double(y) > 0.5)) return;
  // The signal points away from the shot: with the area's centre at 300 and the shot's X at 280 it
  // is 1, and Dodge moves the ship right. A tie also gives 1.
  DodgeSignal = double(X) + double(Width) / 2.0 - double(other->X) >= 0 ? 1 : -1;
}

// ---- TEnemyShip: life ---------------------------------------------------------------------

TEnemyShip::TEnemyShip(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind, std::int32_t variant,
                       std::int32_t pattern, std::int32_t slot, double rowLead)
    : TSprite(engine) {
  SetPatternIndex(variant);
  Kind = kind;
  // Higher variants fire sooner: variant 0 waits 480..549 frames, variant 2 only 340..409.
  FireInterval = Random(70) + 480 - 70 * variant;
  Collide = true;
  PixelCheck = true;
  Tick = 0;
  SetZ(120);
  GunSide = false;
  AimSector = Random(4);
  RowLead = rowLead;
  // The values are copied, so a later FillSlots cannot change a ship that is already flying.
  const TWaveSlot& s = WaveSlots()[std::size_t(slot)];
  SpeedY = s.SpeedY;
  SpeedX = s.SpeedX;
  Range = s.Range;
  TurnY = s.TurnY;
  Param = s.Param;
  MovingRight = s.MovingRight;
  WalkStep = 1;
  Pattern = pattern;
  Triggered = false;
  // The clamp protects only this lookup. Kind keeps its raw value, so a kind above 3 looks like
  // the last entry but fires nothing.
  const TEnemyKind& k = EnemyKinds[std::size_t(std::clamp(kind, 0, 3))];
  TakeImage(*this, k.Image);
  SetName(k.Name);
  HitPoints = k.HitPoints;
  ScoreValue = k.ScoreValue;
  if (kind == 1) AimSector = 1;
  if (kind == 2 || kind == 3) AimSector = 0;
  // This has to follow TakeImage, which sets the size. The position passed here is provisional, as
  // the ship has no X and Y yet; each dodging step begins by centring the area on the ship.
  if (pattern == Dodger || pattern == BouncingDodger || pattern == DodgingRoamer)
    ScanArea = new TScanArea(engine, double(Width) / 2.0, double(Height) / 2.0);
  // For walking patterns Tick is the length of the current walk and the divisor of a modulo, so
  // the +1 keeps it from being 0.
  if (pattern == Roamer || pattern == DodgingRoamer) Tick = Random(200) + 1;
  if (pattern == Wanderer) Tick = Random(100) + 1;
  SetX(float(x - double(Width) / 2.0));
  SetY(float(y - double(Height) / 2.0));
}

void TEnemyShip::DoMove(float) {
  // At the end of the stage the ships drop their patterns and sink at one pixel a frame, still
  // firing, until they leave the screen.
  if (Player && Player->StageDistance >= Player->StageLength) {
    MoveY(1.0);
    MoveX(PlayerSideScroll());
  } else {
    Step();
  }
  // No figure in the kind table is above 200, so this kills whatever hit points are left. Damage
  // shows no explosion at this height but still lowers the formation count, without which no new
  // formation would come.
  if (Y > 600) Damage(200);  // left below the screen
  FireTick += 1;
  // Once the interval has passed, each frame has a 39 in 100 chance of a shot, which keeps ships
  // from firing in step.
  if (FireTick > FireInterval && Random(100) > 60) {
    Fire();
    FireTick = 0;
  }
}

void TEnemyShip::DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) {
  if (auto* player = dynamic_cast<TPlayer*>(other); player && !PlayerBlinking) {
    Score += 2 * ScoreValue;
    player->Hit(30);
    Damage(100);
    SpawnExplosion(Engine, 0, double(X) + x, double(Y) + y);
  } else if (dynamic_cast<TPlayerShield*>(other)) {
    Score += ScoreValue;
    Damage(100);
  } else if (dynamic_cast<TPlayerPula*>(other)) {
    const std::int32_t d = PlayerShotDamage();
    // This repeats the death test of Damage and must run first, so that a shot the ship survives
    // earns nothing: at 20 hit points a 15-point shot leaves 5 and gives no score.
    if (HitPoints - d <= 0) Score += ScoreValue;
    Damage(d);
  }
}

void TEnemyShip::Damage(std::int32_t amount) {
  if (Deaded) return;  // the formation's count goes down once per ship
  if (HitPoints - amount > 0) {
    HitPoints -= amount;
    return;
  }
  // Ships that die off the screen, such as those that fell past the bottom, go without explosion
  // or sound.
  if (Y > 0 && X > 0 && X < 800 && Y < 600) {
    SpawnExplosion(Engine, 0, double(X) + double(Width / 2), double(Y) + double(Height / 2));
    PlayEffect("enemydeath");
  }
  // The scan area is a sprite of its own and would stay behind if it were not retired with its
  // ship.
  if ((Pattern == Dodger || Pattern == BouncingDodger || Pattern == DodgingRoamer) && ScanArea) ScanArea->Dead();
  Dead();
  // When this reaches 0, TEnemySeries::DoMove may start the next formation.
  if (TEnemySeries* series = Series()) series->LiveShips -= 1;
}

// ---- TEnemyShip: guns ---------------------------------------------------------------------

void TEnemyShip::FireBullet(double x, double y, double angle, std::int32_t bulletKind) {
  new TFortPula(Engine, x, y, angle, 2.0, bulletKind);
}

void TEnemyShip::Fire() {
  const double w2 = double(Width) / 2.0;
  const double h = double(Height);
  const double x = double(X), y = double(Y);
  switch (Kind) {
    case 0:
      PlayEffect("enemyshot");
      // The two guns take turns, starting with the right one, and their angles mirror each other
      // about -90.
      if (!GunSide) {
        FireBullet(x + w2 + 10, y + h - 10, -85, 0);
        GunSide = true;
      } else {
        FireBullet(x + w2 - 20, y + h - 10, -95, 0);
        GunSide = false;
      }
      break;
    case 1: {
      PlayEffect("enemyshot");
      // Positive d means the ship is to the right of the player. Later tests override earlier
      // ones: 150 sets sector 2 and then 3, while -40 stays at 1. With d 0, or without a player,
      // the last sector is kept.
      const double d = x - (Player ? double(Player->X) : x);
      if (d > 0) AimSector = 2;
      if (d > 100) AimSector = 3;
      if (d < 0) AimSector = 1;
      if (d < -100) AimSector = 0;
      switch (AimSector) {
        case 0: FireBullet(x + w2 + 25, y + h - 25, -60, 1); break;
        case 1: FireBullet(x + w2 + 25, y + h - 25, -75, 0); break;
        case 2: FireBullet(x + w2 - 25, y + h - 25, -105, 0); break;
        case 3: FireBullet(x + w2 - 25, y + h - 25, -120, 1); break;
        default: break;
      }
      break;
    }
    case 2:
      PlayEffect("enemyshot");
      FireBullet(x + w2, y + h - 25, -70, 1);
      FireBullet(x + w2, y + h - 25, -90, 1);
      FireBullet(x + w2, y + h - 25, -110, 1);
      break;
    case 3:
      PlayEffect("shot2");
      if (!GunSide) {
        FireBullet(x + w2 + 50, y + h - 35, -87, 2);
        GunSide = true;
      } else {
        FireBullet(x + w2 - 30, y + h - 35, -93, 2);
        GunSide = false;
      }
      break;
    default: break;
  }
}

// ---- TEnemyShip: movement patterns ------------------------------------------------------

void TEnemyShip::Step() {
  switch (Pattern) {
    case Straight: StepStraight(); break;
    case Weave: StepWeave(); break;
    case Swerve: StepSwerve(); break;
    case LoopBack: StepLoopBack(); break;
    case HoverSweep: StepHoverSweep(); break;
    case StopAndPatrol: StepStopAndPatrol(); break;
    case Switcher: StepSwitcher(); break;
    case Wanderer: StepWanderer(); break;
    case Hunter: StepHunter(); break;
    case Roamer: StepRoamer(); break;
    case Dodger: StepDodger(); break;
    case BouncingDodger: StepBouncingDodger(); break;
    case DodgingRoamer: StepDodgingRoamer(); break;
    default: break;
  }
}

void TEnemyShip::StepStraight() {
  MoveY(SpeedY);
  MoveX(SpeedX);
  MoveX(PlayerSideScroll());
}

void TEnemyShip::StepWeave() {
  if (Y > 0) Tick += 1;
  StepStraight();
  // Tick serves as an angle in degrees, so one weave lasts 360 frames. Param is the top sideways
  // speed: at 1 the ship swings about 115 pixels out in 180 frames and then back.
  const double weave = SinDeg(double(Tick)) * Param;
  MoveX(MovingRight ? weave : -weave);
}

void TEnemyShip::StepSwerve() {
  if (Y > TurnY) Tick += 1;
  StepStraight();
  if (Y > TurnY) {
    // The push is strongest at the turn line and fades: with Param 2 it is about 0.64 pixels a
    // frame at first, half that at tick 100, and adds up to roughly 100 pixels if the ship stays
    // below the line long enough.
    const double t = double(Tick) / 100.0;
    const double swerve = Param / (std::numbers::pi * (t * t + 1.0));
    MoveX(MovingRight ? swerve : -swerve);
  }
}

void TEnemyShip::StepLoopBack() {
  if (Triggered) Tick += 1;
  if (Y > TurnY) Triggered = true;
  StepStraight();
  if (Triggered) {
    // While f is negative the ship is pushed up, afterwards down. With Param 1.5 the push starts
    // at about 2 pixels a frame upwards, is 0 at tick 150 and then grows into a dive; SpeedY is
    // added throughout.
    const double f = double(Tick) / 100.0 - Param;
    MoveY(-(0.01 * f * f - 4.0 * f) / 3.0);
    MoveX(MovingRight ? 0.2 : -0.2);
  }
}

void TEnemyShip::StepHoverSweep() {
  if (Y > TurnY) Triggered = true;
  MoveY(SpeedY);
  MoveX(PlayerSideScroll());
  if (!Triggered) return;
  MoveY(-SpeedY);  // hold the height
  if (MovingRight) {
    if (X + SpeedX < 750) MoveX(SpeedX);
  } else {
    if (X - SpeedX > 50) MoveX(-SpeedX);
  }
  if (X > 700) MovingRight = false;
  if (X < 50) MovingRight = true;
  // Param adds up the sweep regardless of direction, so turning at an edge does not reset it. With
  // SpeedX 0.5 and Range 300 the hover lasts about 600 frames.
  Param += SpeedX;
  if (std::fabs(Param) > Range) {
    // Past the sweep limit: descend again, sweeping at double speed.
    MoveY(SpeedY);
    MoveX(MovingRight ? SpeedX : -SpeedX);
  }
}

void TEnemyShip::StepStopAndPatrol() {
  if (Y > TurnY + RowLead) {
    Triggered = true;
    // The descent ends for good here; only the sinking at the end of the stage brings the ship
    // down later.
    SpeedY = 0;
  }
  MoveY(SpeedY);
  MoveX(PlayerSideScroll());
  if (Triggered) {
    MoveX(MovingRight ? SpeedX : -SpeedX);
    if (X > 700) MovingRight = false;
    if (X < 50) MovingRight = true;
  }
}

void TEnemyShip::StepSwitcher() {
  StepStraight();
  if (Y > TurnY) {
    // The next DoMove runs the step of the newly drawn pattern, with the ship already past its
    // turn line. Param is redrawn because its scale depends on the pattern: 0..1.9 for draws 1..3,
    // 200..399 for 4 and 5.
    Pattern = Random(5) + 1;
    if (Pattern < 4) Param = double(Random(20)) / 10.0;
    else Param = double(Random(200) + 200);
  }
}

void TEnemyShip::StepWanderer() {
  MoveX(PlayerSideScroll());
  MoveY(SpeedY);
  MoveX(SpeedX);
  if (Y > TurnY + RowLead) {
    SpeedY = 0;
    SpeedX = 0;
  }
  // Beyond the margins the ship is led back by Param; the random walk applies only strictly
  // between 50 and 750.
  if (X > 750) MoveX(-Param);
  else if (X < 50) MoveX(Param);
  if (X > 50 && X < 750) {
    if (WalkDir == 0) MoveX(Param);
    else if (WalkDir == 1) MoveX(-Param);
  }
  WalkStep += 1;
  // WalkStep restarts at 1, so a Tick of 30 is reached after 29 moves; then a new length and
  // direction are drawn.
  if (WalkStep % Tick == 0) {
    Tick = Random(100) + 1;
    WalkStep = 1;
    WalkDir = Random(2);
  }
}

void TEnemyShip::StepHunter() {
  if (Y > TurnY) {
    Triggered = true;
    SpeedY = 0;
  }
  MoveY(SpeedY);
  MoveX(PlayerSideScroll());
  if (Triggered && Player) {
    // Centres are compared, not left edges, so that ships and player of different widths line up.
    // Without a player the ship just hovers.
    const double playerCentre = double(Player->X) + double(Player->Width) / 2.0;
    const double centre = double(X) + double(Width) / 2.0;
    if (playerCentre > centre) MoveX(SpeedX);
    else if (playerCentre < centre) MoveX(-SpeedX);
  }
}

void TEnemyShip::RoamApproach() {
  // Together with RoamStep this holds the ship in the band from TurnY to TurnY + Range: outside it
  // the ship returns at SpeedY, inside it walks freely.
  if (Y < TurnY) MoveY(SpeedY);
  else if (Y > TurnY + Range) MoveY(-SpeedY);
}

// The four-way step inside the band and the walk clock.
void TEnemyShip::RoamStep() {
  if (Y > TurnY && Y < TurnY + Range && X > 0 && X < 800) {
    switch (WalkDir) {
      case 0: MoveX(Param); break;
      case 1: MoveX(-Param); break;
      case 2: MoveY(Param); break;
      case 3: MoveY(-Param); break;
      default: break;
    }
  }
  WalkStep += 1;
  if (WalkStep % Tick == 0) {
    Tick = Random(200) + 1;
    WalkStep = 1;
    WalkDir = Random(4);
  }
}

void TEnemyShip::StepRoamer() {
  MoveX(PlayerSideScroll());
  RoamApproach();
  if (X > 750) MoveX(-Param);
  else if (X < 50) MoveX(Param);
  RoamStep();
}

void TEnemyShip::CentreScanArea() {
  if (!ScanArea) return;
  // The dodging steps call this before they move, so the area sits where the ship ended its
  // previous step.
  ScanArea->SetX(float(double(X) + double(Width) / 2.0 - double(ScanArea->Width) / 2.0));
  ScanArea->SetY(float(double(Y) + double(Height) / 2.0 - double(ScanArea->Height) / 2.0));
}

void TEnemyShip::Patrol() {
  if (MovingRight) {
    if (X + SpeedX < 760) MoveX(SpeedX);
  } else {
    if (X - SpeedX > 0) MoveX(-SpeedX);
  }
  if (X > 750) MovingRight = false;
  if (X < 50) MovingRight = true;
}

// The dodge runs down by 0.2 a frame and is never snapped to 0: once near 0 it keeps
// stepping across it.
void TEnemyShip::Dodge(double speed) {
  if (!ScanArea) return;
  // A signal restarts the dodge at full speed, and clearing it below means only a fresh contact
  // can renew it. From 2.0 the moves run 1.8, 1.6 and so on down to 0.2, about 9 pixels in all.
  if (ScanArea->DodgeSignal == 1) DodgeSpeed = speed;
  if (ScanArea->DodgeSignal == -1) DodgeSpeed = -speed;
  if (DodgeSpeed > 0) DodgeSpeed -= 0.2;
  else if (DodgeSpeed < 0) DodgeSpeed += 0.2;
  if (X > 0 && X < 750) MoveX(DodgeSpeed);
  ScanArea->DodgeSignal = 0;
}

void TEnemyShip::StepDodger() {
  CentreScanArea();
  if (Y > TurnY + RowLead) {
    Triggered = true;
    SpeedY = 0;
  }
  MoveY(SpeedY);
  MoveX(PlayerSideScroll());
  Patrol();
  Dodge(2.0);
}

void TEnemyShip::StepBouncingDodger() {
  CentreScanArea();
  if (Y > TurnY + RowLead) Triggered = true;
  MoveY(SpeedY);
  MoveX(PlayerSideScroll());
  if (Triggered) {
    Param += SpeedY;
    // Param tracks the depth below the turn point, and SpeedY flips whenever it leaves 0..Range.
    // With SpeedY 1 and Range 50 the ship turns up at 51 and down again at -1.
    if (Param > Range || Param < 0) SpeedY = -SpeedY;
  }
  Patrol();
  Dodge(2.0);
}

void TEnemyShip::StepDodgingRoamer() {
  CentreScanArea();
  MoveX(PlayerSideScroll());
  RoamApproach();
  if (X > 750) MoveX(-2.0 * Param);
  else if (X < 50) MoveX(2.0 * Param);
  RoamStep();
  // The faster start carries this ship about 13 pixels aside for each signal, against 9 for the
  // other dodgers.
  Dodge(2.4);
}

}  // namespace quenrax
