/*
 * Builds and moves background sprites, and offers TakeImage, which gives a sprite its image and
 * tile size. Constructors settle image, depth and random variation; DoMove then animates the
 * sprite, and planets and sea tiles of the stages follow the player's scroll speeds through two
 * helpers that give 0 without a player. Planets that pass the bottom create a successor and free
 * themselves, while strip tiles jump back up by the strip's length.
 */
#include "game/effects/Scenery.h"

#include <algorithm>

#include "engine/OrlixFont.h"
#include "engine/OrlixImageList.h"
#include "game/app/ObjectServices.h"
#include "game/player/Player.h"

namespace quenrax {

namespace {

// Menu sprites run without a player; the world then stands still.
double ScrollSpeedNow() { return Player ? Player->ScrollSpeed : 0.0; }
double SideScrollNow() { return Player ? Player->SideScroll : 0.0; }

std::int32_t TickerTextWidth(const std::string& text) { return TickerFont().TextWidth(text); }

// Three tiles of 599 pixels make an endless strip.
constexpr double kStripWrap = 1198 + 599;

}  // namespace

void TakeImage(orlix::TSprite& sprite, const std::string& name) {
  orlix::TImageListItem* item = FindImage(name);
  if (!item) return;
  sprite.SetImage(item);
  sprite.SetWidth(item->TileWidth);
  sprite.SetHeight(item->TileHeight);
}

// ---- TMenuScreen -------------------------------------------------------------------------

TMenuScreen::TMenuScreen(orlix::TOrlixSprite* engine, double x, double y, std::int32_t z,
                         const std::string& imageName, const std::string& spriteName, std::int32_t alpha,
                         bool visible)
    : TSprite(engine) {
  SetX(float(x));
  SetY(float(y));
  SetZ(z);
  // The whole image's size is in place only while SetImage runs; the tile size set after it is
  // what the panel keeps. With a missing image the size stays untouched, but alpha, visibility and
  // name are still set.
  if (orlix::TImageListItem* item = FindImage(imageName)) {
    SetWidth(item->ImageWidth);
    SetHeight(item->ImageHeight);
    SetImage(item);
    SetWidth(item->TileWidth);
    SetHeight(item->TileHeight);
  }
  SetAlpha(alpha);
  Visible = visible;
  SetName(spriteName);
}

// ---- TRunningString ----------------------------------------------------------------------

TRunningString::TRunningString(orlix::TOrlixSprite* engine) : TSprite(engine) {
  // The text starts as 161 blanks, the 41 of the window and 120 more, so the line is empty until
  // other code fills it.
  Text = std::string(41, ' ') + std::string(120, ' ');
  Window = Text.substr(0, 41);
  WidthW = TickerTextWidth("W");
  FirstWidth = TickerTextWidth(" ");
  StepCount = 0;
}

// The stay grows with the character's width, so wide and narrow letters pass at about the same
// speed. If "W" is 18 wide, a letter 6 wide stays 6 * 9 / 18 = 3 frames and "W" itself stays 9.
std::int32_t TRunningString::Period() const {
  if (WidthW <= 0) return 1;
  // A first character much narrower than a ninth of "W" would give 0 and a division by it.
  return std::max(orlix::NearestRound(double(FirstWidth) * 9.0 / double(WidthW)), 1);
}

void TRunningString::DoMove(float) {
  // StepCount starts at 0, so the first call already advances the text. Moving the front character
  // to the end keeps the length constant and makes the text loop; FirstWidth must then be measured
  // again, because Period reads it on the next call.
  if (StepCount % Period() == 0) {
    if (!Text.empty()) {
      LastMoved = std::uint8_t(Text.front());
      Text.erase(0, 1);
      Text.push_back(char(LastMoved));
      Window = Text.substr(0, 41);
      FirstWidth = TickerTextWidth(Text.substr(0, 1));
    }
    StepCount = 0;
  }
  StepCount += 1;
}

// ---- TLight ------------------------------------------------------------------------------

TLight::TLight(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind) : TSprite(engine) {
  if (kind >= 1 && kind <= 5) TakeImage(*this, "light" + std::to_string(kind));
  SetName("light");
  Visible = false;
  SetX(float(x));
  SetY(float(y));
  SetZ(700);
  FrameCount = 0;
  NextFlash = Random(600);
  LitLeft = 0;
  Lit = false;
  SetPatternIndex(0);
}

void TLight::DoMove(float) {
  FrameCount += 1;
  if (FrameCount == NextFlash) {
    // LitLeft is 5..39, and the countdown below already runs in this frame: a draw of 5 hides the
    // lamp again on the fifth move, counting this one.
    LitLeft = Random(35) + 5;
    Lit = true;
    Visible = true;
  }
  if (Lit) {
    const std::int32_t before = LitLeft;
    LitLeft -= 1;
    if (before == 1) {
      // FrameCount goes back to 0 and is raised before the comparison, so the next target has to
      // be at least 1.
      NextFlash = Random(500) + 1;
      Lit = false;
      FrameCount = 0;
      Visible = false;
    }
  }
}

// ---- THyper ------------------------------------------------------------------------------

THyper::THyper(orlix::TOrlixSprite* engine, double centerX, double y) : TSprite(engine) {
  TakeImage(*this, "hyper");
  SetName("hyper");
  SetY(float(y));
  SetZ(90);
  // The portal starts fully transparent, and DoMove only turns it, so other code has to raise the
  // alpha to show it.
  SetAlpha(0);
  RotationCenterX = 0.5f;
  RotationCenterY = 0.5f;
  SetX(float(centerX - double(Width) / 2.0));
  SetPatternIndex(0);
}

void THyper::DoMove(float) {
  Angle += 10;
  // Steps of 10 hit 360 exactly, so the equality test works as long as Angle starts at a multiple
  // of 10 below 360.
  if (Angle == 360) Angle = 0;
}

// ---- TPlanet -----------------------------------------------------------------------------

TPlanet::TPlanet(orlix::TOrlixSprite* engine, double x, double y) : TSprite(engine) {
  // Draws 0..3 pick a pattern of "planets1" and 4..11 one of "planets2"; a draw of 9 gives pattern
  // 5 of the second image.
  const std::int32_t k = Random(12);
  if (k > 3) {
    TakeImage(*this, "planets2");
    SetPatternIndex(k - 4);
  } else {
    TakeImage(*this, "planets1");
    SetPatternIndex(k);
  }
  SetName("planet");
  const std::int32_t speed = Random(10);
  // Speed factors run from 0.5 to 1.4, so some planets fall faster than the world scrolls.
  SpeedFactor = double(speed + 5) / 10.0;
  SetX(float(x));
  SetY(float(y));
  const std::int32_t z = Random(10);
  SetZ(z + 1);
  SetRed(150);
  SetGreen(150);
  SetBlue(150);
  SetAlpha(255);
  RotationCenterX = 0.5f;
  RotationCenterY = 0.5f;
  const std::int32_t scale = Random(6);
  ScaleX = ScaleY = float(double(scale) / 10.0 + 0.5);
}

void TPlanet::DoMove(float) {
  SetY(float(double(Y) + ScrollSpeedNow() * SpeedFactor));
  // Far planets (higher Z) drift sideways slower than the world.
  if (Z < 5) SetX(float(double(X) + SideScrollNow()));
  else SetX(float(double(X) + SideScrollNow() * double(Z) / 10.0));
  if (Y > 600) {
    // Both draws go into locals because C++ leaves the evaluation order of call arguments open,
    // and the order of the Random calls would otherwise depend on the compiler.
    const std::int32_t nextX = Random(900) - 100;
    const std::int32_t drop = Random(600);
    // The successor starts well above the screen: from Y 601 it lands between -399 and -998. It is
    // made first, while Y and Engine can still be read; after Engine->Dead() no member may be
    // touched.
    new TPlanet(Engine, double(nextX), double(Y) - 1000.0 - double(drop));
    Dead();
    Engine->Dead();  // frees this planet now; the move pass in progress copes
  }
}

// ---- TMenuPlanet -------------------------------------------------------------------------

TMenuPlanet::TMenuPlanet(orlix::TOrlixSprite* engine, double x, double y) : TSprite(engine) {
  TakeImage(*this, "planets2");
  SetPatternIndex(Random(8));
  SetName("planet");
  const std::int32_t speed = Random(4);
  SpeedFactor = double(speed + 1) / 10.0;
  const std::int32_t drift = Random(11);
  // Drift is -0.5..0.5 pixels a frame, so menu planets may slide either way or fall straight.
  Drift = double(drift - 5) / 10.0;
  SetX(float(x));
  SetY(float(y));
  SetZ(15);
  SetAlpha(255);
  SetRed(150);
  SetGreen(150);
  SetBlue(150);
  RotationCenterX = 0.5f;
  RotationCenterY = 0.5f;
}

void TMenuPlanet::DoMove(float) {
  SetY(float(double(Y) + SpeedFactor * 2.0));
  SetX(float(double(X) + Drift));
  if (Y > 600) {
    const std::int32_t nextX = Random(700);
    const std::int32_t drop = Random(500);
    // From Y 601 the successor starts between 1 and -498. As in TPlanet, nothing may use this
    // sprite after Engine->Dead().
    new TMenuPlanet(Engine, double(nextX), double(Y) - 600.0 - double(drop));
    Dead();
    Engine->Dead();
  }
}

// ---- TMore -------------------------------------------------------------------------------

TMore::TMore(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind) : TSprite(engine) {
  switch (kind) {
    case 0: TakeImage(*this, "more"); SetZ(0); break;
    case 1: TakeImage(*this, "more1"); SetZ(10); break;
    case 2: TakeImage(*this, "more2"); SetZ(50); break;
    default: break;
  }
  Kind = kind;
  SetName("more");
  SetPatternIndex(0);
  SetX(float(x));
  SetY(float(y));
}

void TMore::DoMove(float) {
  switch (Kind) {
    case 0:
      SetY(float(double(Y) + ScrollSpeedNow()));
      SetX(float(double(X) + SideScrollNow() * 0.5));
      break;
    case 1:
      SetY(float(double(Y) + ScrollSpeedNow()));
      SetX(float(double(X) + SideScrollNow() * 0.6));
      break;
    case 2:
      SetY(float(double(Y) + ScrollSpeedNow() * 2.5));
      SetX(float(double(X) + SideScrollNow()));
      break;
    default: break;
  }
  // Subtracting the strip length, instead of setting a fixed Y, keeps the overshoot and so the
  // joints between tiles: 601 becomes -1196.
  if (Y > 600) SetY(float(double(Y) - kStripWrap));
}

// ---- TTitleSpace -------------------------------------------------------------------------

TTitleSpace::TTitleSpace(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind) : TSprite(engine) {
  if (kind == 0) {
    TakeImage(*this, "more");
    SetZ(0);
  } else if (kind == 1) {
    TakeImage(*this, "more1");
    SetZ(10);
  }
  RotationCenterX = 0.5f;
  RotationCenterY = 0.5f;
  Kind = kind;
  SetName("titlespace");
  SetPatternIndex(0);
  SetX(float(x));
  SetY(float(y));
}

void TTitleSpace::DoMove(float) {
  // Kind 0 needs 3000 frames for a full turn, the other kind 1500.
  Angle = float(double(Angle) + (Kind == 0 ? 0.12 : 0.24));
  if (Y > 600) SetY(float(double(Y) - kStripWrap));
}

// ---- TLastWall ---------------------------------------------------------------------------

TLastWall::TLastWall(orlix::TOrlixSprite* engine, std::int32_t y) : TSprite(engine) {
  TakeImage(*this, "lastwall");
  SetName("lastwall");
  SetPatternIndex(0);
  Collide = true;
  PixelCheck = true;
  SetX(-300);
  SetY(float(y));
  SetZ(10);
  Visible = false;
}

// Ground objects recognise the wall by its class and retire themselves.
void TLastWall::DoCollision(orlix::TSprite*, std::int32_t, std::int32_t) {}

}  // namespace quenrax
