/*
 * Draws text as textured quads, one per visible character, with glyphs taken either from a tiled
 * image in an image list or from a texture rasterized here from a system font. Both sources fill
 * the same tables: GlyphSizes_ and GlyphCoords_ describe each glyph, and CharMap_ turns a
 * character code into an index into them. That index is a tile number for an image font and the
 * code itself for a system font, so the map has to change along with the source. TextOutEx reads
 * the tables the same way for both, and CurrentTexture picks the matching texture.
 */
#include "engine/OrlixBitmapFont.h"

#include <algorithm>
#include <cmath>

#include "engine/Cp1251.h"
#include "engine/FontFaces.h"
#include "engine/OrlixImageList.h"

namespace orlix {

namespace {

// The order matters: SetCharacters makes a character's place in this string its tile number in an
// image font. Codes 32 to 64 take places 0 to 32, the next list starts at 33, and the set holds
// 109 characters.
std::string MakeDefaultCharacters() {
  std::string set;
  for (int c = 32; c <= 64; ++c) set += char(c);
  for (int c : {223, 212, 201, 214, 219, 215, 209, 194, 211, 202, 192, 204, 200, 207, 197, 205, 208,
                210, 220, 206, 195, 216, 203, 193, 222, 196, 217, 199, 198, 168, 218, 213, 221})
    set += char(c);
  for (int c = 91; c <= 96; ++c) set += char(c);
  for (int c : {233, 244, 255, 247, 251, 246, 243, 226, 241, 236, 224, 234, 229, 239, 232, 242, 240,
                237, 227, 238, 252, 225, 235, 248, 249, 228, 254, 230, 231, 184, 250, 245, 253})
    set += char(c);
  for (int c = 123; c <= 126; ++c) set += char(c);
  return set;
}

// Texture side for a character set before it is known to fit.
std::int32_t InitialTextureSize(std::size_t characters, std::int32_t pointSize, bool fixedCells) {
  // A first guess only, since BuildFromSystemFont grows it when the glyphs do not fit. Fixed cells
  // are estimated by area, doubled for spare room: 100 characters at 12 points give cells of 13, a
  // root of about 184 and so a side of 256.
  if (!fixedCells) return pointSize > 40 ? 1024 : pointSize > 20 ? 512 : 256;
  const double cell = double(pointSize) + 1.0;
  const std::int32_t v = NearestRound(std::sqrt(double(characters) * 2.0 * cell * cell));
  std::int32_t size = 1;
  while (size < v) size *= 2;
  return size;
}

// Windows' MulDiv for positive values: the product divided, rounded half up.
std::int32_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) { return std::int32_t((a * b + c / 2) / c); }

struct TPlacement {
  std::int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool Placed = false;
};

// Rows of glyphs from the top-left, 2 pixels apart; false when the set does not fit in size.
bool LayOut(const std::vector<TOrlixBitmapFont::TGlyphSize>& sizes, std::int32_t size,
            std::vector<TPlacement>& placements) {
  placements.assign(sizes.size(), TPlacement{});
  std::int32_t x = 0, y = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::int32_t w = sizes[i].Width, h = sizes[i].Height;
    // At size 256, glyphs 10 wide start 12 apart: the 21st sits at 240 and the 22nd, due at 252,
    // wraps. The step down uses the wrapping glyph's height, which relies on the whole set sharing
    // one height.
    if (x + w + 2 > size) {
      x = 0;
      y += h + 2;
    }
    // The glyph's texture rectangle reaches one texel past it on the right and bottom.
    if (x + w + 1 > size || y + h + 1 > size) return false;
    placements[i] = TPlacement{x, y, w, h, true};
    x += w + 2;
  }
  return true;
}

}  // namespace

const std::string& DefaultBitmapFontCharacters() {
  static const std::string set = MakeDefaultCharacters();
  return set;
}

TOrlixBitmapFont::TOrlixBitmapFont() : Renderer_(std::make_unique<TOrlixRenderer>()) { SetCharacters(""); }

TOrlixBitmapFont::~TOrlixBitmapFont() = default;

void TOrlixBitmapFont::SetCharacters(const std::string& characters) {
  Characters_ = characters.empty() ? DefaultBitmapFontCharacters() : characters;
  CharMap_.fill(-1);
  // Walking backwards lets the first of any duplicates win: in "ABA" the letter A maps to 0, not
  // 2. Codes outside the set stay at -1, and TextOutEx skips them.
  for (std::size_t i = Characters_.size(); i-- > 0;) CharMap_[std::uint8_t(Characters_[i])] = std::int32_t(i);
  // A space needs an entry to move the pen; without one of its own it borrows the first glyph's
  // width.
  if (CharMap_[32] == -1) CharMap_[32] = 0;
}

