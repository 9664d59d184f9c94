/*
 * Moves the ship and, through it, the stage. Each TPlayer::DoMove first settles the scroll speed,
 * adds it to StageDistance, and from that distance brings in stations and ends the stage; it then
 * runs down the shield and weapon timers and lays the gun over the ship. Steering changes FieldX
 * and either SideScroll or the ship's X. The shield bubble copies the ship's position and angle in
 * its own move, and the menu pointer reads the mouse.
 */
#include "game/player/Player.h"

#include "engine/OrlixImageList.h"
#include "engine/OrlixScreen.h"
#include "game/app/ObjectServices.h"
#include "game/effects/Explosion.h"
#include "game/effects/Scenery.h"
#include "game/enemies/Station.h"
#include "game/player/PlayerShots.h"
#include "game/player/Pointer.h"
#include "game/player/Prizes.h"

namespace quenrax {

// ---- TPlayerGun --------------------------------------------------------------------------

TPlayerGun::TPlayerGun(orlix::TOrlixSprite* engine, double x, double y, std::int32_t pattern) : TSprite(engine) {
  SetName("playerguns");
  TakeImage(*this, "playerguns");
  SetPatternIndex(pattern);
  Collide = false;
  PixelCheck = true;
  RotationCenterX = 0.5f;
  RotationCenterY = 1.0f;
  SetX(float(x));
  SetY(float(y));
  SetZ(110);
  Visible = true;
}

// ---- TPlayerShield -----------------------------------------------------------------------

TPlayerShield::TPlayerShield(orlix::TOrlixSprite* engine, double x, double y) : TSprite(engine) {
  SetName("shield");
  TakeImage(*this, "shield");
  SetPatternIndex(0);
  Collide = true;
  PixelCheck = true;
  RotationCenterX = 0.5f;
  RotationCenterY = 1.0f;
  SetX(float(x));
  SetY(float(y));
  SetZ(310);
  Tick = 0;
  SetAlpha(130);
  Visible = false;
}

void TPlayerShield::DoMove(float) {
  // Tick starts at 0, so the first move already changes the picture; after that each picture lasts
  // 14 moves, cycling through patterns 0 to 4.
  if (Tick % 14 == 0) {
    SetPatternIndex(PatternIndex >= 4 ? 0 : PatternIndex + 1);
    Tick = 0;
  }
  Tick += 1;
  if (!Player) return;
  SetX(Player->X - 4);
  SetY(Player->Y - 15);
  Angle = Player->Angle;
}

// ---- TPlayer -----------------------------------------------------------------------------

TPlayer::TCompanions TPlayer::MakeCompanions(orlix::TOrlixSprite* engine, double x, double y) {
  TCompanions c;
  c.Trail = new TShleif(engine, 990, 930);  // off screen; its first move brings it under the ship
  c.Gun = new TPlayerGun(engine, x, y, 0);
  c.Shield = new TPlayerShield(engine, 10, 10);
  c.Shield->Collide = false;
  return c;
}

// Arguments are evaluated before the delegated constructor starts, so the companions exist before
// the ship's own TSprite base is built. That is why MakeCompanions is static.
TPlayer::TPlayer(orlix::TOrlixSprite* engine, double x, double y) : TPlayer(engine, x, y, MakeCompanions(engine, x, y)) {}

TPlayer::TPlayer(orlix::TOrlixSprite* engine, double x, double y, const TCompanions& companions)
    : TSprite(engine), Gun(companions.Gun), Shield(companions.Shield), Trail(companions.Trail) {
  TakeImage(*this, "player");
  SetName("player");
  SetPatternIndex(0);
  Collide = true;
  PixelCheck = true;
  SetX(float(x));
  SetY(float(y));
  SetZ(100);
  RotationCenterX = 0.5f;
  RotationCenterY = 1.0f;

  WeaponKind = -1;
  // These values are not members of the ship, so a new ship must reset them or it would start with
  // the state of the one before.
  PlayerBlinking = false;
  ShieldActive = false;
  ShieldTime = 0;

  FieldX = 0;
  ScrollBand = 190;
  SideScroll = 0;
  BlinkTick = 1;
  StationInterval = 30;
  NextStationAt = 30;
  Health = CarriedHealth();
  FishActive = false;
  StationOnField = false;
  SpeedingUp = false;
  ScrollSpeed = 1.0;
}

void TPlayer::SteerRight() {
  // The band's edge depends on direction. At FieldX 190 a step right still scrolls the world,
  // while a step left moves the ship; -190 mirrors this. FieldX changes by 2 either way, so it
  // tracks the place in the field, not on the screen.
  if (FieldX <= -ScrollBand || FieldX > ScrollBand) {
    SideScroll = 0;
    SetX(X + 2);
  } else {
    SideScroll = -2;  // the world moves left, the ship stays
  }
  FieldX += 2;
}

void TPlayer::SteerLeft() {
  SideScroll = 0;
  if (FieldX >= ScrollBand || FieldX < -ScrollBand) SetX(X - 2);
  else SideScroll = 2;
  FieldX -= 2;
}

void TPlayer::ShowHealth() {
  if (Blood && Blood->Image) Blood->Image->SetTileWidth(BloodWidth(Health));
}

void TPlayer::Hit(std::int32_t amount) {
  const std::int32_t h = Health - amount;
  if (h <= 0) {
    // A life is lost: full health again, back to the middle, blinking.
    Health = 100;
    SetPatternIndex(0);
    Lives -= 1;
    // Must come before SetX, since it needs the old X. A ship at X 420 with FieldX 250 jumps 70
    // pixels left, so FieldX becomes 180.
    FieldX -= double(X) - 350;
    SetX(350);
    SetY(380);
    ShowHealth();
    PlayerBlinking = true;
    BlinkTick = 1;
  } else {
    Health = h;
    ShowHealth();
    // Integer division maps 80..99 to pattern 0 and 1..19 to pattern 4. Health 100 would give -1,
    // which is why Heal sets pattern 0 itself when full.
    SetPatternIndex(4 - h / 20);
  }
  if (Lives == 0) {
    NameEntryActive = true;
    StateTick = 0;
    EnterGameOverState();
  }
}

void TPlayer::Heal(std::int32_t amount) {
  const std::int32_t h = Health + amount;
  if (h < 100) {
    Health = h;
    SetPatternIndex(4 - h / 20);
  } else {
    Health = 100;
    SetPatternIndex(0);
  }
  ShowHealth();
}

void TPlayer::UpdateScrollSpeed() {
  // From 1.0 down to 0.5 takes about 500 moves, and the way back up takes as long.
  if (StationOnField && ScrollSpeed > 0.5) ScrollSpeed -= 0.001;
  if (SpeedingUp) {
    if (ScrollSpeed >= 1.0) SpeedingUp = false;
    else ScrollSpeed += 0.001;
  }
}

void TPlayer::UpdateBlink() {
  if (!PlayerBlinking) return;
  if (BlinkTick % 15 == 0) {
    Visible = !Visible;
    Gun->Visible = Visible;
  }
  const std::int32_t before = BlinkTick;
  BlinkTick += 1;
  // Visibility flips at ticks 15, 30 and so on up to 285, which is 19 times. An odd count leaves a
  // ship that began visible hidden, so both sprites are switched on again here.
  if (before == 299) {
    PlayerBlinking = false;
    Visible = true;
    Gun->Visible = true;
  }
}

void TPlayer::SpawnStations() {
  const double step = ScrollSpeed / 100;
  // StageDistance has just grown by step, so a window one step wide catches the move that crosses
  // the mark: at speed 1.0, from 30 to 30.01. Moving NextStationAt on closes the window at once.
  if (InPlay() && NextStationAt <= StageDistance && StageDistance <= NextStationAt + step &&
      StationsSpawned < StationCount && !StationOnField) {
    NextStationAt += StationInterval;
    StationsSpawned += 1;
    const std::int32_t x = Random(600);
    const std::int32_t kind = Random(3);
    Station = new TStation(Engine, 250, 3, kind, -500, double(x + 50));
    StationOnField = true;
  }
  if (MegaStationDue && MegaStationAt <= StageDistance && StageDistance <= MegaStationAt + step) {
    const std::int32_t x = Random(600);
    const std::int32_t kind = Random(3);
    MegaStation = new TMegaStation(Engine, 550, 3, kind, -500, double(x + 50));
    StationOnField = true;
  }
}

void TPlayer::UpdateShield() {
  if (!ShieldActive) return;
  // At 0.1 per move, the last 10 units are 100 moves. Between 2 and 0 no branch applies, so the
  // bubble stays visible until the end.
  ShieldTime -= 0.1;
  const double t = ShieldTime;
  // The bubble blinks during its last 10 units.
  if (8 < t && t < 10) Shield->Visible = false;
  else if (6 < t && t <= 8) Shield->Visible = true;
  else if (4 < t && t <= 6) Shield->Visible = false;
  else if (2 < t && t <= 4) Shield->Visible = true;
  else if (t <= 0) {
    Collide = true;
    Shield->Visible = false;
    Shield->Collide = false;
    ShieldActive = false;
    ShieldTime = 0;
  }
}

void TPlayer::UpdateWeapon() {
  if (WeaponKind < 0) return;
  WeaponTime -= 0.1;
  // The weapon ends at 10, not at 0.
  if (WeaponTime <= 10) {
    // WeaponKind must still hold the ending weapon here, because it selects the indicator; it is
    // cleared afterwards.
    FindIndicator(1, WeaponKind + 1);
    RemoveIndicator();
    WeaponKind = -1;
    Gun->SetPatternIndex(0);
  }
}

void TPlayer::DoMove(float) {
  UpdateScrollSpeed();
  UpdateBlink();
  if (Y + float(Height) < 570) SetY(float(double(Y) + 0.07));  // sinks slowly when not steered
  StageDistance += ScrollSpeed / 100;
  SpawnStations();
  // The window is ten moves wide, from 110 to 110.1 for a stage length of 100 at speed 1.0; the
  // InStageChange test keeps later moves in it from ending the stage again.
  if (StageLength + 10 <= StageDistance && StageDistance <= StageLength + 10 + ScrollSpeed / 10 &&
      !InStageChange())
    EnterStageCompleteState();
  UpdateShield();
  UpdateWeapon();
  Gun->SetX(X - 2);
  Gun->SetY(Y);
  Gun->Angle = Angle;
}

// ---- TCursor -----------------------------------------------------------------------------

TCursor::TCursor(orlix::TOrlixSprite* engine) : TSprite(engine) {
  TakeImage(*this, "cursor");
  SetName("cursor");
  SetPatternIndex(0);
  Collide = true;
  PixelCheck = true;
  int mx = 0, my = 0;
  PointerPosition(mx, my);
  SetX(float(mx));
  SetY(float(my));
  SetZ(500);
  Tick = 0;
}

void TCursor::DoMove(float) {
  if (Tick % 10 == 0) SetPatternIndex(PatternIndex >= 4 ? 0 : PatternIndex + 1);
  Tick += 1;
  int cx = 0, cy = 0;
  PointerPosition(cx, cy);
  // The pointer follows the mouse exactly, full screen too: the position already arrives in
  // screen pixels, so the old 10-pixel allowance for a window frame would misplace it.
  SetX(float(cx));
  SetY(float(cy));
}

}  // namespace quenrax
