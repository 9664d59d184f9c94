/*
 * Drops prizes, applies what they grant and keeps the weapon indicators in step. RollPrize creates
 * a TPriz, which sinks and animates until it passes the floor, lands on a deck or is picked up.
 * The pickup then changes shared state such as Player, WeaponKind, Lives, Score and the shield,
 * chosen by the sprite's name. A weapon pickup goes on to AddIndicator, which swaps out the weapon
 * shown before through PrizeIndex and RemoveIndicator. DrawIndicatorFigures reads the same row and
 * the player's weapon time.
 */
#include "game/player/Prizes.h"

#include <string>

#include "engine/OrlixFont.h"
#include "engine/OrlixImageList.h"
#include "game/app/ObjectServices.h"
#include "game/effects/Scenery.h"
#include "game/enemies/Island.h"
#include "game/enemies/Station.h"
#include "game/player/Player.h"

namespace quenrax {

namespace {

struct TPrizType {
  const char* Image;
  // TakeEffect chooses the effect by this name, not by the type number, so the three money types
  // can differ in picture and still pay alike.
  const char* Name;
  std::int32_t FramePeriod;
  std::int32_t LastPattern;
};

// Types 1..9.
constexpr TPrizType kPrizTypes[9] = {
    {"priz1", "priz1", 12, 8},           {"priz2", "priz2", 12, 8},   {"prizshield", "prizshield", 12, 8},
    {"priz3", "priz3", 12, 8},           {"heart", "heart", 12, 8},   {"prizlife", "prizlife", 12, 8},
    {"money1", "money", 14, 6},          {"money2", "money", 14, 6},  {"money3", "money", 14, 6},
};

// The bottom wall's line: a prize sunk below it can no longer be reached.
constexpr double kPrizeFloor = 850;

// The next pattern of a looping animation, 0 after the last.
std::int32_t NextPattern(std::int32_t pattern, std::int32_t last) { return pattern >= last ? 0 : pattern + 1; }

// Weapon prizes: the weapon kind they grant and the gun overlay's pattern for it.
struct TWeaponPrize {
  // Has to equal a Name in kPrizTypes, or the prize is picked up without granting its weapon.
  const char* Name;
  std::int32_t Weapon;
  std::int32_t GunPattern;
};
constexpr TWeaponPrize kWeaponPrizes[3] = {{"priz1", 0, 0}, {"priz2", 1, 2}, {"priz3", 2, 1}};

}  // namespace

// ---- TPriz -------------------------------------------------------------------------------

TPriz::TPriz(orlix::TOrlixSprite* engine, double x, double y, std::int32_t type) : TSprite(engine) {
  SetPatternIndex(0);
  // A type outside 1..9 gets no picture and keeps FramePeriod at 0, which turns the animation off
  // in DoMove.
  if (type >= 1 && type <= 9) {
    const TPrizType& t = kPrizTypes[type - 1];
    TakeImage(*this, t.Image);
    SetName(t.Name);
    FramePeriod = t.FramePeriod;
    LastPattern = t.LastPattern;
  }
  Collide = true;
  PixelCheck = true;
  SetX(float(x));
  SetY(float(y));
  SetZ(120);
  Tick = 0;
}

void TPriz::DoMove(float) {
  // The period test comes first because it guards the modulo against zero. Tick starts at 0, so
  // the first move already advances the pattern; with a period of 12 the next change comes on the
  // 13th move.
  if (FramePeriod > 0 && Tick % FramePeriod == 0) {
    SetPatternIndex(NextPattern(PatternIndex, LastPattern));
    Tick = 0;
  }
  Tick += 1;
  SetY(float(double(Y) + 0.4));
  // Adds the player's side scroll, so the prize drifts sideways along with the scenery; without a
  // player it just sinks.
  if (Player) SetX(float(double(X) + Player->SideScroll));
  if (Y > kPrizeFloor) Dead();
}

void TPriz::DoCollision(orlix::TSprite* other, std::int32_t, std::int32_t) {
  // A prize that falls onto an island or station deck is lost.
  if (dynamic_cast<TIslandRound*>(other) || dynamic_cast<TFortRound*>(other)) Dead();
  // Only the ship or its shield pick a prize up.
  if (!dynamic_cast<TPlayer*>(other) && !dynamic_cast<TPlayerShield*>(other)) return;
  PlayEffect("takeit");
  TakeEffect();
  Dead();
}

// Weapon prizes are looked up in the table and return early; the other names are compared one by
// one. A picked-up "priz3" sets weapon 2, gun pattern 1 and indicator type 3.
void TPriz::TakeEffect() {
  if (!Player) return;
  for (const TWeaponPrize& w : kWeaponPrizes) {
    if (Name != w.Name) continue;
    WeaponKind = w.Weapon;
    Player->Gun->SetPatternIndex(w.GunPattern);
    Player->WeaponTime = 80.0;  // a new weapon prize restarts the time
    // Indicator types count from 1 while weapon kinds count from 0, hence the + 1.
    AddIndicator(Engine, 1, WeaponKind + 1);
    return;
  }
  if (Name == "heart") {
    Player->Heal(30);
  } else if (Name == "prizlife") {
    Lives += 1;
  } else if (Name == "money") {
    Score += Random(70);
  } else if (Name == "prizshield") {
    // Collision moves from the ship to the shield, so the two are never both switched on here.
    // DoCollision accepts the shield too, which lets prizes still be collected meanwhile.
    Player->Shield->Visible = true;
    Player->Collide = false;
    Player->Shield->Collide = true;
    ShieldActive = true;
    ShieldTime += 100.0;  // a second shield prize extends the time
  }
}

void RollPrize(orlix::TOrlixSprite* engine, double x, double y) {
  // Taking Random(n) as 0..n-1, which 7 + Random(3) needs to stay within 7..9, type 1 has 51
  // chances in 800, types 2 to 5 have 50 each, type 6 has one, and money takes the remaining 548.
  const std::int32_t r = Random(800);
  std::int32_t type;
  if (r <= 50) type = 1;
  else if (r <= 100) type = 2;
  else if (r <= 150) type = 3;
  else if (r <= 200) type = 4;
  else if (r <= 250) type = 5;
  else if (r == 251) type = 6;
  else type = 7 + Random(3);
  new TPriz(engine, x, y, type);
}

// ---- TPlayerPriz and the indicator row ---------------------------------------------------

TPlayerPriz::TPlayerPriz(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind, std::int32_t type)
    : TSprite(engine) {
  SetName("priz1");
  SetX(float(x));
  SetY(float(y));
  SetZ(400);
  Visible = true;
  // Any other kind or type still creates the sprite, but without a picture.
  if (kind == 1 && type >= 1 && type <= 3) {
    TakeImage(*this, "priz" + std::to_string(type));
    SetPatternIndex(0);
  }
}

namespace {

void AppendIndicator(orlix::TOrlixSprite* engine, std::int32_t kind, std::int32_t type) {
  std::int32_t& count = IndicatorCount();
  if (count >= std::int32_t(Indicators().size())) return;  // the row is full
  TPrizeIndicator& entry = Indicators()[std::size_t(count)];
  // The place follows from the count before it is raised, so slot i sits at y = 515 + 100 * i.
  // RemoveIndicator relies on sprites staying in their slots.
  entry.Sprite = new TPlayerPriz(engine, 15, 515 + 100 * count, kind, type);
  entry.Kind = kind;
  entry.Type = type;
  count += 1;
}

}  // namespace

// Shows one weapon per kind: a new kind is appended, the same type again changes nothing, and a
// different type replaces the old entry. The replacement joins at the end of the row, not in the
// old place.
void AddIndicator(orlix::TOrlixSprite* engine, std::int32_t kind, std::int32_t type) {
  if (IndicatorCount() == 0) {
    AppendIndicator(engine, kind, type);
    return;
  }
  std::int32_t found = -1;
  for (std::int32_t i = 0; i < IndicatorCount(); ++i)
    if (Indicators()[std::size_t(i)].Kind == kind) found = i;
  if (found < 0) {
    AppendIndicator(engine, kind, type);
    return;
  }
  if (Indicators()[std::size_t(found)].Type == type) return;  // already shows this weapon
  PrizeIndex = found;
  RemoveIndicator();
  // The row is now one entry shorter, so this call either appends or meets another entry of the
  // same kind, and the recursion ends.
  AddIndicator(engine, kind, type);
}

void FindIndicator(std::int32_t kind, std::int32_t type) {
  // Starting from -1 makes a failed search harmless, since RemoveIndicator then does nothing. With
  // duplicates the last match wins.
  PrizeIndex = -1;
  for (std::int32_t i = 0; i < IndicatorCount(); ++i) {
    const TPrizeIndicator& entry = Indicators()[std::size_t(i)];
    if (entry.Kind == kind && entry.Type == type) PrizeIndex = i;
  }
}

// Closes the gap without moving sprites. With three entries and PrizeIndex 0, slot 0 takes the
// look of slot 1, slot 1 that of slot 2, and the sprite of slot 2 dies. PrizeIndex itself is left
// as it was.
void RemoveIndicator() {
  std::array<TPrizeIndicator, 4>& row = Indicators();
  std::int32_t& count = IndicatorCount();
  if (PrizeIndex < 0 || PrizeIndex >= count) return;
  // Later entries move down one place: their sprites' looks pass to the sprite before.
  for (std::int32_t i = PrizeIndex + 1; i < count; ++i) {
    TPrizeIndicator& to = row[std::size_t(i - 1)];
    const TPrizeIndicator& from = row[std::size_t(i)];
    if (from.Sprite->Image) to.Sprite->SetImage(from.Sprite->Image);
    to.Sprite->SetWidth(from.Sprite->Width);
    to.Sprite->SetHeight(from.Sprite->Height);
    to.Sprite->SetPatternIndex(from.Sprite->PatternIndex);
    to.Kind = from.Kind;
    to.Type = from.Type;
  }
  TPrizeIndicator& last = row[std::size_t(count - 1)];
  if (last.Sprite) last.Sprite->Dead();
  last = TPrizeIndicator{};
  count -= 1;
}

void DrawIndicatorFigures() {
  if (!Player) return;
  orlix::TOrlixFont& font = HudFont();
  for (std::int32_t i = 0; i < IndicatorCount(); ++i) {
    const TPrizeIndicator& entry = Indicators()[std::size_t(i)];
    if (entry.Kind != 1 || !entry.Sprite) continue;
    // Rounds first and then divides as integers, so the figure drops its last digit: 80.0 shows
    // "8" and 79.4 shows "7".
    const std::string text = std::to_string(orlix::NearestRound(Player->WeaponTime) / 10);
    const orlix::TSprite& s = *entry.Sprite;
    const int x = orlix::NearestRound(s.X) + orlix::NearestRound(double(s.Width) / 2.0) - font.TextWidth(text) / 2;
    const int y = orlix::NearestRound(s.Y) + 49;
    font.TextOut(x, y, text);
  }
}

// ---- TMenuPriz ---------------------------------------------------------------------------

TMenuPriz::TMenuPriz(orlix::TOrlixSprite* engine, double x, double y, std::int32_t type) : TSprite(engine) {
  SetPatternIndex(0);
  if (type >= 1 && type <= 7) TakeImage(*this, "priz" + std::to_string(type));
  SetName("priz");
  // Type 7 loops over six patterns, 0..5, at 10 moves each; the others loop over nine at 6 moves
  // each.
  if (type == 7) {
    FramePeriod = 10;
    LastPattern = 5;
  } else {
    FramePeriod = 6;
    LastPattern = 8;
  }
  SetX(float(x));
  SetY(float(y));
  SetZ(120);
  Tick = 0;
}

void TMenuPriz::DoMove(float) {
  if (FramePeriod > 0 && Tick % FramePeriod == 0) {
    SetPatternIndex(NextPattern(PatternIndex, LastPattern));
    Tick = 0;
  }
  Tick += 1;
}

}  // namespace quenrax