void TOrlixBitmapFont::SetOrlixImageList(TOrlixImageList* list) {
  if (list == OrlixImageList_) return;
  OrlixImageList_ = list;
  // Applies the remembered index to the new list, so that list and index can be set in either
  // order.
  if (list) SetOrlixImageIndex(OrlixImageIndex_);
}

void TOrlixBitmapFont::SetOrlixImageIndex(std::int32_t index) {
  if (index < 0) return;
  OrlixImageIndex_ = index;
  ApplyImageIndex();
}

void TOrlixBitmapFont::ApplyImageIndex() {
  if (!OrlixImageList_ || OrlixImageIndex_ < 0 || OrlixImageIndex_ >= OrlixImageList_->ImageList.Count()) return;
  const TImageListItem& item = *OrlixImageList_->ImageList.Items(OrlixImageIndex_);
  FromSystemFont_ = false;
  FontName_ = item.Name;
  SizeFactor_ = 1.0f;
  GlyphTexture_.reset();
  CellWidth_ = item.TileWidth;
  CellHeight_ = item.TileHeight;
  GlyphSizes_.fill(TGlyphSize{item.TileWidth, item.TileHeight});
  const std::int32_t cols = item.TileWidth > 0 ? item.ImageWidth / item.TileWidth : 0;
  const std::int32_t rows = item.TileHeight > 0 ? item.ImageHeight / item.TileHeight : 0;
  const float textureWidth = float(std::max(item.TextureWidth, 1));
  const float textureHeight = float(std::max(item.TextureHeight, 1));
  for (std::int32_t i = 0; i < 256; ++i) {
    TGlyphCoord& coord = GlyphCoords_[std::size_t(i)];
    if (cols == 0) {
      coord = TGlyphCoord{};
      continue;
    }
    // Entries past the last tile all share the rectangle just below the grid. A 128 by 64 image
    // with 16-pixel tiles has 8 columns and 4 rows, so entry 40 becomes tile 32, at left 0 and top
    // 64.
    const std::int32_t tile = std::min(i, rows * cols);
    const std::int32_t left = (tile % cols) * item.TileWidth, top = (tile / cols) * item.TileHeight;
    coord = TGlyphCoord{float(left) / textureWidth, float(top) / textureHeight,
                        float(left + item.TileWidth) / textureWidth, float(top + item.TileHeight) / textureHeight};
  }
}

