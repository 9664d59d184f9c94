/*
 * Flies the enemy bullets and builds, moves, fires and removes the islands. BuildIsland creates a
 * base, a deck and one to three guns, gives them one shared record and copies the same pointers
 * into the group. IslandVolley reads the group, while the parts reach each other through their own
 * record, so an old island and its successor can overlap on the field. A gun shot away clears its
 * present flags at once; the pointers are cleared by the destructors, where a slot still holds
 * that part. A base touching the last wall calls SpawnMeteor, which may build the next island.
 */
#include "game/enemies/Island.h"

#include <algorithm>
#include <cmath>

#include "game/app/ObjectServices.h"
#include "game/effects/Explosion.h"
#include "game/enemies/EnemyCommon.h"
#include "game/enemies/Meteor.h"
#include "game/player/PlayerShots.h"

namespace quenrax {

const std::array<TBulletKind, 3> BulletKinds = {{
    {"enemyshot1", 5},
    {"enemyshot2", 7},
    {"enemyshot3", 12},
}};

// ---- TFortPula ---------------------------------------------------------------------------

TFortPula::TFortPula(orlix::TOrlixSprite* engine, double x, double y, double heading, double speed,
                     std::int32_t kind)
    : TSprite(engine) {
  // Island guns pass 2.0, so their bullets cover 4 pixels a move before scrolling is added.
  Speed = 2.0 * speed;
  Heading = heading;
  Kind = kind;
  AnimTick = 0;
  // A kind outside the table takes no image here and does 0 damage in DoCollision.
  if (kind >= 0 && kind < std::int32_t(BulletKinds.size())) TakeImage(*this, BulletKinds[std::size_t(kind)].Image);
  SetName("fortpula");
  SetPatternIndex(0);
  Collide = true;
  PixelCheck = true;
  Angle = float(90.0 - heading);
  SetX(float(x));
  SetY(float(y));
  SetZ(120);
}

void TFortPula::DoMove(float) {
  if (Kind == 2) {
    AnimTick += 1;
    // AnimTick is raised first, so the picture flips on the 10th, 20th and 30th move.
    if (AnimTick % 10 == 0) SetPatternIndex(PatternIndex == 0 ? 1 : 0);
  }
  // Screen Y grows downward, hence the minus: heading -90 has a sine of -1, which gives +Speed.
  MoveSpriteY(*this, -SinDeg(Heading) * Speed + PlayerScrollSpeed());  // drifts with the ground
  MoveSpriteX(*this, CosDeg(Heading) * Speed);
  MoveSpriteX(*this, PlayerSideScroll());
  // A bullet fired by a gun still far above the screen is removed here on its first move.
  if (Y < -10 || X > 800 || Y > 600 || X < -10) Dead();
}

void TFortPula::DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) {
  if (dynamic_cast<TBomb*>(other)) {
    Dead();  // the meteorite breaks on its own side of the contact
    return;
  }
  // A blinking player is passed through and the bullet flies on; the shield test below ignores
  // blinking.
  if (auto* player = dynamic_cast<TPlayer*>(other); player && !PlayerBlinking) {
    SpawnExplosion(Engine, 1, double(X) + x, double(Y) + y);
    const std::int32_t damage = Kind >= 0 && Kind < 3 ? BulletKinds[std::size_t(Kind)].Damage : 0;
    player->Hit(damage);
    Dead();
  }
  if (dynamic_cast<TPlayerShield*>(other)) {
    SpawnExplosion(Engine, 1, double(X) + x, double(Y) + y);
    Dead();
  }
}

// ---- Turrets -----------------------------------------------------------------------------

void TSwingingGun::Swing() {
  if (!Swinging) return;
  // Tests the next position, not the present one, and the frame that turns does not move. With
  // limit 90 and step 0.4, a gun at 179.8 would pass 180, so the step becomes -0.4 and the next
  // frame gives 179.4.
  if (std::fabs(double(Angle) - 90.0 + SwingStep) >= SwingLimit) SwingStep = -SwingStep;
  else Angle = float(double(Angle) + SwingStep);
}

void TSwingingGun::TakeRandomAim() {
  Angle = float(Random(40) + 70);
  // A draw of 0 leaves the gun still even when Swinging is set. The step is not negative, so a
  // moving gun starts toward larger angles.
  SwingStep = double(Random(5)) / 10.0;
}

void TSwingingGun::Shoot() {
  // Sprite angles and headings have opposite signs: a gun at 90 fires at heading -90, and its
  // bullet starts at X + 11, Y + 25.
  const double heading = -double(Angle);
  new TFortPula(Engine, double(X) + 11.0 + 30.0 * CosDeg(heading), double(Y) - 5.0 - 30.0 * SinDeg(heading), heading,
                2.0, 0);
}

