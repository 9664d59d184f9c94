#include "game/enemies/Station.h"

#include <algorithm>
#include <string>

#include "game/app/ObjectServices.h"
#include "game/effects/Explosion.h"
#include "game/enemies/EnemyCommon.h"
#include "game/enemies/EnemyShip.h"
#include "game/player/PlayerShots.h"

namespace quenrax {

void EndStationSlowDown() {
  if (!Player) return;
  Player->StationOnField = false;
  Player->SpeedingUp = true;
}

namespace {

// Draws: the aim first, then the swing step.
void SetUpTurret(TSwingingGun& gun, double x, double y, bool swinging) {
  TakeImage(gun, "fortpushki");
  gun.SetName("stationpushka");
  gun.Collide = true;
  gun.PixelCheck = true;
  gun.SetPatternIndex(0);
  gun.RotationCenterX = 0.5f;
  gun.RotationCenterY = 0.5f;
  gun.Angle = float(Random(40) + 70);
  gun.SwingLimit = 90.0;
  gun.SwingStep = double(Random(5)) / 10.0;
  gun.Swinging = swinging;
  gun.SetX(float(x));
  gun.SetY(float(y));
  gun.SetZ(53);
}

// The invisible deck, centred on a point.
void SetUpDeck(orlix::TSprite& deck, double centreX, double centreY) {
  TakeImage(deck, "islandround");
  deck.SetName("islandround");
  deck.SetPatternIndex(0);
  deck.Collide = true;
  deck.PixelCheck = true;
  deck.Visible = false;
  deck.SetX(float(centreX - double(deck.Width) / 2.0));
  deck.SetY(float(centreY - double(deck.Height) / 2.0));
  deck.SetZ(50);
}

// A damage-stage or destruction puff; the offsets are drawn X first, then Y, then the kind.
void StagePuff(const orlix::TSprite& s, double spread) {
  const std::int32_t dx = Random(std::int32_t(2 * spread));
  const std::int32_t dy = Random(std::int32_t(2 * spread));
  const std::int32_t kind = 3 + Random(3);
  SpawnExplosion(s.Engine, kind, double(s.X) + double(s.Width) / 2.0 - spread + dx,
                 double(s.Y) + double(s.Height) / 2.0 - spread + dy);
}

// A crash into a deck costs the player 30 once per station.
void CrashIntoDeck(orlix::TSprite& deck, TPlayer& player, bool& crashed, std::int32_t x, std::int32_t y) {
  if (crashed) return;
  crashed = true;
  SpawnExplosion(deck.Engine, 0, double(deck.X) + x, double(deck.Y) + y);
  player.Hit(30);
  PlayerBlinking = true;
  player.BlinkTick = 1;
}

template <typename TGuns>
void AdvanceTurretPatterns(TGuns& guns) {
  for (auto* gun : guns)
    if (gun) gun->SetPatternIndex(gun->PatternIndex + 1);
}

template <typename TGuns>
void KillParts(TGuns& guns, orlix::TSprite* deck) {
  for (auto* gun : guns)
    if (gun) gun->Dead();
  if (deck) deck->Dead();
}

}  // namespace

// ---- Turrets -----------------------------------------------------------------------------

TStationPushka::TStationPushka(orlix::TOrlixSprite* engine, double x, double y, bool swinging)
    : TSwingingGun(engine) {
  SetUpTurret(*this, x, y, swinging);
}

void TStationPushka::DoMove(float) { Swing(); }

TMegaStationPushka::TMegaStationPushka(orlix::TOrlixSprite* engine, double x, double y, bool swinging)
    : TSwingingGun(engine) {
  SetUpTurret(*this, x, y, swinging);
}

void TMegaStationPushka::DoMove(float) { Swing(); }

// ---- Decks -------------------------------------------------------------------------------

TFortRound::TFortRound(orlix::TOrlixSprite* engine, TStation* owner, double centreX, double centreY)
    : TSprite(engine), Owner(owner) {
  SetUpDeck(*this, centreX, centreY);
}

void TFortRound::DoMove(float) {
  if (Y > 350 && Player && Player->StationOnField) EndStationSlowDown();
}

void TFortRound::DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) {
  if (auto* player = dynamic_cast<TPlayer*>(other); player && !PlayerBlinking) {
    if (Owner) CrashIntoDeck(*this, *player, Owner->Crashed, x, y);
  } else if (dynamic_cast<TLastWall*>(other)) {
    if (Owner) Owner->Retire();
    else Dead();
  }
}

