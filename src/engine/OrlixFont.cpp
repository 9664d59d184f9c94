#include "engine/OrlixFont.h"

#include <algorithm>
#include <map>

#include "engine/Cp1251.h"
#include "engine/FontFaces.h"

namespace orlix {

namespace {

constexpr int kDpi = 96;

// Em height in pixels of a point size at 96 dpi, rounded as the system's MulDiv does.
int PixelHeight(std::int32_t pointSize) { return std::max(1, int((std::int64_t(pointSize) * kDpi + 36) / 72)); }

}  // namespace

// The face at its size, and the glyphs drawn so far packed into one texture (white, alpha =
// coverage). The atlas lives on the screen's device; measuring needs only the face.
struct TOrlixFont::TImpl {
  struct TGlyph {
    bool Rendered = false;   // has a place in the atlas (or is blank)
    int X = 0, Y = 0;        // place in the atlas
    int Width = 0, Height = 0;
    int Left = 0, Top = 0;   // from the pen and the baseline
    int Advance = 0;
  };

  std::unique_ptr<TTypeface> Face;
  TTexturePtr Atlas;
  IOrlixDevice* AtlasDevice = nullptr;
  std::map<char32_t, TGlyph> Glyphs;
  int ShelfX = 0, ShelfY = 0, ShelfHeight = 0;
  TOrlixRenderer Renderer;

  void DropAtlas() {
    Atlas.reset();
    AtlasDevice = nullptr;
    for (auto& [code, glyph] : Glyphs) glyph.Rendered = false;
    ShelfX = ShelfY = ShelfHeight = 0;
  }

  int AtlasSize() const { return Face && Face->PixelHeight() > 40 ? 1024 : 512; }

  // Room for a w x h glyph on the shelves, one pixel apart; false when the atlas is full.
  bool Place(int w, int h, int& x, int& y) {
    const int size = Atlas->Width;
    if (ShelfX + w + 1 > size) {
      ShelfX = 0;
      ShelfY += ShelfHeight + 1;
      ShelfHeight = 0;
    }
    if (w + 1 > size || ShelfY + h + 1 > size) return false;
    x = ShelfX;
    y = ShelfY;
    ShelfX += w + 1;
    ShelfHeight = std::max(ShelfHeight, h);
    return true;
  }

  // Puts every glyph of the text into the atlas with one upload; a full atlas starts over.
  void Prepare(const std::string& text, IOrlixDevice* device) {
    if (!Face) return;
    if (!Atlas || AtlasDevice != device) {
      DropAtlas();
      Atlas = device->CreateTexture(AtlasSize(), AtlasSize(), TPixelFormat::A8R8G8B8);
      AtlasDevice = device;
      if (!Atlas) return;
    }
    std::uint8_t* bits = nullptr;
    int pitch = 0;
    bool locked = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
      bool full = false;
      for (const char ch : text) {
        const char32_t code = Cp1251ToUnicode(std::uint8_t(ch));
        TGlyph& glyph = Glyphs[code];
        if (glyph.Rendered) continue;
        TGlyphImage image;
        Face->Render(code, image);
        glyph = TGlyph{true, 0, 0, image.Width, image.Height, image.Left, image.Top, image.Advance};
        if (image.Width == 0 || image.Height == 0) continue;
        if (!Place(image.Width, image.Height, glyph.X, glyph.Y)) {
          glyph.Rendered = false;
          full = true;
          break;
        }
        if (!locked) {
          if (!Atlas->Lock(bits, pitch)) return;
          locked = true;
        }
        for (int y = 0; y < image.Height; ++y) {
          auto* row = reinterpret_cast<std::uint32_t*>(bits + std::ptrdiff_t(glyph.Y + y) * pitch) + glyph.X;
          for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t alpha = image.Coverage[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)];
            row[x] = (alpha << 24) | 0x00FFFFFFu;
          }
        }
      }
      if (!full) break;
      // Start over with an empty atlas; the text itself always fits in it.
      if (locked) Atlas->Unlock(true);
      locked = false;
      DropAtlas();
      Atlas = device->CreateTexture(AtlasSize(), AtlasSize(), TPixelFormat::A8R8G8B8);
      AtlasDevice = device;
      if (!Atlas) return;
    }
    if (locked) Atlas->Unlock(true);
  }
};

TOrlixFont::TOrlixFont() : Impl_(std::make_unique<TImpl>()) {}

TOrlixFont::~TOrlixFont() = default;