// ---- Island parts ------------------------------------------------------------------------

namespace {

// The island parts sink at two thirds of the scroll speed and shift with the field.
void DriftWithGround(orlix::TSprite& s) {
  MoveSpriteY(s, PlayerScrollSpeed() / 1.5);
  MoveSpriteX(s, PlayerSideScroll());
}

// Compares records, not parts, so a leftover part of an earlier island is told from the current
// one. A part without a record is not current, even while the group's record is empty too.
bool IsCurrent(const std::shared_ptr<TIsland>& own) { return own && IslandGroup.Island == own; }

// A gun of this island is gone: its own record and, for the current island, the group.
void GunGone(const std::shared_ptr<TIsland>& own, std::int32_t number) {
  if (number < 1 || number > 3) return;
  const std::size_t i = std::size_t(number - 1);
  // Clears just the flags; the gun's destructor clears the pointers.
  if (own) own->GunPresent[i] = false;
  if (IsCurrent(own)) IslandGroup.GunPresent[i] = false;
}

}  // namespace

TIslandBack::TIslandBack(orlix::TOrlixSprite* engine, double x, double y) : TSprite(engine) {
  TakeImage(*this, "ostrovbok");
  SetName("ostrovbok");
  SetPatternIndex(Random(3));
  SetZ(69);
  Collide = true;
  PixelCheck = true;
  Crashed = false;
  StartY = y;
  SetX(float(x));
  SetY(float(y));
}

TIslandBack::~TIslandBack() {
  // The comparison with this keeps a late destructor from wiping the entry of a successor already
  // in the group.
  if (Own && Own->Back == this) Own->Back = nullptr;
  if (IslandGroup.Back == this) IslandGroup.Back = nullptr;
}

void TIslandBack::DoMove(float) { DriftWithGround(*this); }

void TIslandBack::DoCollision(orlix::TSprite* other, std::int32_t, std::int32_t) {
  if (!dynamic_cast<TLastWall*>(other)) return;
  // Must come before SpawnMeteor, which builds an island just when the group is not active. A base
  // that is no longer current must leave the flag alone, as it then belongs to its successor.
  if (IsCurrent(Own)) IslandGroup.Active = false;
  // The successor starts about one island height above where this island started.
  SpawnMeteor(Engine, StartY + double(Y) - WallY());
  Dead();
}

TIslandRound::TIslandRound(orlix::TOrlixSprite* engine, double x, double y) : TSprite(engine) {
  TakeImage(*this, "islandround");
  SetName("islandround");
  SetPatternIndex(0);
  SetZ(45);
  Visible = false;
  Collide = true;
  PixelCheck = true;
  SetX(float(x));
  SetY(float(y));
}

TIslandRound::~TIslandRound() {
  if (Own && Own->Deck == this) Own->Deck = nullptr;
  if (IslandGroup.Deck == this) IslandGroup.Deck = nullptr;
}

void TIslandRound::DoMove(float) { DriftWithGround(*this); }

void TIslandRound::DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) {
  if (auto* player = dynamic_cast<TPlayer*>(other); player && !PlayerBlinking) {
    // The crash flag lives on the base, so once the base has been freed the deck no longer hurts
    // the player.
    if (TIslandBack* back = Own ? Own->Back : nullptr) CrashIntoDeck(*this, *player, back->Crashed, x, y);
  } else if (dynamic_cast<TLastWall*>(other)) {
    Dead();
    if (!Own) return;
    // The guns do not react to the wall themselves, so the deck takes the remaining ones with it.
    // Guns already shot away are skipped.
    for (std::int32_t n = 1; n <= 3; ++n) {
      const std::size_t i = std::size_t(n - 1);
      if (!Own->GunPresent[i]) continue;
      if (Own->Guns[i]) Own->Guns[i]->Dead();
      GunGone(Own, n);
    }
  }
}

TIslandPushka::TIslandPushka(orlix::TOrlixSprite* engine, double x, double y, std::int32_t number)
    : TSwingingGun(engine) {
  TakeImage(*this, "fortpushki");
  SetName("islandpushki");
  SetZ(70);
  Collide = true;
  PixelCheck = true;
  RotationCenterX = 0.5f;
  RotationCenterY = 0.5f;
  SetPatternIndex(0);
  TakeRandomAim();
  Number = number;
  SetX(float(x));
  SetY(float(y));
}

TIslandPushka::~TIslandPushka() {
  // Number is the index into both gun arrays, so a value outside 1..3 must stop here.
  if (Number < 1 || Number > 3) return;
  const std::size_t i = std::size_t(Number - 1);
  if (Own && Own->Guns[i] == this) {
    Own->Guns[i] = nullptr;
    Own->GunPresent[i] = false;
  }
  if (IslandGroup.Guns[i] == this) {
    IslandGroup.Guns[i] = nullptr;
    IslandGroup.GunPresent[i] = false;
  }
}