void TOrlixBitmapFont::BuildFromSystemFont(const std::string& faceName, const std::string& charSet,
                                           std::int32_t pointSize, std::int32_t flags) {
  GlyphTexture_.reset();
  FontName_ = faceName;
  SizeFactor_ = 1.0f;
  IOrlixDevice* device = OrlixScreen ? OrlixScreen->Device() : nullptr;
  if (!device) return;
  const std::string set = charSet.substr(0, std::min<std::size_t>(charSet.size(), 255));
  const bool fixedCells = (flags & bfFixedCells) != 0;
  const bool italic = (flags & bfItalic) != 0;

  TDeviceCaps caps;
  if (!device->GetCaps(caps)) caps = TDeviceCaps{};
  const std::int32_t maximum = std::max(caps.MaxTextureWidth, 1);
  std::int32_t size = InitialTextureSize(set.size(), pointSize, fixedCells);
  // When the device cannot hold the wanted size, the face shrinks by the same ratio through the
  // dpi below: 1024 wanted and 512 allowed give 0.5, so 48 points at 48 dpi come to 32 pixels
  // instead of 64.
  if (maximum < size) {
    SizeFactor_ = float(maximum) / float(size);
    size = maximum;
  }

  const std::int32_t dpi = std::int32_t(std::trunc(96.0 * SizeFactor_));
  TTypeface face(faceName, MulDiv(pointSize, dpi, 72), (flags & bfBold) != 0, italic, (flags & bfPlain) == 0);
  if (!face.Valid()) {
    GlyphTexture_ = device->CreateTexture(size, size, TPixelFormat::A4R4G4B4);
    return;
  }

  // Cell and glyph sizes as the text extent gives them: the advance by the line height.
  const std::int32_t lineHeight = face.Height();
  CellWidth_ = face.Advance(fixedCells ? U'W' : U'a');
  CellHeight_ = lineHeight;
  std::vector<TGlyphSize> sizes(set.size());
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (fixedCells) {
      sizes[i] = TGlyphSize{CellWidth_, CellHeight_};
      continue;
    }
    sizes[i] = TGlyphSize{face.Advance(Cp1251ToUnicode(std::uint8_t(set[i]))), lineHeight};
    if (italic) sizes[i] = TGlyphSize{sizes[i].Width + 1, sizes[i].Height + 2};
  }

  // Grow the texture until the whole set fits, so that no glyph lies past its edge.
  std::vector<TPlacement> placements;
  while (!LayOut(sizes, size, placements) && size < maximum) size = std::min(size * 2, maximum);
  // The loop lays the set out again after each growth, so the placements always belong to this
  // final size. At the device's maximum they may still be partial.
  GlyphTexture_ = device->CreateTexture(size, size, TPixelFormat::A4R4G4B4);
  if (!GlyphTexture_) return;

  // Coverage of the white-on-black text, one byte per pixel.
  std::vector<std::uint8_t> coverage(std::size_t(size) * std::size_t(size), 0);
  const auto plot = [&](std::int32_t px, std::int32_t py, std::uint8_t value) {
    if (px < 0 || py < 0 || px >= size || py >= size) return;
    std::uint8_t& cell = coverage[std::size_t(py) * std::size_t(size) + std::size_t(px)];
    cell = std::max(cell, value);
  };
  const std::int32_t lineThickness = std::max(1, face.PixelHeight() / 14);
  GlyphCoords_.fill(TGlyphCoord{});
  GlyphSizes_.fill(TGlyphSize{});
  const float s = float(size);
  for (std::size_t i = 0; i < set.size(); ++i) {
    const TPlacement& place = placements[i];
    if (!place.Placed) break;  // the texture could not grow any further: the rest stay empty
    const std::uint8_t code = std::uint8_t(set[i]);
    TGlyphImage glyph;
    if (face.Render(Cp1251ToUnicode(code), glyph)) {
      const std::int32_t baseline = place.Y + face.Ascent();
      for (std::int32_t gy = 0; gy < glyph.Height; ++gy)
        for (std::int32_t gx = 0; gx < glyph.Width; ++gx)
          plot(place.X + glyph.Left + gx, baseline - glyph.Top + gy,
               glyph.Coverage[std::size_t(gy) * std::size_t(glyph.Width) + std::size_t(gx)]);
      const auto line = [&](std::int32_t top) {
        for (std::int32_t ly = top; ly < top + lineThickness; ++ly)
          for (std::int32_t lx = place.X; lx < place.X + place.Width; ++lx) plot(lx, ly, 255);
      };
      if (flags & bfUnderline) line(baseline + std::max(1, face.Descent() / 2));
      if (flags & bfStrikeOut) line(baseline - face.Ascent() / 3);
    }
    GlyphSizes_[code] = TGlyphSize{place.Width, place.Height};
    // The rectangle takes in one texel beyond the glyph, except that proportional italics stop one
    // texel short on the right. At X 12, width 10 and size 256 the right edge is 23/256, or 21/256
    // for those italics.
    const float right = italic && !fixedCells ? float(place.X - 1 + place.Width) / s : float(place.X + 1 + place.Width) / s;
    GlyphCoords_[code] = TGlyphCoord{float(place.X) / s, float(place.Y) / s, right, float(place.Y + 1 + place.Height) / s};
  }

  std::uint8_t* bits = nullptr;
  int pitch = 0;
  if (GlyphTexture_->Lock(bits, pitch)) {
    for (std::int32_t y = 0; y < size; ++y) {
      auto* row = reinterpret_cast<std::uint16_t*>(bits + std::ptrdiff_t(y) * pitch);
      for (std::int32_t x = 0; x < size; ++x) {
        // Sixteen levels of alpha remain: coverage 255 becomes 15 and is stored as 0xFFFF, 16
        // becomes 1 and is stored as 0x1FFF, and anything below 16 is fully transparent.
        const std::uint16_t alpha = coverage[std::size_t(y) * std::size_t(size) + std::size_t(x)] >> 4;
        row[x] = alpha == 0 ? 0 : std::uint16_t((alpha << 12) | 0x0FFF);
      }
    }
    GlyphTexture_->Unlock(true);
  }

  FromSystemFont_ = true;
  SetCharacters(set);
  // SetCharacters has just mapped codes to places in the set, but the tables built above are
  // indexed by code, so the identity must be written after that call. Codes outside the set have
  // zero size: they draw nothing and move the pen by Spacing alone.
  for (std::int32_t i = 0; i < 256; ++i) CharMap_[std::size_t(i)] = i;
}

const TTexturePtr* TOrlixBitmapFont::CurrentTexture() const {
  if (FromSystemFont_) return &GlyphTexture_;
  if (!OrlixImageList_ || OrlixImageIndex_ < 0 || OrlixImageIndex_ >= OrlixImageList_->ImageList.Count())
    return nullptr;
  return &OrlixImageList_->ImageList.Items(OrlixImageIndex_)->Texture;
}