TMegaStationRound::TMegaStationRound(orlix::TOrlixSprite* engine, TMegaStation* owner, double centreX,
                                     double centreY)
    : TSprite(engine), Owner(owner) {
  SetUpDeck(*this, centreX, centreY);
}

void TMegaStationRound::DoMove(float) {
  if (Y > 350) EndStationSlowDown();
}

void TMegaStationRound::DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) {
  if (auto* player = dynamic_cast<TPlayer*>(other); player && !PlayerBlinking) {
    if (Owner) CrashIntoDeck(*this, *player, Owner->Crashed, x, y);
  } else if (dynamic_cast<TLastWall*>(other)) {
    if (Owner) Owner->Retire();
    else Dead();
  }
}

// ---- TStation ----------------------------------------------------------------------------

TStation::TStation(orlix::TOrlixSprite* engine, std::int32_t hitPoints, std::int32_t gunMode, std::int32_t kind,
                   double y, double x)
    : TSprite(engine) {
  // The turrets come first; the station places them from its first frame.
  for (auto& gun : Guns) gun = new TStationPushka(engine, x, y, gunMode > 2);
  MaxHitPoints = hitPoints;
  HitPoints = hitPoints;
  GunTurn = 1;
  FireTick = 0;
  TakeImage(*this, "station" + std::to_string(std::clamp(kind, 0, 2) + 1));
  Deck = new TFortRound(engine, this, x + double(Width) / 2.0, y + double(Height) / 2.0);
  SetName("station");
  Collide = true;
  PixelCheck = true;
  SetX(float(x));
  SetY(float(y));
  SetZ(51);
  SetPatternIndex(0);
}

void TStation::PlaceParts() {
  static const double places[4][2] = {{137, 123}, {75, 5}, {161, 61}, {-3, 20}};
  Deck->SetX(float(double(X) + 20));
  Deck->SetY(float(double(Y) - 10));
  for (std::size_t i = 0; i < Guns.size(); ++i) {
    Guns[i]->SetX(float(double(X) + places[i][0]));
    Guns[i]->SetY(float(double(Y) + places[i][1]));
  }
}

void TStation::DoMove(float) {
  if (Destroyed) {
    MoveSpriteX(*this, PlayerSideScroll());  // a wreck no longer sinks
    DeathTick += 1;
    if (DeathTick == 50) {
      PlayEffect("stationdeath");
      Dead();
    }
    return;
  }
  MoveSpriteY(*this, PlayerScrollSpeed() / 1.5);
  if (Y > 350) EndStationSlowDown();
  MoveSpriteX(*this, PlayerSideScroll());
  PlaceParts();
  FireTick += 1;
  const std::int32_t interval = StationFireInterval();
  if (interval > 0 && FireTick % interval == 0) {
    FireVolley();
    FireTick = 0;
  }
  if (Y > 600) Damage(100000);  // destroyed as if shot down, points included
}

void TStation::DoCollision(orlix::TSprite* other, std::int32_t, std::int32_t) {
  if (dynamic_cast<TPlayerPula*>(other)) Damage(PlayerShotDamage());
}

void TStation::FireVolley() {
  PlayEffect("enemyshot");
  Guns[std::size_t(GunTurn)]->Shoot();
  GunTurn = GunTurn >= std::int32_t(Guns.size()) - 1 ? 0 : GunTurn + 1;
}

void TStation::Damage(std::int32_t amount) {
  if (HitPoints - amount <= 0) {
    Destroy();
    return;
  }
  const double q = double(MaxHitPoints) / 4.0;
  const double h = double(HitPoints);
  const double after = h - amount;
  std::int32_t stage = 0;
  if (h >= 3 * q && 3 * q > after) stage = 1;
  else if (h >= 2 * q && 2 * q > after) stage = 2;
  else if (h >= q && q > after) stage = 3;
  if (stage > 0) {
    StagePuff(*this, 50);
    StagePuff(*this, 50);
    AdvanceTurretPatterns(Guns);
    SetPatternIndex(stage);
  }
  HitPoints -= amount;
}

void TStation::Destroy() {
  SpawnExplosion(Engine, 2, double(X) + 115, double(Y) + 60);
  for (int i = 0; i < 2; ++i) {
    const std::int32_t dx = Random(60);
    const std::int32_t dy = Random(60);
    SpawnExplosion(Engine, 2, double(X) + 80 + dx, double(Y) + 25 + dy);
  }
  Collide = false;
  Score += 500;
  EndStationSlowDown();
  Destroyed = true;
  KillParts(Guns, Deck);
}

