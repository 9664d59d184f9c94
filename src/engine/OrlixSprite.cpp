/*
 * Keeps sprites in one list ordered by Z and runs the move, collision and draw passes over it. A
 * sprite enters its engine's list on construction and leaves it on destruction; the engine deletes
 * those still listed when it goes, so sprites left to it must come from new, and none may outlive
 * it. TSprite::Dead only marks and queues a sprite, and TOrlixSprite::Dead later deletes what was
 * queued. Collision tests narrow from bounding boxes to opaque texels, compared 64 at a time, and
 * report a contact to both sprites.
 */
#include "engine/OrlixSprite.h"

#include <algorithm>
#include <bit>
#include <set>

#include "engine/OrlixDevice.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixOpacityMask.h"
#include "platform/Platform.h"

namespace orlix {

// ---- TSprite -----------------------------------------------------------------------------

TSprite::TSprite(TOrlixSprite* engine) : Engine(engine) { Engine->Add(this); }

// Leaving both lists here is what ends the engine's delete loops, which run until their list is
// empty.
TSprite::~TSprite() {
  Engine->Remove(this);
  Engine->RemoveDead(this);
}

// Gives all four corners the same packed colour, so corner colours set one by one are lost at the
// next channel change.
void TSprite::RebuildColors() {
  const TColor32 color = PackColor(Alpha, Red, Green, Blue);
  Color1 = Color2 = Color3 = Color4 = color;
}

// Columns and rows of the image's pattern grid; 0 when the tiles do not fit.
static void PatternGrid(const TImageListItem& image, std::int32_t& columns, std::int32_t& rows) {
  // Integer division drops a partial tile: a 100 pixel wide image with 32 pixel tiles has 3
  // columns. A zero tile size gives 0 instead of dividing by zero.
  columns = image.TileWidth > 0 ? image.ImageWidth / image.TileWidth : 0;
  rows = image.TileHeight > 0 ? image.ImageHeight / image.TileHeight : 0;
}

void TSprite::GetPatternRect(TRect& rect) {
  if (!Image) {
    rect = TRect{0, 0, Width, Height};
    return;
  }
  std::int32_t columns, rows;
  PatternGrid(*Image, columns, rows);
  const std::int32_t count = columns * rows;
  // The clamped index is written back to the sprite, so this query can change it. With 3 columns
  // of 32x32 tiles, index 5 is column 2, row 1, and the rectangle runs from (64, 32) to (96, 64).
  PatternIndex = std::clamp(PatternIndex, 0, std::max(count - 1, 0));
  const std::int32_t column = columns > 0 ? PatternIndex % columns : 0;
  const std::int32_t row = columns > 0 ? PatternIndex / columns : 0;
  rect.Left = column * Image->TileWidth;
  rect.Right = rect.Left + Image->TileWidth;
  rect.Top = row * Image->TileHeight;
  rect.Bottom = rect.Top + Image->TileHeight;
}

void TSprite::SetName(const std::string& value) { Name = value; }
void TSprite::SetRed(std::int32_t value) { Red = value; RebuildColors(); }
void TSprite::SetGreen(std::int32_t value) { Green = value; RebuildColors(); }
void TSprite::SetBlue(std::int32_t value) { Blue = value; RebuildColors(); }
void TSprite::SetAlpha(std::int32_t value) { Alpha = value; RebuildColors(); }

void TSprite::SetPatternIndex(std::int32_t value) {
  PatternIndex = value;
  if (!Image) return;
  std::int32_t columns, rows;
  PatternGrid(*Image, columns, rows);
  if (columns == 0) return;  // no whole tile: nothing to address
  PatternLeft = (value % columns) * Image->TileWidth;
  PatternTop = (value / columns) * Image->TileHeight;
  if (value > columns * rows) PatternIndex = columns * rows;
}

// Corners run clockwise from the top left, so 2 and 3 share the right edge here, while SetY gives
// 3 and 4 the bottom edge.
void TSprite::SetX(float value) {
  X = value;
  X2 = X3 = value + float(Width);
  X4 = value;
  BoundsRect.Left = EngineRound(value);
  // Adding Width after rounding keeps the bounds exactly Width wide, whatever the fraction in X.
  BoundsRect.Right = EngineRound(X) + Width;
  CenterX = float(Width) / 2.0f + X;
}

void TSprite::SetY(float value) {
  Y = Y2 = value;
  Y3 = Y4 = value + float(Height);
  BoundsRect.Top = EngineRound(value);
  BoundsRect.Bottom = EngineRound(Y) + Height;
  CenterY = float(Height) / 2.0f + Y;
}

// An unchanged Z returns early, so the sprite keeps its place among those of equal Z.
void TSprite::SetZ(std::int32_t value) {
  if (value == Z) return;
  Z = value;
  // Add's binary search needs a sorted list, so the sprite must be out of it before being inserted
  // under its new Z.
  Engine->Remove(this);
  Engine->Add(this);
}

void TSprite::SetImage(TImageListItem* item) {
  Image = item;
  if (item) {
    Width = item->TileWidth;
    Height = item->TileHeight;
    BoundsRect.Right = BoundsRect.Left + Width;
    BoundsRect.Bottom = BoundsRect.Top + Height;
  }
  // Recomputes corners, bounds and centre for the new tile size; a null image keeps the old size.
  SetX(X);
  SetY(Y);
}

void TSprite::SetWidth(std::int32_t value) {
  Width = value;
  BoundsRect.Right = BoundsRect.Left + value;
}

void TSprite::SetHeight(std::int32_t value) {
  Height = value;
  BoundsRect.Bottom = BoundsRect.Top + value;
}

void TSprite::Assign(const TSprite& source) {
  SetName(source.Name);
  X = source.X; Y = source.Y;
  X2 = source.X2; Y2 = source.Y2;
  X3 = source.X3; Y3 = source.Y3;
  X4 = source.X4; Y4 = source.Y4;
  SetZ(source.Z);
  SetRed(source.Red);
  SetGreen(source.Green);
  SetBlue(source.Blue);
  SetAlpha(source.Alpha);
  // Copied after the channel setters, since each of those overwrites all four corners.
  Color1 = source.Color1; Color2 = source.Color2; Color3 = source.Color3; Color4 = source.Color4;
  SetPatternIndex(source.PatternIndex);
  Collide = source.Collide;
  PixelCheck = source.PixelCheck;
  PixelOnly = source.PixelOnly;
  Angle = source.Angle;
  SetImage(source.Image);
  ScaleX = source.ScaleX; ScaleY = source.ScaleY;
  OffsetX = source.OffsetX; OffsetY = source.OffsetY;
  RotationCenterX = source.RotationCenterX; RotationCenterY = source.RotationCenterY;
  MirrorY = source.MirrorY; MirrorX = source.MirrorX;
  DrawMode = source.DrawMode;
  Visible = source.Visible;
  NoScroll = source.NoScroll;
}

// Works on unscrolled bounds; scale, angle and draw offsets play no part. Sprites already marked
// dead are ignored although they stay listed until deleted.
void TSprite::Collision(TSprite* other) {
  if (!Collide || !other->Collide || Deaded || other->Deaded) return;
  TRect r;
  if (!IntersectRect(r, BoundsRect, other->BoundsRect)) return;
  // The box overlap is enough unless one sprite has PixelOnly or both have PixelCheck.
  // PixelContact itself requires PixelCheck on both, so PixelOnly without it yields no contact.
  if (!PixelOnly && !other->PixelOnly && (!PixelCheck || !other->PixelCheck)) {
    DoCollision(other, 0, 0);
    other->DoCollision(this, 0, 0);
    return;
  }
  std::int32_t x = 0, y = 0;
  bool hasPoint = false;
  if (!PixelContact(other, r, x, y, hasPoint)) return;
  if (!hasPoint) {
    DoCollision(other, 0, 0);
    other->DoCollision(this, 0, 0);
    return;
  }
  // Each sprite gets the point relative to its own bounds: a contact at x 110 is 10 for a left
  // edge of 100 and 5 for one of 105.
  DoCollision(other, x - BoundsRect.Left, y - BoundsRect.Top);
  other->DoCollision(this, x - other->BoundsRect.Left, y - other->BoundsRect.Top);
}

namespace {

// Where a sprite's scan starts inside its picture and which way it walks. The first texel
// read lies one column and one row in from the overlap's corner (mirrored: the mirror image
// of that), as the engine has always scanned.
struct TScanStart {
  std::int32_t Column, Row, RowStep;
  bool Mirrored;
};

TScanStart ScanStart(const TSprite& s, const TRect& r) {
  const std::int32_t w = s.BoundsRect.Width(), h = s.BoundsRect.Height();
  const std::int32_t dx = r.Left - s.BoundsRect.Left, dy = r.Top - s.BoundsRect.Top;
  TScanStart start;
  // For a sprite 32 wide with the overlap starting 4 columns in, the scan starts at column 5, or
  // at 27 when mirrored, before the pattern's offset is added.
  start.Column = (s.MirrorX ? w - dx - 1 : dx + 1) + s.PatternLeft;
  start.Row = (s.MirrorY ? h - dy - 1 : dy + 1) + s.PatternTop;
  start.RowStep = s.MirrorY ? -1 : 1;
  start.Mirrored = s.MirrorX;
  return start;
}

// 64 texels of the sprite's scan row from scan step `step` on: bit i is step + i.
std::uint64_t ScanRun(const TOpacityMask& mask, const TScanStart& start, std::int32_t row, std::int32_t step) {
  if (!start.Mirrored) return mask.Run(start.Column + step, row, false);
  // Counts columns from the right edge, so a growing step walks left: in a mask 64 wide, start
  // column 10 becomes 53, and step 1 gives 54, which is column 9.
  return mask.Run(mask.Width() - 1 - start.Column + step, row, true);
}

}  // namespace

bool TSprite::PixelContact(TSprite* other, const TRect& r, std::int32_t& x, std::int32_t& y, bool& hasPoint) {
  hasPoint = false;
  if (!PixelCheck || !other->PixelCheck) return false;
  if (!Image || !other->Image || !Image->Texture || !other->Image->Texture) return false;
  if (Image->Texture->Format != other->Image->Texture->Format) return true;  // a contact, but no position
  const TOpacityMask& maskA = Image->CollisionMask();
  const TOpacityMask& maskB = other->Image->CollisionMask();
  const TScanStart sa = ScanStart(*this, r), sb = ScanStart(*other, r);
  // The overlap's last row and column are not scanned.
  const std::int32_t columns = r.Width() - 1, rows = r.Height() - 1;
  for (std::int32_t i = 0; i < rows; ++i) {
    const std::int32_t rowA = sa.Row + i * sa.RowStep, rowB = sb.Row + i * sb.RowStep;
    // SetHeight can make the bounds taller than the picture, so rows outside either mask are
    // skipped.
    if (rowA < 0 || rowA >= maskA.Height() || rowB < 0 || rowB >= maskB.Height()) continue;
    for (std::int32_t step = 0; step < columns; step += 64) {
      std::uint64_t both = ScanRun(maskA, sa, rowA, step) & ScanRun(maskB, sb, rowB, step);
      // Clears bits past the overlap: with 69 columns the run at step 64 keeps 5 bits. The test
      // also avoids a shift by 64, which is undefined.
      if (columns - step < 64) both &= (std::uint64_t(1) << (columns - step)) - 1;
      if (both == 0) continue;
      // The lowest set bit is the leftmost shared texel, so the point reported is the first in row
      // order.
      x = r.Left + step + std::countr_zero(both);
      y = r.Top + i;
      hasPoint = true;
      return true;
    }
  }
  return false;
}

// The flag keeps a sprite from being queued twice; its destructor removes only one entry, and a
// second would be deleted again.
void TSprite::Dead() {
  if (Deaded) return;
  Deaded = true;
  Engine->AddDead(this);
}

void TSprite::DoCollision(TSprite*, std::int32_t, std::int32_t) {}
void TSprite::DoMove(float) {}

void TSprite::DoDraw() {
  if (!Visible || !Image) return;
  if (!Image->Renderer || !Image->Texture) {
    // Once per image: a box every frame would make the game unusable.
    static std::set<const TImageListItem*> reported;
    if (reported.insert(Image).second)
      platform::MessageBox("No OrlixImageList assigned to sprite!", "Error", platform::TMsgButtons::OkCancel);
    return;
  }
  std::int32_t sx = EngineRound(double(X) + double(OffsetX));
  std::int32_t sy = EngineRound(double(Y) + double(OffsetY));
  if (!NoScroll) {
    sx = EngineRound(double(sx) - double(Engine->ScrollX));
    sy = EngineRound(double(sy) - double(Engine->ScrollY));
  }
  const TOrlixSprite& e = *Engine;
  // Four zeros mean no draw area. Otherwise a sprite that merely touches the edge still passes:
  // with X1 at 0 and Width 32, sx -32 is drawn and -33 is not.
  if (e.DrawAreaX1 != 0 || e.DrawAreaY1 != 0 || e.DrawAreaX2 != 0 || e.DrawAreaY2 != 0) {
    const bool inside = e.DrawAreaX1 <= sx + Width && sx <= e.DrawAreaX2 && e.DrawAreaY1 <= sy + Height &&
                        sy <= e.DrawAreaY2;
    if (!inside) return;
  }
  Image->Draw({.X = float(sx),
               .Y = float(sy),
               .Angle = Angle,
               .PivotX = RotationCenterX,
               .PivotY = RotationCenterY,
               .ScaleX = ScaleX,
               .ScaleY = ScaleY,
               .Colors = {Color1, Color2, Color3, Color4},
               .MirrorY = MirrorY,
               .MirrorX = MirrorX,
               .PatternIndex = PatternIndex,
               .DrawMode = DrawMode});
}

// ---- TOrlixSprite ------------------------------------------------------------------------

TOrlixSprite::TOrlixSprite() = default;

// Queued dead sprites are still in this list, so the one loop frees them too.
TOrlixSprite::~TOrlixSprite() {
  while (!SpriteList_.empty()) delete SpriteList_.back();
}

// Finds the first place whose Z is not below the new one, so a newcomer goes before its equals:
// adding 3 to 1, 3, 3, 5 inserts at index 1.
void TOrlixSprite::Add(TSprite* sprite) {
  std::int32_t lo = 0, hi = Count() - 1;
  while (hi >= lo) {
    const std::int32_t mid = (lo + hi) / 2;
    if (SpriteList_[mid]->Z - sprite->Z < 0) lo = mid + 1;
    else hi = mid - 1;
  }
  SpriteList_.insert(SpriteList_.begin() + lo, sprite);
}

// Searches by pointer, not by Z, because SetZ has already changed Z when it calls this. An
// unlisted sprite is ignored.
void TOrlixSprite::Remove(TSprite* sprite) {
  auto it = std::find(SpriteList_.begin(), SpriteList_.end(), sprite);
  if (it != SpriteList_.end()) SpriteList_.erase(it);
}

void TOrlixSprite::RemoveDead(TSprite* sprite) {
  auto it = std::find(DeadList_.begin(), DeadList_.end(), sprite);
  if (it != DeadList_.end()) DeadList_.erase(it);
}

void TOrlixSprite::Move(float moveCount) {
  const std::int32_t n = Count();
  // The count is tested again at each step because DoMove may shrink the list.
  for (std::int32_t i = 0; i < n && i < Count(); ++i) SpriteList_[i]->DoMove(moveCount);
}

void TOrlixSprite::Draw() {
  const std::int32_t n = Count();
  for (std::int32_t i = 0; i < n && i < Count(); ++i) SpriteList_[i]->DoDraw();
}

void TOrlixSprite::Collision() {
  const std::int32_t n = Count();
  for (std::int32_t i = 0; i < n && i < Count(); ++i) {
    // Only a contact of this sprite can change its Collide flag, so one test before the
    // inner loop sees what a test per pair would.
    if (!SpriteList_[i]->Collide) continue;
    // Starting at i + 1 meets each pair once, which is enough because TSprite::Collision notifies
    // both sides.
    for (std::int32_t j = i + 1; j < Count(); ++j) {
      TSprite* a = SpriteList_[i];
      TSprite* b = SpriteList_[j];
      if (a->Collide && b->Collide) a->Collision(b);
    }
  }
}

// Call it between passes: each delete also takes the sprite out of the list that Move, Collision
// and Draw walk by index.
void TOrlixSprite::Dead() {
  while (!DeadList_.empty()) delete DeadList_.back();
}

// Indexes follow Z order, so they shift as sprites come, go or change Z.
TSprite* TOrlixSprite::Items(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return SpriteList_[index];
}

}  // namespace orlix
