// Scenery sprites of the menus and the stages: panels, the text ticker, lights, the warp,
// planets, the sea layers, the turning space of the menus and the invisible bottom wall.
#pragma once
#include <cstdint>
#include <string>

#include "engine/OrlixSprite.h"

namespace quenrax {

// Sets the named image and the sprite's size from its tile; a missing image leaves both.
void TakeImage(orlix::TSprite& sprite, const std::string& name);

// A whole menu or dialog panel.
class TMenuScreen : public orlix::TSprite {
 public:
  TMenuScreen(orlix::TOrlixSprite* engine, double x, double y, std::int32_t z, const std::string& imageName,
              const std::string& spriteName, std::int32_t alpha, bool visible);
};

// The menus' text line: Window is drawn at a fixed place and advances a character at a time.
class TRunningString : public orlix::TSprite {
 public:
  explicit TRunningString(orlix::TOrlixSprite* engine);
  void DoMove(float moveCount) override;
  // Frames the first character stays (at least 1).
  std::int32_t Period() const;

  std::string Text;
  std::string Window;
  std::uint8_t LastMoved = 0;
  std::int32_t StepCount = 0;
  std::int32_t WidthW = 1;
  std::int32_t FirstWidth = 1;
};

// A menu lamp that lights now and then; kinds 1..5.
class TLight : public orlix::TSprite {
 public:
  TLight(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind);
  void DoMove(float moveCount) override;

  bool Lit = false;
  std::int32_t FrameCount = 0;
  std::int32_t LitLeft = 0;
  std::int32_t NextFlash = 0;
};

// The warp portal of the stage intro and exit.
class THyper : public orlix::TSprite {
 public:
  THyper(orlix::TOrlixSprite* engine, double centerX, double y);
  void DoMove(float moveCount) override;
};

// A parallax planet of the stages; it replaces itself when it leaves the bottom.
class TPlanet : public orlix::TSprite {
 public:
  TPlanet(orlix::TOrlixSprite* engine, double x, double y);
  void DoMove(float moveCount) override;

  double SpeedFactor = 0;
};

// The drifting planet of the menu backdrop.
class TMenuPlanet : public orlix::TSprite {
 public:
  TMenuPlanet(orlix::TOrlixSprite* engine, double x, double y);
  void DoMove(float moveCount) override;

  double SpeedFactor = 0;
  double Drift = 0;
};

// A tile of sea; kind 0 "more", 1 "more1", 2 "more2". Three tiles wrap as an endless strip.
class TMore : public orlix::TSprite {
 public:
  TMore(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind);
  void DoMove(float moveCount) override;

  std::int32_t Kind = 0;
};

// A turning tile of the menus' space backdrop; kind 0 "more", 1 "more1".
class TTitleSpace : public orlix::TSprite {
 public:
  TTitleSpace(orlix::TOrlixSprite* engine, double x, double y, std::int32_t kind);
  void DoMove(float moveCount) override;

  std::int32_t Kind = 0;
};

// The invisible wall below the screen; ground objects that touch it retire themselves.
class TLastWall : public orlix::TSprite {
 public:
  TLastWall(orlix::TOrlixSprite* engine, std::int32_t y);
  void DoCollision(orlix::TSprite* other, std::int32_t x, std::int32_t y) override;
};

}  // namespace quenrax