bool TOrlixFont::SetFont(const std::string& name, std::int32_t size, std::uint8_t style) {
  // The high-score screen sets the same font every frame: keep the face and its glyphs then.
  if (Impl_->Face && name == FaceName_ && size == Size_ && style == Style_) {
    SetColor(0xFFFFFFFF);
    return true;
  }
  FaceName_ = name;
  Size_ = size;
  Style_ = style;
  SetColor(0xFFFFFFFF);
  DeviceReleased();
  Impl_->Face = std::make_unique<TTypeface>(name, PixelHeight(size), (style & fsBold) != 0, (style & fsItalic) != 0,
                                            true);
  Impl_->Glyphs.clear();
  DeviceRestored();
  return true;
}

void TOrlixFont::SetColor(TColor32 color) {
  Color = color;
  Alpha = std::uint8_t(color >> 24);
  Red = std::uint8_t(color >> 16);
  Green = std::uint8_t(color >> 8);
  Blue = std::uint8_t(color);
}

void TOrlixFont::TextOut(std::int32_t x, std::int32_t y, const std::string& text) {
  TextOutColor(x, y, text, Red, Green, Blue, Alpha);
}

void TOrlixFont::TextOutColor(std::int32_t x, std::int32_t y, const std::string& text, std::uint8_t r,
                              std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  TImpl& impl = *Impl_;
  IOrlixDevice* device = OrlixScreen ? OrlixScreen->Device() : nullptr;
  if (!device || !impl.Face || !impl.Face->Valid() || text.empty()) return;
  impl.Prepare(text, device);
  if (!impl.Atlas) return;

  // Draw with plain alpha blending and leave the device's states as they were.
  const TRenderStates saved = device->GetStates();
  TRenderStates states = saved;
  states.AlphaBlendEnable = true;
  states.SrcBlend = TBlend::SrcAlpha;
  states.DestBlend = TBlend::InvSrcAlpha;
  states.ColorOp = states.AlphaOp = TTextureOp::Modulate;
  states.ColorArg1 = states.AlphaArg1 = TTextureArg::Texture;
  states.ColorArg2 = states.AlphaArg2 = TTextureArg::Diffuse;
  device->SetStates(states);

  TOrlixRenderer& renderer = impl.Renderer;
  renderer.SetScreen(OrlixScreen);
  renderer.Reset();
  device->SetTexture(impl.Atlas);
  const TColor32 color = PackColor(a, r, g, b);
  const float size = float(impl.Atlas->Width);
  const int baseline = y + impl.Face->Ascent();
  int pen = x;
  for (const char ch : text) {
    const auto it = impl.Glyphs.find(Cp1251ToUnicode(std::uint8_t(ch)));
    if (it == impl.Glyphs.end()) continue;
    const TImpl::TGlyph& glyph = it->second;
    if (glyph.Rendered && glyph.Width > 0 && glyph.Height > 0) {
      // Pixel centres sit on whole coordinates: a quad from -0.5 to w - 0.5 maps texel i onto
      // pixel i exactly (the renderer adds the last half pixel on the right and bottom).
      const float left = float(pen + glyph.Left) - 0.5f, top = float(baseline - glyph.Top) - 0.5f;
      const float right = left + float(glyph.Width) - 0.5f, bottom = top + float(glyph.Height) - 0.5f;
      renderer.SetPositions(left, top, right, top, right, bottom, left, bottom);
      renderer.SetColors(color, color, color, color);
      const float u0 = float(glyph.X) / size, v0 = float(glyph.Y) / size;
      const float u1 = float(glyph.X + glyph.Width) / size, v1 = float(glyph.Y + glyph.Height) / size;
      renderer.SetUV(u0, v0, u1, v0, u1, v1, u0, v1);
      // Straight to the device: text is not subject to the screen's transform and colour.
      if (device->HasVertexBuffer() && device->UploadVertices(renderer.Vertices.data(), 4))
        device->DrawTriangleFan(0, 2);
    }
    pen += glyph.Advance;
  }
  device->SetStates(saved);
}

std::int32_t TOrlixFont::TextWidth(const std::string& text) {
  if (!Impl_->Face) return 0;
  std::int32_t width = 0;
  for (const char ch : text) width += Impl_->Face->Advance(Cp1251ToUnicode(std::uint8_t(ch)));
  return width;
}

std::int32_t TOrlixFont::TextHeight(const std::string&) {
  return Impl_->Face ? Impl_->Face->Height() : 0;
}

void TOrlixFont::DeviceRestored() {}

void TOrlixFont::DeviceReleased() { Impl_->DropAtlas(); }

}  // namespace orlix
