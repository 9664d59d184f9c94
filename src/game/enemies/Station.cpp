/*
 * Runs a station from its construction to its wreck or removal. The constructor builds turrets and
 * a deck through the function pointers of a TStationModel and keeps raw pointers to them. While
 * intact, the station sinks with the scroll, puts its parts back in place and counts towards the
 * next shot. Shots reach Damage, which changes the pictures and hands over to Destroy when the hit
 * points run out; a deck meeting the wall leads to Retire instead. StationOnField and SpeedingUp
 * pass the slow-down on to TPlayer::UpdateScrollSpeed.
 */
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

// A damage-stage or destruction puff; the offsets are drawn X first, then Y, then the kind.
void StagePuff(const orlix::TSprite& s, double spread) {
  // Named locals fix the order of the draws; as arguments of one call, C++ would leave their order
  // open.
  const std::int32_t dx = Random(std::int32_t(2 * spread));
  const std::int32_t dy = Random(std::int32_t(2 * spread));
  const std::int32_t kind = 3 + Random(3);
  SpawnExplosion(s.Engine, kind, double(s.X) + double(s.Width) / 2.0 - spread + dx,
                 double(s.Y) + double(s.Height) / 2.0 - spread + dy);
}

// The step is relative, so the number of calls matters. A station passing stages 1, 2 and 3 one by
// one makes three calls; a mega-station starts at stage 2 and also makes three by stage 4.
void AdvanceTurretPatterns(const std::vector<TStationTurret*>& guns) {
  for (TStationTurret* gun : guns) gun->SetPatternIndex(gun->PatternIndex + 1);
}

// The pointers in Guns and Deck stay set afterwards, so the station must not reach its parts again
// once this has run.
void KillParts(const std::vector<TStationTurret*>& guns, orlix::TSprite* deck) {
  for (TStationTurret* gun : guns) gun->Dead();
  if (deck) deck->Dead();
}

TStationTurret* MakeStationPushka(orlix::TOrlixSprite* engine, double x, double y, bool swinging) {
  return new TStationPushka(engine, x, y, swinging);
}

TStationTurret* MakeMegaStationPushka(orlix::TOrlixSprite* engine, double x, double y, bool swinging) {
  return new TMegaStationPushka(engine, x, y, swinging);
}

TStationDeck* MakeFortRound(orlix::TOrlixSprite* engine, TStationBase* owner, double centreX, double centreY) {
  return new TFortRound(engine, owner, centreX, centreY);
}

TStationDeck* MakeMegaStationRound(orlix::TOrlixSprite* engine, TStationBase* owner, double centreX,
                                   double centreY) {
  return new TMegaStationRound(engine, owner, centreX, centreY);
}

}  // namespace

const TStationModel StationModel = {
    .Name = "station",
    .FireInterval = StationFireInterval,
    .MakeTurret = MakeStationPushka,
    .MakeDeck = MakeFortRound,
    .Sockets = {{137, 123}, {75, 5}, {161, 61}, {-3, 20}},
    .ThirdLookShift = 0,
    .DeckPlace = {20, -10},
    .DamageStages = 3,
    .SeveralStagesPerHit = false,
    .PuffsPerStage = 2,
    .PuffSpread = 50,
    .TurretDamageFrom = 1,
    .Blast = {115, 60},
    .WreckBlastCorner = {80, 25},
    .WreckBlastSpread = 60,
    .Points = 500,
    .RetiringCountsAsSpawned = false,
};

const TStationModel MegaStationModel = {
    .Name = "megastation",
    .FireInterval = MegaStationFireInterval,
    .MakeTurret = MakeMegaStationPushka,
    .MakeDeck = MakeMegaStationRound,
    .Sockets = {{130, 76}, {133, 123}, {180, 170}, {230, 140}, {235, 82}, {186, 100}},
    .ThirdLookShift = -50,
    .DeckPlace = {100, 50},
    .DamageStages = 4,
    .SeveralStagesPerHit = true,
    .PuffsPerStage = 3,
    .PuffSpread = 100,
    .TurretDamageFrom = 2,
    .Blast = {140, 100},
    .WreckBlastCorner = {120, 50},
    .WreckBlastSpread = 80,
    .Points = 1000,
    .RetiringCountsAsSpawned = true,
};

// ---- Turrets -----------------------------------------------------------------------------

TStationTurret::TStationTurret(orlix::TOrlixSprite* engine, double x, double y, bool swinging)
    : TSwingingGun(engine) {
  TakeImage(*this, "fortpushki");
  SetName("stationpushka");
  Collide = true;
  PixelCheck = true;
  SetPatternIndex(0);
  RotationCenterX = 0.5f;
  RotationCenterY = 0.5f;
  TakeRandomAim();
  Swinging = swinging;
  SetX(float(x));
  SetY(float(y));
  SetZ(53);
}

void TStationTurret::DoMove(float) { Swing(); }

// ---- Decks -------------------------------------------------------------------------------

TStationDeck::TStationDeck(orlix::TOrlixSprite* engine, TStationBase* owner, double centreX, double centreY)
    : TSprite(engine), Owner(owner) {
  TakeImage(*this, "islandround");
  SetName("islandround");
  SetPatternIndex(0);
  Collide = true;
  PixelCheck = true;
  Visible = false;
  SetX(float(centreX - double(Width) / 2.0));
  SetY(float(centreY - double(Height) / 2.0));
  SetZ(50);
}

void TStationDeck::DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) {
  if (auto* player = dynamic_cast<TPlayer*>(other); player && !PlayerBlinking) {
    if (Owner) CrashIntoDeck(*this, *player, Owner->Crashed, x, y);
  } else if (dynamic_cast<TLastWall*>(other)) {
    // Retire kills this deck together with the turrets and the station, so the deck calls Dead
    // itself only when it has no owner.
    if (Owner) Owner->Retire();
    else Dead();
  }
}