void TStation::Retire() {
  KillParts(Guns, Deck);
  Dead();
}

// ---- TMegaStation ------------------------------------------------------------------------

TMegaStation::TMegaStation(orlix::TOrlixSprite* engine, std::int32_t hitPoints, std::int32_t gunMode,
                           std::int32_t kind, double y, double x)
    : TSprite(engine) {
  for (auto& gun : Guns) gun = new TMegaStationPushka(engine, x, y, gunMode > 2);
  Kind = kind;
  MaxHitPoints = hitPoints;
  HitPoints = hitPoints;
  GunTurn = 1;
  FireTick = 0;
  TakeImage(*this, "megastation" + std::to_string(std::clamp(kind, 0, 2) + 1));
  Deck = new TMegaStationRound(engine, this, x + double(Width) / 2.0, y + double(Height) / 2.0);
  SetName("megastation");
  Collide = true;
  PixelCheck = true;
  SetX(float(x));
  SetY(float(y));
  SetZ(51);
  SetPatternIndex(0);
}

void TMegaStation::PlaceParts() {
  static const double places[6][2] = {{130, 76}, {133, 123}, {180, 170}, {230, 140}, {235, 82}, {186, 100}};
  Deck->SetX(float(double(X) + 100));
  Deck->SetY(float(double(Y) + 50));
  // The third look has every socket 50 pixels further left.
  const double shift = Kind == 2 ? -50.0 : 0.0;
  for (std::size_t i = 0; i < Guns.size(); ++i) {
    Guns[i]->SetX(float(double(X) + places[i][0] + shift));
    Guns[i]->SetY(float(double(Y) + places[i][1]));
  }
}

void TMegaStation::DoMove(float) {
  if (Destroyed) {
    MoveSpriteX(*this, PlayerSideScroll());
    DeathTick += 1;
    if (DeathTick == 50) {
      PlayEffect("stationdeath");
      Dead();
    }
    return;
  }
  MoveSpriteY(*this, PlayerScrollSpeed() / 1.5);
  if (Y > 350) EndStationSlowDown();
  MoveSpriteX(*this, PlayerSideScroll());
  PlaceParts();
  FireTick += 1;
  const std::int32_t interval = MegaStationFireInterval();
  if (interval > 0 && FireTick % interval == 0) {
    FireVolley();
    FireTick = 0;
  }
  if (Y > 600) Damage(100000);
}

void TMegaStation::DoCollision(orlix::TSprite* other, std::int32_t, std::int32_t) {
  if (dynamic_cast<TPlayerPula*>(other)) Damage(PlayerShotDamage());
}

void TMegaStation::FireVolley() {
  PlayEffect("enemyshot");
  Guns[std::size_t(GunTurn)]->Shoot();
  GunTurn = GunTurn >= std::int32_t(Guns.size()) - 1 ? 0 : GunTurn + 1;
}

void TMegaStation::Damage(std::int32_t amount) {
  if (HitPoints - amount <= 0) {
    Destroy();
    return;
  }
  const double q = double(MaxHitPoints) / 5.0;
  const double h = double(HitPoints);
  const double after = h - amount;
  // A single heavy hit may pass several stages.
  for (std::int32_t k = 4; k >= 1; --k) {
    if (!(h >= k * q && k * q > after)) continue;
    const std::int32_t stage = 5 - k;
    for (int i = 0; i < 3; ++i) StagePuff(*this, 100);
    SetPatternIndex(stage);
    if (stage >= 2) AdvanceTurretPatterns(Guns);
  }
  HitPoints -= amount;
}

void TMegaStation::Destroy() {
  SpawnExplosion(Engine, 2, double(X) + 140, double(Y) + 100);
  for (int i = 0; i < 2; ++i) {
    const std::int32_t dx = Random(80);
    const std::int32_t dy = Random(80);
    SpawnExplosion(Engine, 2, double(X) + 120 + dx, double(Y) + 50 + dy);
  }
  EndStationSlowDown();
  Score += 1000;
  Collide = false;
  Destroyed = true;
  KillParts(Guns, Deck);
}

void TMegaStation::Retire() {
  KillParts(Guns, Deck);
  Dead();
  if (Player) Player->StationsSpawned += 1;
}

}  // namespace quenrax
