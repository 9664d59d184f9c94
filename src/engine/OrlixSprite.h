// Sprites and the sprite engine: depth-ordered list, per-frame passes, box and pixel
// collision, deferred destruction.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/OrlixTypes.h"

namespace orlix {

class TImageListItem;
class TOrlixSprite;

class TSprite {
 public:
  explicit TSprite(TOrlixSprite* engine);
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  TOrlixSprite* Engine;
  std::string Name;
  float X = 0, Y = 0;
  float X2 = 10, Y2 = 0;
  float X3 = 10, Y3 = 10;
  float X4 = 0, Y4 = 10;
  std::int32_t PatternLeft = 0, PatternTop = 0;
  std::int32_t PatternIndex = 0;
  bool Visible = true;
  bool NoScroll = false;
  float CenterX = 0, CenterY = 0;
  std::int32_t DrawMode = 0;
  std::int32_t Z = 0;
  bool MirrorX = false;
  bool MirrorY = false;
  float RotationCenterX = 0, RotationCenterY = 0;
  TColor32 Color1 = 0xFFFFFFFF, Color2 = 0xFFFFFFFF, Color3 = 0xFFFFFFFF, Color4 = 0xFFFFFFFF;
  std::int32_t Red = 255, Green = 255, Blue = 255, Alpha = 255;
  bool Collide = false;
  bool PixelCheck = false;
  bool PixelOnly = false;
  float Angle = 0;
  TImageListItem* Image = nullptr;
  float ScaleX = 1.0f, ScaleY = 1.0f;
  float OffsetX = 0, OffsetY = 0;
  std::int32_t Width = 10, Height = 10;
  TRect BoundsRect;
  bool Deaded = false;

  virtual void GetPatternRect(TRect& rect);
  virtual void SetName(const std::string& value);
  virtual void SetRed(std::int32_t value);
  virtual void SetGreen(std::int32_t value);
  virtual void SetBlue(std::int32_t value);
  virtual void SetAlpha(std::int32_t value);
  virtual void SetPatternIndex(std::int32_t value);
  virtual void SetX(float value);
  virtual void SetY(float value);
  virtual void SetZ(std::int32_t value);
  // A missing image (nullptr) leaves the sprite undrawn instead of failing.
  virtual void SetImage(TImageListItem* item);
  virtual void SetWidth(std::int32_t value);
  virtual void SetHeight(std::int32_t value);
  virtual void Assign(const TSprite& source);
  virtual void Collision(TSprite* other);
  virtual void Dead();
  virtual void DoCollision(TSprite* other, std::int32_t x, std::int32_t y);
  virtual void DoMove(float moveCount);
  virtual void DoDraw();

 private:
  void RebuildColors();
  // Pixel-exact contact inside r; hasPoint is false for a contact without a position.
  bool PixelContact(TSprite* other, const TRect& r, std::int32_t& x, std::int32_t& y, bool& hasPoint);
};

class TOrlixSprite {
 public:
  TOrlixSprite();
  ~TOrlixSprite();
  TOrlixSprite(const TOrlixSprite&) = delete;
  TOrlixSprite& operator=(const TOrlixSprite&) = delete;

  std::int32_t DrawAreaX1 = 0, DrawAreaY1 = 0, DrawAreaX2 = 0, DrawAreaY2 = 0;
  float ScrollX = 0, ScrollY = 0;

  void Move(float moveCount);
  void Draw();
  void Collision();
  void Dead();
  TSprite* Items(std::int32_t index) const;
  std::int32_t Count() const { return std::int32_t(SpriteList_.size()); }

  // Used by TSprite.
  void Add(TSprite* sprite);
  void Remove(TSprite* sprite);
  void AddDead(TSprite* sprite) { DeadList_.push_back(sprite); }
  void RemoveDead(TSprite* sprite);

 private:
  std::vector<TSprite*> SpriteList_;  // owns the sprites, sorted by Z ascending
  std::vector<TSprite*> DeadList_;
};

// The float the game passes to Move right after building a screen or stage ($3727C5AC).
constexpr float kFirstMoveCount = 0.00001f;

}  // namespace orlix