void TFortRound::DoMove(float) {
  if (Y > 350 && Player && Player->StationOnField) EndStationSlowDown();
}

void TMegaStationRound::DoMove(float) {
  if (Y > 350) EndStationSlowDown();
}

// ---- Stations ----------------------------------------------------------------------------

TStationBase::TStationBase(orlix::TOrlixSprite* engine, const TStationModel& model, std::int32_t hitPoints,
                           std::int32_t gunMode, std::int32_t kind, double y, double x)
    : TSprite(engine), Model(model) {
  // The turrets come first; the station places them from its first frame.
  for (std::size_t i = 0; i < model.Sockets.size(); ++i) Guns.push_back(model.MakeTurret(engine, x, y, gunMode > 2));
  Kind = kind;
  MaxHitPoints = hitPoints;
  HitPoints = hitPoints;
  // Firing starts with the second turret, so a model needs at least two sockets. With four, the
  // order is 1, 2, 3, 0.
  GunTurn = 1;
  FireTick = 0;
  TakeImage(*this, model.Name + std::to_string(std::clamp(kind, 0, 2) + 1));
  // Must follow TakeImage, because the picture's size gives the centre. The station is still under
  // construction here; the deck's constructor just stores the pointer.
  Deck = model.MakeDeck(engine, this, x + double(Width) / 2.0, y + double(Height) / 2.0);
  SetName(model.Name);
  Collide = true;
  PixelCheck = true;
  SetX(float(x));
  SetY(float(y));
  SetZ(51);
  SetPatternIndex(0);
}

void TStationBase::PlaceParts() {
  Deck->SetX(float(double(X) + Model.DeckPlace.Dx));
  Deck->SetY(float(double(Y) + Model.DeckPlace.Dy));
  const double shift = Kind == 2 ? Model.ThirdLookShift : 0.0;
  for (std::size_t i = 0; i < Guns.size(); ++i) {
    Guns[i]->SetX(float(double(X) + Model.Sockets[i].Dx + shift));
    Guns[i]->SetY(float(double(Y) + Model.Sockets[i].Dy));
  }
}

void TStationBase::DoMove(float) {
  // Destroy has already killed the turrets and the deck, so this branch must return before
  // PlaceParts or FireVolley can reach them. The wreck lasts 50 moves.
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
  const std::int32_t interval = Model.FireInterval();
  // The first test avoids a division by zero and lets an interval of 0 mean no firing. If the
  // interval drops from 100 to 60 at tick 80, the next shot comes at 120.
  if (interval > 0 && FireTick % interval == 0) {
    FireVolley();
    FireTick = 0;
  }
  if (Y > 600) Damage(100000);  // destroyed as if shot down, points included
}

void TStationBase::DoCollision(orlix::TSprite* other, std::int32_t, std::int32_t) {
  if (dynamic_cast<TPlayerPula*>(other)) Damage(PlayerShotDamage());
}

void TStationBase::FireVolley() {
  PlayEffect("enemyshot");
  Guns[std::size_t(GunTurn)]->Shoot();
  GunTurn = GunTurn >= std::int32_t(Guns.size()) - 1 ? 0 : GunTurn + 1;
}

// Full hit points are split into stages + 1 equal parts. For 250 points and three stages a part is
// 62.5, with boundaries at 187.5, 125 and 62.5; a hit from 200 to 180 passes 187.5 and shows stage
// 1. Landing exactly on a boundary does not pass it yet.
void TStationBase::Damage(std::int32_t amount) {
  if (HitPoints - amount <= 0) {
    Destroy();
    return;
  }
  const std::int32_t stages = Model.DamageStages;
  const double part = double(MaxHitPoints) / double(stages + 1);
  const double h = double(HitPoints);
  const double after = h - amount;
  // Counting down meets the highest boundary first, so the deepest stage's picture is set last. A
  // 550-point mega-station falling from 450 to 320 passes 440 and 330: stage 1, then stage 2.
  for (std::int32_t k = stages; k >= 1; --k) {
    if (!(h >= k * part && k * part > after)) continue;
    const std::int32_t stage = stages + 1 - k;
    for (std::int32_t i = 0; i < Model.PuffsPerStage; ++i) StagePuff(*this, Model.PuffSpread);
    SetPatternIndex(stage);
    if (stage >= Model.TurretDamageFrom) AdvanceTurretPatterns(Guns);
    if (!Model.SeveralStagesPerHit) break;
  }
  HitPoints -= amount;
}

// The station itself stays as a wreck. Destroyed makes DoMove return early, so its Y > 600 test
// cannot add the points a second time.
void TStationBase::Destroy() {
  SpawnExplosion(Engine, 2, double(X) + Model.Blast.Dx, double(Y) + Model.Blast.Dy);
  for (int i = 0; i < 2; ++i) {
    const std::int32_t dx = Random(Model.WreckBlastSpread);
    const std::int32_t dy = Random(Model.WreckBlastSpread);
    SpawnExplosion(Engine, 2, double(X) + Model.WreckBlastCorner.Dx + dx, double(Y) + Model.WreckBlastCorner.Dy + dy);
  }
  Collide = false;
  Score += Model.Points;
  EndStationSlowDown();
  Destroyed = true;
  KillParts(Guns, Deck);
}

void TStationBase::Retire() {
  KillParts(Guns, Deck);
  Dead();
  // TPlayer::SpawnStations compares this count with StationCount, so a retired mega-station takes
  // the place of one ordinary station.
  if (Model.RetiringCountsAsSpawned && Player) Player->StationsSpawned += 1;
}

}  // namespace quenrax