void TIslandPushka::DoMove(float) {
  DriftWithGround(*this);
  Swing();
}

void TIslandPushka::DoCollision(orlix::TSprite* other, std::int32_t, std::int32_t) {
  if (!dynamic_cast<TPlayerPula*>(other)) return;
  // The pattern doubles as the hit counter: three shots move it from 0 to 3, and the fourth
  // destroys the gun and scores 30. The weapon's strength plays no part.
  if (PatternIndex >= 0 && PatternIndex <= 2) {
    SetPatternIndex(PatternIndex + 1);  // shows the damage
    return;
  }
  Score += 30;
  // Takes the gun out of the volleys now, without waiting for its destructor.
  GunGone(Own, Number);
  Dead();
}

void CrashIntoDeck(orlix::TSprite& deck, TPlayer& player, bool& crashed, std::int32_t x, std::int32_t y) {
  // The player can overlap the deck for many frames; the flag lets the first contact alone do
  // damage.
  if (crashed) return;
  crashed = true;
  SpawnExplosion(deck.Engine, 0, double(deck.X) + x, double(deck.Y) + y);
  player.Hit(30);
  PlayerBlinking = true;
  player.BlinkTick = 1;
}

// ---- Building and firing -----------------------------------------------------------------

void BuildIsland(orlix::TOrlixSprite* engine, TIslandGroup& group, std::int32_t gunCount, double x, double y) {
  // The record lives until the last part and the group have let go of it.
  auto own = std::make_shared<TIsland>();
  auto* back = new TIslandBack(engine, x, y);
  auto* deck = new TIslandRound(engine, x, y);
  back->Own = own;
  deck->Own = own;
  own->Back = back;
  own->Deck = deck;
  group.Back = back;
  group.Deck = deck;
  group.Island = own;
  // Guns this island does not have must not be taken for an earlier island's.
  for (std::size_t i = 0; i < 3; ++i) {
    group.Guns[i] = nullptr;
    group.GunPresent[i] = false;
  }
  struct TPlace {
    double Dx, Dy;
  };
  static const TPlace one[1] = {{60, 75}};
  static const TPlace two[2] = {{32, 75}, {82, 75}};
  static const TPlace three[3] = {{60, 95}, {32, 50}, {82, 50}};
  // Placement and count must agree for odd inputs: 0 gives the single place and one gun, 5 gives
  // the triple layout and three guns.
  const TPlace* places = gunCount >= 3 ? three : gunCount == 2 ? two : one;
  const std::int32_t count = std::clamp(gunCount, 1, 3);
  // Fixed when the island is built, whereas IslandVolley reads the mode anew for each volley.
  // Modes 1 and 2 have still guns, 3 and 4 swinging ones.
  const bool swinging = Player && Player->IslandGunMode >= 3;
  for (std::int32_t n = 1; n <= count; ++n) {
    const std::size_t i = std::size_t(n - 1);
    auto* gun = new TIslandPushka(engine, x + places[i].Dx, y + places[i].Dy, n);
    gun->Own = own;
    gun->Swinging = swinging;
    own->Guns[i] = gun;
    own->GunPresent[i] = true;
    group.Guns[i] = gun;
    group.GunPresent[i] = true;
  }
  group.Active = true;
  // The turn is shared state outside the group, so it is reset with each new island.
  IslandGunTurn() = 1;
  group.FireTick = 0;
}

void IslandVolley(TIslandGroup& group) {
  // Without a player the mode is 0 and nothing fires.
  const std::int32_t mode = Player ? Player->IslandGunMode : 0;
  if (mode == 1 || mode == 3) {
    std::int32_t& turn = IslandGunTurn();
    const std::int32_t n = turn;
    if (n >= 1 && n <= 3 && group.GunPresent[n - 1] && group.Guns[n - 1]) {
      PlayEffect("enemyshot");
      group.Guns[n - 1]->Shoot();
    }
    // The turn advances even when its gun is gone, so a destroyed gun leaves a silent gap in the
    // rhythm. With three guns it runs 1, 2, 3, 1.
    turn += 1;
    if (turn > (Player ? Player->IslandGunCount : 0)) turn = 1;
  } else if (mode == 2 || mode == 4) {
    bool any = false;
    // Looks for a live gun first, so the sound plays once per volley and not for an island without
    // guns.
    for (std::size_t i = 0; i < 3; ++i) any = any || (group.GunPresent[i] && group.Guns[i]);
    if (any) PlayEffect("enemyshot");
    for (std::size_t i = 0; i < 3; ++i)
      if (group.GunPresent[i] && group.Guns[i]) group.Guns[i]->Shoot();
  }
}

}  // namespace quenrax
