// Stations and mega-stations: ground fortresses with swinging turrets that take turns firing,
// an invisible deck the player can crash into, visible damage stages and a short-lived wreck.
// The two kinds share TStationBase and differ only in their TStationModel. Each keeps its own
// classes, which other objects tell apart: a meteorite breaks on a station but passes a
// mega-station, and a prize is lost on a station's deck but not on a mega-station's.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/OrlixSprite.h"
#include "game/enemies/Island.h"

namespace quenrax {

class TStationBase;

// A station's turret: it swings, its station fires it, and a shot stops at it unharmed.
class TStationTurret : public TSwingingGun {
 public:
  // (x, y) is the top-left corner; the station places the turret from its first frame.
  TStationTurret(orlix::TOrlixSprite* engine, double x, double y, bool swinging);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite*, std::int32_t, std::int32_t) override {}
};

class TStationPushka : public TStationTurret {
 public:
  using TStationTurret::TStationTurret;
};

class TMegaStationPushka : public TStationTurret {
 public:
  using TStationTurret::TStationTurret;
};

// A station's invisible deck: the player crashes into it, and at the wall it retires its
// station. It keeps a link to its own station (a deck dies no later than its station, so the
// link stays valid while the deck acts).
class TStationDeck : public orlix::TSprite {
 public:
  TStationDeck(orlix::TOrlixSprite* engine, TStationBase* owner, double centreX, double centreY);
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;

  TStationBase* Owner = nullptr;
};

// Past the screen's middle it ends the slow-down, if that is still on.
class TFortRound : public TStationDeck {
 public:
  using TStationDeck::TStationDeck;
  void DoMove(float moveCount) override;
};

// Past the screen's middle it ends the slow-down every frame, on or not.
class TMegaStationRound : public TStationDeck {
 public:
  using TStationDeck::TStationDeck;
  void DoMove(float moveCount) override;
};

// What tells one kind of station from the other.
struct TStationModel {
  struct TOffset {
    double Dx, Dy;
  };
  const char* Name;  // the sprite's name; its image is the name and the look's number 1..3
  std::int32_t (*FireInterval)();
  TStationTurret* (*MakeTurret)(orlix::TOrlixSprite* engine, double x, double y, bool swinging);
  TStationDeck* (*MakeDeck)(orlix::TOrlixSprite* engine, TStationBase* owner, double centreX, double centreY);
  // Turret sockets and the deck's place, from the station's top-left corner. The third look
  // has every socket shifted sideways.
  std::vector<TOffset> Sockets;
  double ThirdLookShift;
  TOffset DeckPlace;
  // Pictures after the intact one; each shows when the hit points fall below one more equal
  // part of the whole. A hit passes one stage or, when allowed, several.
  std::int32_t DamageStages;
  bool SeveralStagesPerHit;
  std::int32_t PuffsPerStage;
  double PuffSpread;
  std::int32_t TurretDamageFrom;  // the first stage the turrets show too
  // The destruction: one blast, then two more somewhere in a square.
  TOffset Blast;
  TOffset WreckBlastCorner;
  std::int32_t WreckBlastSpread;
  std::int32_t Points;
  bool RetiringCountsAsSpawned;  // a retired mega-station counts as one more station spawned
};

extern const TStationModel StationModel;
extern const TStationModel MegaStationModel;

class TStationBase : public orlix::TSprite {
 public:
  // (x, y) is the top-left corner; kind 0..2 picks the look.
  TStationBase(orlix::TOrlixSprite* engine, const TStationModel& model, std::int32_t hitPoints,
               std::int32_t gunMode, std::int32_t kind, double y, double x);
  void DoMove(float moveCount) override;
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;
  void Damage(std::int32_t amount);
  void FireVolley();
  // Removes the turrets, the deck and the station without points (the deck met the wall).
  void Retire();

  const TStationModel& Model;
  bool Crashed = false;
  std::vector<TStationTurret*> Guns;
  std::int32_t Kind = 0;
  std::int32_t GunTurn = 1;
  std::int32_t FireTick = 0;
  TStationDeck* Deck = nullptr;
  std::int32_t MaxHitPoints = 0;
  std::int32_t HitPoints = 0;
  std::int32_t DeathTick = 0;
  bool Destroyed = false;

 private:
  void Destroy();
  void PlaceParts();
};

class TStation : public TStationBase {
 public:
  TStation(orlix::TOrlixSprite* engine, std::int32_t hitPoints, std::int32_t gunMode, std::int32_t kind, double y,
           double x)
      : TStationBase(engine, StationModel, hitPoints, gunMode, kind, y, x) {}
};

class TMegaStation : public TStationBase {
 public:
  TMegaStation(orlix::TOrlixSprite* engine, std::int32_t hitPoints, std::int32_t gunMode, std::int32_t kind,
               double y, double x)
      : TStationBase(engine, MegaStationModel, hitPoints, gunMode, kind, y, x) {}
};

// Ends the player's slow-down and starts its speed-up.
void EndStationSlowDown();

}  // namespace quenrax
