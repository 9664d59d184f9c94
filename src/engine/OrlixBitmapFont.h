// Text as a row of textured quads, one per character, from the tiles of an image-list item
// or from a face rendered once into a texture of its own. Text is code page 1251 bytes.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/OrlixDevice.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixTypes.h"

namespace orlix {

class TOrlixImageList;

enum class TBitmapFontPositionMode { pmTopLeft, pmCenter };

// BuildFromSystemFont flags.
enum TBitmapFontFlags : std::int32_t {
  bfBold = 1,
  bfItalic = 2,
  bfUnderline = 4,
  bfStrikeOut = 8,
  bfPlain = 16,       // no antialiasing
  bfFixedCells = 32,  // every glyph in the cell of "W"
};

// The 109 characters used when no set is given: codes 32-64, the upper-case Russian letters in
// keyboard order, 91-96, the lower-case Russian letters, 123-126. No Latin letters.
const std::string& DefaultBitmapFontCharacters();

class TOrlixBitmapFont final : public IOrlixDeviceClient {
 public:
  struct TGlyphCoord {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  struct TGlyphSize {
    std::int32_t Width = 0, Height = 0;
  };

  TOrlixBitmapFont();
  ~TOrlixBitmapFont() override;

  // Published properties.
  const std::string& FontName() const { return FontName_; }
  TOrlixScreen* OrlixScreen = nullptr;
  TOrlixImageList* OrlixImageList() const { return OrlixImageList_; }
  void SetOrlixImageList(TOrlixImageList* list);
  std::int32_t OrlixImageIndex() const { return OrlixImageIndex_; }
  void SetOrlixImageIndex(std::int32_t index);
  const std::string& Characters() const { return Characters_; }
  void SetCharacters(const std::string& characters);  // empty: the default set
  std::int32_t Red = 255, Green = 255, Blue = 255, Alpha = 255;
  std::int32_t LineSpace = 10;
  float CenterX = 0.0f, CenterY = 0.0f;
  float ScaleX = 1.0f, ScaleY = 1.0f;
  float Rotation = 0.0f;
  float CharRotation = 0.0f;
  std::int32_t Spacing = 0;
  TBitmapFontPositionMode PositionMode = TBitmapFontPositionMode::pmTopLeft;

  void SetRed(std::int32_t value) { Red = value; }
  void SetGreen(std::int32_t value) { Green = value; }
  void SetBlue(std::int32_t value) { Blue = value; }
  void SetAlpha(std::int32_t value) { Alpha = value; }

  // Renders the glyphs of charSet from a face into GlyphTexture; needs the screen's device.
  void BuildFromSystemFont(const std::string& faceName, const std::string& charSet, std::int32_t pointSize,
                           std::int32_t flags);
  void TextOut(std::int32_t x, std::int32_t y, float rotation, float scaleX, float scaleY, TColor32 color,
               const std::string& text, std::int32_t blendMode);
  void TextOutEx(std::int32_t x, std::int32_t y, float rotation, float scaleX, float scaleY, TColor32 color1,
                 TColor32 color2, TColor32 color3, TColor32 color4, const std::string& text, std::int32_t blendMode);
  std::int32_t TextWidth(const std::string& text) const;
  std::int32_t TextHeight(const std::string& text) const;

  // Internal state, readable for the GUI and tests.
  const std::array<TGlyphCoord, 256>& GlyphCoords() const { return GlyphCoords_; }
  const std::array<TGlyphSize, 256>& GlyphSizes() const { return GlyphSizes_; }
  const std::array<std::int32_t, 256>& CharMap() const { return CharMap_; }
  std::int32_t CellWidth() const { return CellWidth_; }
  std::int32_t CellHeight() const { return CellHeight_; }
  float SizeFactor() const { return SizeFactor_; }
  bool FromSystemFont() const { return FromSystemFont_; }
  const TTexturePtr& GlyphTexture() const { return GlyphTexture_; }
  TOrlixRenderer& Renderer() { return *Renderer_; }

  TKind ClientKind() const override { return TKind::BitmapFont; }
  void DeviceRestored() override;
  void DeviceReleased() override {}  // the texture keeps its pixels

 private:
  std::string FontName_;
  TOrlixImageList* OrlixImageList_ = nullptr;
  std::int32_t OrlixImageIndex_ = 0;
  std::string Characters_;
  std::array<TGlyphCoord, 256> GlyphCoords_{};
  std::array<TGlyphSize, 256> GlyphSizes_{};
  std::array<std::int32_t, 256> CharMap_{};
  std::int32_t CellWidth_ = 0, CellHeight_ = 0;
  float SizeFactor_ = 1.0f;
  bool FromSystemFont_ = false;
  TTexturePtr GlyphTexture_;
  std::unique_ptr<TOrlixRenderer> Renderer_;

  void ApplyImageIndex();
  const TTexturePtr* CurrentTexture() const;
};

}  // namespace orlix