void TOrlixBitmapFont::TextOut(std::int32_t x, std::int32_t y, float rotation, float scaleX, float scaleY,
                               TColor32 color, const std::string& text, std::int32_t blendMode) {
  TextOutEx(x, y, rotation, scaleX, scaleY, color, color, color, color, text, blendMode);
}

void TOrlixBitmapFont::TextOutEx(std::int32_t x, std::int32_t y, float rotation, float scaleX, float scaleY,
                                 TColor32 color1, TColor32 color2, TColor32 color3, TColor32 color4,
                                 const std::string& text, std::int32_t blendMode) {
  TOrlixRenderer& renderer = *Renderer_;
  if (renderer.Screen != OrlixScreen) {
    renderer.SetScreen(OrlixScreen);
    renderer.Reset();
  }
  if (const TTexturePtr* texture = CurrentTexture()) renderer.SetTexture(*texture);
  std::int32_t penX = x, penY = y;
  if (PositionMode == TBitmapFontPositionMode::pmCenter) {
    // Centring estimates the width from the cell, not from the real glyph widths: 4 characters
    // with a 10 by 16 cell start 20 left of x and 4 above y.
    penX = x - NearestRound(double(text.size()) * 0.5 * CellWidth_);
    penY = y - NearestRound(double(CellHeight_) * 0.25);
  }
  if (blendMode != -1 && OrlixScreen) OrlixScreen->SetDrawMode(blendMode);
  // One pivot serves the whole text, so that rotation and scale act on it as a single piece;
  // CharRotation turns each glyph about its own centre before that.
  const float pivotX = float(x) + CenterX, pivotY = float(y) + CenterY;
  for (const char ch : text) {
    const std::uint8_t code = std::uint8_t(ch);
    if (code == 13) {
      penY += CellHeight_ + LineSpace;
      penX = x;
    }
    const std::int32_t entry = CharMap_[code];
    if (entry < 0) continue;
    const TGlyphSize size = GlyphSizes_[std::size_t(entry)];
    if (code != 32 && size.Width > 0 && size.Height > 0) {
      const float left = float(penX), top = float(penY);
      const float right = float(penX + size.Width), bottom = float(penY + size.Height);
      const TGlyphCoord& uv = GlyphCoords_[std::size_t(entry)];
      renderer.SetPositions(left, top, right, top, right, bottom, left, bottom);
      renderer.SetColors(color1, color2, color3, color4);
      renderer.SetUV(uv.Left, uv.Top, uv.Right, uv.Top, uv.Right, uv.Bottom, uv.Left, uv.Bottom);
      renderer.Rotate(left + float(size.Width) * 0.5f, top + float(size.Height) * 0.5f, CharRotation);
      renderer.Transform(pivotX, pivotY, rotation, scaleX * SizeFactor_, scaleY * SizeFactor_);
      renderer.Draw();
    }
    // The advance stays unscaled because the scale is passed to Transform with the shared pivot.
    // Spaces get here too, without drawing a quad.
    penX += size.Width + Spacing;
  }
}

std::int32_t TOrlixBitmapFont::TextWidth(const std::string& text) const {
  std::int32_t width = 0;
  for (const char ch : text) {
    const std::int32_t entry = CharMap_[std::uint8_t(ch)];
    // Each width is rounded before it is added: three glyphs 5 wide at a scale of 1.25 give 6 each
    // and 18 in all, not 19. Spacing is not counted.
    if (entry >= 0) width += NearestRound(double(GlyphSizes_[std::size_t(entry)].Width) * ScaleX);
  }
  return width == 0 ? 1 : width;
}

std::int32_t TOrlixBitmapFont::TextHeight(const std::string&) const {
  const std::int32_t height = NearestRound(double(CellHeight_) * ScaleY);
  return height == 0 ? 1 : height;
}

void TOrlixBitmapFont::DeviceRestored() {
  if (OrlixScreen && Renderer_) {
    Renderer_->SetScreen(OrlixScreen);
    Renderer_->Reset();
  }
  if (!OrlixScreen || !OrlixScreen->Device()) return;
  // SetCharacters brings back the map by position, which a system font had replaced with the
  // identity. The fallback build has to come last, because it writes its own tables and map.
  FromSystemFont_ = false;
  ApplyImageIndex();
  SetCharacters(Characters_);
  if (!OrlixImageList_) BuildFromSystemFont("Arial", DefaultBitmapFontCharacters(), 12, bfBold);
}

}  // namespace orlix
