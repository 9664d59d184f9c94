#include "engine/SoftwareDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace orlix {

namespace {

// ---- Pixel arithmetic ------------------------------------------------------------------
// Channels are 0..255 standing for 0..1; products are divided by 255 with rounding.

inline std::uint32_t Div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// The same on two 16-bit lanes at once (0x00RR00BB style), each lane at most 255 * 255.
inline std::uint32_t Div255Pair(std::uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Linear blend of two texels, f = weight of b in 1/256.
inline std::uint32_t LerpTexel(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  const std::uint32_t g = 256 - f;
  const std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  return rb | (ag << 8);
}

// ---- Textures as the rasterizer reads them ---------------------------------------------

struct TTexView {
  const std::uint32_t* Texels = nullptr;  // ARGB rows of Width texels
  int Width = 0, Height = 0;               // powers of two
};

// Level 0 as ARGB: the bits themselves for A8R8G8B8, a converted copy for other formats.
struct TConvertedTexels {
  std::vector<std::uint32_t> Pixels;
};

std::uint32_t ToArgb(std::uint32_t raw, TPixelFormat format) {
  const auto expand5 = [](std::uint32_t v) { return (v << 3) | (v >> 2); };
  const auto expand6 = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
  switch (format) {
    case TPixelFormat::A8R8G8B8: return raw;
    case TPixelFormat::X8R8G8B8:
    case TPixelFormat::R8G8B8: return raw | 0xFF000000u;
    case TPixelFormat::R5G6B5:
      return 0xFF000000u | (expand5((raw >> 11) & 31) << 16) | (expand6((raw >> 5) & 63) << 8) | expand5(raw & 31);
    case TPixelFormat::X1R5G5B5:
    case TPixelFormat::A1R5G5B5: {
      const std::uint32_t alpha = format == TPixelFormat::X1R5G5B5 || (raw & 0x8000) ? 0xFF000000u : 0;
      return alpha | (expand5((raw >> 10) & 31) << 16) | (expand5((raw >> 5) & 31) << 8) | expand5(raw & 31);
    }
    case TPixelFormat::A4R4G4B4:
      return (((raw >> 12) & 15) * 17u << 24) | (((raw >> 8) & 15) * 17u << 16) | (((raw >> 4) & 15) * 17u << 8) |
             ((raw & 15) * 17u);
  }
  return raw;
}

// ---- Spans -----------------------------------------------------------------------------
// Texture coordinates step in 32.32 fixed point, in texels, so that long spans do not drift.

constexpr double kFixedOne = 4294967296.0;

struct TSpan {
  std::int64_t U = 0, V = 0, DU = 0, DV = 0;
  // Diffuse colour at the first pixel and per pixel step, channels 0..255.
  float A = 255, R = 255, G = 255, B = 255;
  float DA = 0, DR = 0, DG = 0, DB = 0;
  bool ConstantColor = true;
  TColor32 Color = 0xFFFFFFFF;
};

void SamplePoint(const TTexView& tex, const TSpan& span, int count, std::uint32_t* out) {
  const std::int64_t maskU = tex.Width - 1, maskV = tex.Height - 1;
  std::int64_t u = span.U, v = span.V;
  for (int i = 0; i < count; ++i) {
    out[i] = tex.Texels[((v >> 32) & maskV) * tex.Width + ((u >> 32) & maskU)];
    u += span.DU;
    v += span.DV;
  }
}

// Bilinear between the four texels around the sample; span.U/V already moved by half a texel.
void SampleLinear(const TTexView& tex, const TSpan& span, int count, std::uint32_t* out) {
  const std::int64_t maskU = tex.Width - 1, maskV = tex.Height - 1;
  std::int64_t u = span.U, v = span.V;
  for (int i = 0; i < count; ++i) {
    const std::int64_t x0 = (u >> 32) & maskU, x1 = (x0 + 1) & maskU;
    const std::int64_t y0 = (v >> 32) & maskV, y1 = (y0 + 1) & maskV;
    const std::uint32_t fx = std::uint32_t(u >> 24) & 0xFF, fy = std::uint32_t(v >> 24) & 0xFF;
    const std::uint32_t* row0 = tex.Texels + y0 * tex.Width;
    const std::uint32_t* row1 = tex.Texels + y1 * tex.Width;
    const std::uint32_t top = LerpTexel(row0[x0], row0[x1], fx);
    const std::uint32_t bottom = LerpTexel(row1[x0], row1[x1], fx);
    out[i] = LerpTexel(top, bottom, fy);
    u += span.DU;
    v += span.DV;
  }
}

// Texture times diffuse, alpha likewise.
void Modulate(const TSpan& span, int count, std::uint32_t* pixels) {
  if (span.ConstantColor) {
    const TColor32 c = span.Color;
    if (c == 0xFFFFFFFFu) return;
    const std::uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    if (a == r && r == g && g == b) {  // grey: one factor for all four channels
      for (int i = 0; i < count; ++i) {
        const std::uint32_t t = pixels[i];
        pixels[i] = Div255Pair((t & 0x00FF00FFu) * a) | (Div255Pair(((t >> 8) & 0x00FF00FFu) * a) << 8);
      }
      return;
    }
    for (int i = 0; i < count; ++i) {
      const std::uint32_t t = pixels[i];
      pixels[i] = (Div255((t >> 24) * a) << 24) | (Div255(((t >> 16) & 0xFF) * r) << 16) |
                  (Div255(((t >> 8) & 0xFF) * g) << 8) | Div255((t & 0xFF) * b);
    }
    return;
  }
  float a = span.A, r = span.R, g = span.G, b = span.B;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t t = pixels[i];
    const auto channel = [](std::uint32_t texel, float diffuse) {
      return Div255(texel * std::uint32_t(std::clamp(diffuse, 0.0f, 255.0f) + 0.5f));
    };
    pixels[i] = (channel(t >> 24, a) << 24) | (channel((t >> 16) & 0xFF, r) << 16) |
                (channel((t >> 8) & 0xFF, g) << 8) | channel(t & 0xFF, b);
    a += span.DA;
    r += span.DR;
    g += span.DG;
    b += span.DB;
  }
}

// ---- Blending --------------------------------------------------------------------------
// The back buffer has no alpha of its own (X8R8G8B8): destination alpha reads as one.

inline std::uint32_t Factor(TBlend blend, std::uint32_t srcChannel, std::uint32_t srcAlpha, std::uint32_t dstChannel) {
  switch (blend) {
    case TBlend::Zero: return 0;
    case TBlend::One: return 255;
    case TBlend::SrcColor: return srcChannel;
    case TBlend::InvSrcColor: return 255 - srcChannel;
    case TBlend::SrcAlpha: return srcAlpha;
    case TBlend::InvSrcAlpha: return 255 - srcAlpha;
    case TBlend::DestAlpha: return 255;
    case TBlend::InvDestAlpha: return 0;
    case TBlend::DestColor: return dstChannel;
    case TBlend::InvDestColor: return 255 - dstChannel;
  }
  return 0;
}

void BlendGeneric(TBlend srcBlend, TBlend dstBlend, const std::uint32_t* src, std::uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t s = src[i], d = dst[i];
    const std::uint32_t sa = s >> 24;
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
      const std::uint32_t sum = sc * Factor(srcBlend, sc, sa, dc) + dc * Factor(dstBlend, sc, sa, dc);
      out |= std::min<std::uint32_t>(255, Div255(sum)) << shift;
    }
    dst[i] = out;
  }
}

// Draw mode 0, the common case: source alpha, inverse source alpha.
void BlendAlpha(const std::uint32_t* src, std::uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t s = src[i];
    const std::uint32_t a = s >> 24;
    if (a == 0) continue;
    const std::uint32_t d = dst[i], ia = 255 - a;
    const std::uint32_t rb = Div255Pair((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia);
    const std::uint32_t g = Div255(((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * ia);
    dst[i] = 0xFF000000u | rb | (g << 8);
  }
}

// Draw mode 2 (and DrawAlpha's additive): source alpha, one.
void BlendAddAlpha(const std::uint32_t* src, std::uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t s = src[i];
    const std::uint32_t a = s >> 24;
    if (a == 0) continue;
    const std::uint32_t d = dst[i];
    const std::uint32_t add = Div255Pair((s & 0x00FF00FFu) * a) | (Div255(((s >> 8) & 0xFF) * a) << 8);
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
      out |= std::min<std::uint32_t>(255, ((d >> shift) & 0xFF) + ((add >> shift) & 0xFF)) << shift;
    dst[i] = out;
  }
}

// Draw mode 1: one, one.
void BlendAdd(const std::uint32_t* src, std::uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t s = src[i], d = dst[i];
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
      out |= std::min<std::uint32_t>(255, ((d >> shift) & 0xFF) + ((s >> shift) & 0xFF)) << shift;
    dst[i] = out;
  }
}

void BlendSpan(TBlend srcBlend, TBlend dstBlend, const std::uint32_t* src, std::uint32_t* dst, int count) {
  if (srcBlend == TBlend::SrcAlpha && dstBlend == TBlend::InvSrcAlpha) BlendAlpha(src, dst, count);
  else if (srcBlend == TBlend::SrcAlpha && dstBlend == TBlend::One) BlendAddAlpha(src, dst, count);
  else if (srcBlend == TBlend::One && dstBlend == TBlend::One) BlendAdd(src, dst, count);
  else BlendGeneric(srcBlend, dstBlend, src, dst, count);
}

// ---- Rasterizer ------------------------------------------------------------------------
// Direct3D-style pre-transformed vertices: pixel centres at whole coordinates, top-left fill
// rule (a centre on a left or top edge is inside, on a right or bottom edge outside).

struct TVtx {
  double X, Y;
  double A, R, G, B;
  double U, V;  // in texels
};

// x where the edge crosses row y; the same edge gives the same value whichever triangle asks.
double EdgeX(const TVtx& p, const TVtx& q, double y) {
  const TVtx& top = p.Y < q.Y || (p.Y == q.Y && p.X < q.X) ? p : q;
  const TVtx& bottom = &top == &p ? q : p;
  return top.X + (y - top.Y) * (bottom.X - top.X) / (bottom.Y - top.Y);
}

// Pixels covered from edge position a to b: the first is ceil(a), the last ceil(b) - 1.
inline int FirstCovered(double a) { return int(std::ceil(a)); }

// Colours and texture coordinates are taken this far right of and below the pixel centre,
// where the OpenGL device samples too, so that both settle a texel boundary that falls
// exactly on a centre the same way.
constexpr double kSampleOffset = 1.0 / 128.0;

class TRasterizer {
 public:
  std::uint32_t* Target = nullptr;
  int Width = 0, Height = 0;
  TTexView Texture;
  bool Linear = false;
  TBlend SrcBlend = TBlend::SrcAlpha, DestBlend = TBlend::InvSrcAlpha;

  void DrawQuad(const TVtx v[4]);
  void DrawTriangle(const TVtx& a, const TVtx& b, const TVtx& c);

 private:
  std::vector<std::uint32_t> Scratch_;
  void ShadeSpan(int x, int y, int count, const TSpan& span);
  bool DrawRectangle(const TVtx v[4]);
};

void TRasterizer::ShadeSpan(int x, int y, int count, const TSpan& span) {
  if (count <= 0) return;
  if (Scratch_.size() < std::size_t(count)) Scratch_.resize(std::size_t(count));
  std::uint32_t* pixels = Scratch_.data();
  if (!Texture.Texels) std::fill(pixels, pixels + count, 0xFFFFFFFFu);  // no texture: diffuse only
  else if (Linear) SampleLinear(Texture, span, count, pixels);
  else SamplePoint(Texture, span, count, pixels);
  Modulate(span, count, pixels);
  BlendSpan(SrcBlend, DestBlend, pixels, Target + std::size_t(y) * Width + x, count);
}

std::int64_t ToFixed(double value) { return std::int64_t(std::floor(value * kFixedOne)); }

// Axis-aligned quads of one colour whose texture runs along the axes (nearly every sprite
// and backdrop): coordinates depend on x or y alone, so each row is one straight span.
bool TRasterizer::DrawRectangle(const TVtx v[4]) {
  if (v[0].Y != v[1].Y || v[2].Y != v[3].Y || v[0].X != v[3].X || v[1].X != v[2].X) return false;
  if (v[0].U != v[3].U || v[1].U != v[2].U || v[0].V != v[1].V || v[2].V != v[3].V) return false;
  for (int i = 1; i < 4; ++i)
    if (v[i].A != v[0].A || v[i].R != v[0].R || v[i].G != v[0].G || v[i].B != v[0].B) return false;
  double x0 = v[0].X, x1 = v[1].X, u0 = v[0].U, u1 = v[1].U;
  double y0 = v[0].Y, y1 = v[3].Y, v0 = v[0].V, v1 = v[3].V;
  if (x0 == x1 || y0 == y1) return true;  // nothing to draw
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(u0, u1);
  }
  if (y0 > y1) {
    std::swap(y0, y1);
    std::swap(v0, v1);
  }
  const int left = std::max(FirstCovered(x0), 0), right = std::min(FirstCovered(x1), Width);
  const int top = std::max(FirstCovered(y0), 0), bottom = std::min(FirstCovered(y1), Height);
  if (left >= right || top >= bottom) return true;
  const double du = (u1 - u0) / (x1 - x0), dv = (v1 - v0) / (y1 - y0);
  TSpan span;
  span.Color = PackColor(int(v[0].A), int(v[0].R), int(v[0].G), int(v[0].B));
  span.U = ToFixed(u0 + (left + kSampleOffset - x0) * du);
  span.DU = ToFixed(du);
  for (int y = top; y < bottom; ++y) {
    span.V = ToFixed(v0 + (y + kSampleOffset - y0) * dv);
    ShadeSpan(left, y, right - left, span);
  }
  return true;
}

void TRasterizer::DrawQuad(const TVtx v[4]) {
  if (DrawRectangle(v)) return;
  DrawTriangle(v[0], v[1], v[2]);
  DrawTriangle(v[0], v[2], v[3]);
}

void TRasterizer::DrawTriangle(const TVtx& a, const TVtx& b, const TVtx& c) {
  const double det = (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
  if (det == 0.0) return;
  // Plane of one attribute: value at (x, y) = at a + dx * (x - a.X) + dy * (y - a.Y).
  const auto gradients = [&](double qa, double qb, double qc, double& dx, double& dy) {
    dx = ((qb - qa) * (c.Y - a.Y) - (qc - qa) * (b.Y - a.Y)) / det;
    dy = ((qc - qa) * (b.X - a.X) - (qb - qa) * (c.X - a.X)) / det;
  };
  double dudx, dudy, dvdx, dvdy, dadx, dady, drdx, drdy, dgdx, dgdy, dbdx, dbdy;
  gradients(a.U, b.U, c.U, dudx, dudy);
  gradients(a.V, b.V, c.V, dvdx, dvdy);
  gradients(a.A, b.A, c.A, dadx, dady);
  gradients(a.R, b.R, c.R, drdx, drdy);
  gradients(a.G, b.G, c.G, dgdx, dgdy);
  gradients(a.B, b.B, c.B, dbdx, dbdy);
  const bool constantColor =
      a.A == b.A && a.A == c.A && a.R == b.R && a.R == c.R && a.G == b.G && a.G == c.G && a.B == b.B && a.B == c.B;

  const TVtx* sorted[3] = {&a, &b, &c};
  std::sort(std::begin(sorted), std::end(sorted), [](const TVtx* p, const TVtx* q) { return p->Y < q->Y; });
  const TVtx &top = *sorted[0], &middle = *sorted[1], &bottom = *sorted[2];
  const int firstRow = std::max(FirstCovered(top.Y), 0), endRow = std::min(FirstCovered(bottom.Y), Height);

  TSpan span;
  span.ConstantColor = constantColor;
  span.Color = PackColor(int(a.A), int(a.R), int(a.G), int(a.B));
  span.DU = ToFixed(dudx);
  span.DV = ToFixed(dvdx);
  span.DA = float(dadx);
  span.DR = float(drdx);
  span.DG = float(dgdx);
  span.DB = float(dbdx);
  for (int y = firstRow; y < endRow; ++y) {
    const double longX = EdgeX(top, bottom, y);
    const double shortX = y < middle.Y ? EdgeX(top, middle, y) : EdgeX(middle, bottom, y);
    const int left = std::max(FirstCovered(std::min(longX, shortX)), 0);
    const int right = std::min(FirstCovered(std::max(longX, shortX)), Width);
    if (left >= right) continue;
    const double ox = left + kSampleOffset - a.X, oy = y + kSampleOffset - a.Y;
    span.U = ToFixed(a.U + dudx * ox + dudy * oy);
    span.V = ToFixed(a.V + dvdx * ox + dvdy * oy);
    span.A = float(a.A + dadx * ox + dady * oy);
    span.R = float(a.R + drdx * ox + drdy * oy);
    span.G = float(a.G + dgdx * ox + dgdy * oy);
    span.B = float(a.B + dbdx * ox + dbdy * oy);
    ShadeSpan(left, y, right - left, span);
  }
}

// ---- The device ------------------------------------------------------------------------

class TSoftwareDevice final : public IOrlixDevice {
 public:
  TSoftwareDevice(const TPresentParameters& params, SDL_Window* window) : Window_(window) { Resize(params); }
  ~TSoftwareDevice() override { ReleasePresenter(); }

  TDeviceType Type() const override { return TDeviceType::Reference; }
  bool GetCaps(TDeviceCaps& caps) override {
    caps = TDeviceCaps{};
    return true;
  }
  TCooperativeLevel TestCooperativeLevel() override { return Lost_ ? TCooperativeLevel::NotReset : TCooperativeLevel::Ok; }
  bool Reset(const TPresentParameters& params) override {
    Resize(params);
    Lost_ = false;
    return true;
  }
  void Clear(TColor32 color, bool) override { std::fill(BackBuffer_.begin(), BackBuffer_.end(), color | 0xFF000000u); }
  bool BeginScene() override { return true; }
  void EndScene() override {}
  void Present() override;
  void SetStates(const TRenderStates& states) override { States_ = states; }
  const TRenderStates& GetStates() const override { return States_; }
  void SetTexture(const TTexturePtr& texture) override { Texture_ = texture; }
  void SetGammaRamp(const TGammaRamp&) override {}  // the ramp the screen gives is the identity
  bool CreateVertexBuffer(int vertexCount) override {
    VertexBuffer_.assign(std::size_t(std::max(vertexCount, 0)), TVertex{});
    HasVertexBuffer_ = true;
    return true;
  }
  void ReleaseVertexBuffer() override {
    VertexBuffer_.clear();
    HasVertexBuffer_ = false;
  }
  bool HasVertexBuffer() const override { return HasVertexBuffer_; }
  bool UploadVertices(const TVertex* vertices, int count) override {
    if (!HasVertexBuffer_ || count < 0 || std::size_t(count) > VertexBuffer_.size()) return false;
    std::copy(vertices, vertices + count, VertexBuffer_.begin());
    return true;
  }
  void DrawTriangleFan(int startVertex, int primitiveCount) override;
  TTexturePtr CreateTextureFromImage(const TPixelImage& image, bool useColorKey, TColor32 colorKey) override {
    return MakeTextureFromImage(image, useColorKey, colorKey);
  }
  TTexturePtr CreateTexture(int width, int height, TPixelFormat format) override {
    auto texture = std::make_shared<TOrlixTexture>();
    texture->Width = width;
    texture->Height = height;
    texture->Format = format;
    texture->Pitch = width * BytesPerPixel(format);
    texture->Bits.assign(std::size_t(texture->Pitch) * height, 0);
    return texture;
  }
  bool ReadBackBuffer(TPixelImage& out) override {
    out.Width = Width_;
    out.Height = Height_;
    out.Pixels = BackBuffer_;
    return true;
  }
  void SimulateLoss() override { Lost_ = true; }

 private:
  SDL_Window* Window_;
  SDL_Renderer* Presenter_ = nullptr;
  SDL_Texture* Screen_ = nullptr;
  int Width_ = 0, Height_ = 0;
  std::vector<std::uint32_t> BackBuffer_;
  TRenderStates States_;
  TTexturePtr Texture_;
  std::vector<TVertex> VertexBuffer_;
  bool HasVertexBuffer_ = false;
  bool Lost_ = false;
  TRasterizer Rasterizer_;

  void Resize(const TPresentParameters& params);
  TTexView ViewOf(TOrlixTexture* texture);
  void ReleasePresenter();
};

void TSoftwareDevice::Resize(const TPresentParameters& params) {
  const int width = std::max(params.BackBufferWidth, 1), height = std::max(params.BackBufferHeight, 1);
  if (width == Width_ && height == Height_) return;
  Width_ = width;
  Height_ = height;
  BackBuffer_.assign(std::size_t(width) * height, 0xFF000000u);
  if (Screen_) SDL_DestroyTexture(Screen_);
  Screen_ = nullptr;
}

TTexView TSoftwareDevice::ViewOf(TOrlixTexture* texture) {
  TTexView view;
  if (!texture || texture->Width < 1 || texture->Height < 1) return view;
  view.Width = texture->Width;
  view.Height = texture->Height;
  if (texture->Format == TPixelFormat::A8R8G8B8 && texture->Pitch == texture->Width * 4) {
    view.Texels = reinterpret_cast<const std::uint32_t*>(texture->Bits.data());
    return view;
  }
  // Other formats are read through an ARGB copy, renewed when the texture is written.
  if (texture->DeviceOwner != this || texture->DeviceRevision != texture->Revision || !texture->DeviceData) {
    auto copy = std::make_shared<TConvertedTexels>();
    copy->Pixels.resize(std::size_t(texture->Width) * texture->Height);
    for (int y = 0; y < texture->Height; ++y)
      for (int x = 0; x < texture->Width; ++x)
        copy->Pixels[std::size_t(y) * texture->Width + x] = ToArgb(texture->PixelAt(x, y), texture->Format);
    texture->DeviceData = copy;
    texture->DeviceOwner = this;
    texture->DeviceRevision = texture->Revision;
  }
  view.Texels = static_cast<TConvertedTexels*>(texture->DeviceData.get())->Pixels.data();
  return view;
}

void TSoftwareDevice::DrawTriangleFan(int startVertex, int primitiveCount) {
  if (!HasVertexBuffer_ || startVertex < 0 || primitiveCount < 1) return;
  if (std::size_t(startVertex) + primitiveCount + 2 > VertexBuffer_.size()) return;
  Rasterizer_.Target = BackBuffer_.data();
  Rasterizer_.Width = Width_;
  Rasterizer_.Height = Height_;
  Rasterizer_.Texture = ViewOf(Texture_.get());
  Rasterizer_.Linear = States_.MagFilter == TFilter::Linear;
  Rasterizer_.SrcBlend = States_.AlphaBlendEnable ? States_.SrcBlend : TBlend::One;
  Rasterizer_.DestBlend = States_.AlphaBlendEnable ? States_.DestBlend : TBlend::Zero;
  // Linear filtering samples around texel centres, half a texel in from the corner.
  const double shift = Rasterizer_.Linear ? 0.5 : 0.0;
  const double texW = Rasterizer_.Texture.Width, texH = Rasterizer_.Texture.Height;
  std::vector<TVtx> vertices;
  for (int i = 0; i < primitiveCount + 2; ++i) {
    const TVertex& v = VertexBuffer_[std::size_t(startVertex + i)];
    vertices.push_back(TVtx{v.X, v.Y, double(v.Color >> 24), double((v.Color >> 16) & 0xFF),
                            double((v.Color >> 8) & 0xFF), double(v.Color & 0xFF), v.U * texW - shift,
                            v.V * texH - shift});
  }
  if (primitiveCount == 2) {
    Rasterizer_.DrawQuad(vertices.data());
    return;
  }
  for (int i = 1; i <= primitiveCount; ++i) Rasterizer_.DrawTriangle(vertices[0], vertices[i], vertices[i + 1]);
}

void TSoftwareDevice::ReleasePresenter() {
  if (Screen_) SDL_DestroyTexture(Screen_);
  if (Presenter_) SDL_DestroyRenderer(Presenter_);
  Screen_ = nullptr;
  Presenter_ = nullptr;
}

// Shows the back buffer scaled to fit the window with black bars, as full screen wants.
void TSoftwareDevice::Present() {
  if (!Window_) return;
  if (!Presenter_) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Presenter_ = SDL_CreateRenderer(Window_, -1, 0);  // no vsync: frames are paced by the timer
    if (!Presenter_) {
      Window_ = nullptr;  // nowhere to show it; keep drawing for screenshots
      return;
    }
  }
  if (!Screen_) {
    Screen_ = SDL_CreateTexture(Presenter_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Width_, Height_);
    if (!Screen_) return;
  }
  SDL_UpdateTexture(Screen_, nullptr, BackBuffer_.data(), Width_ * 4);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(Presenter_, &outW, &outH);
  const double scale = std::min(double(outW) / Width_, double(outH) / Height_);
  SDL_Rect target;
  target.w = int(std::lround(Width_ * scale));
  target.h = int(std::lround(Height_ * scale));
  target.x = (outW - target.w) / 2;
  target.y = (outH - target.h) / 2;
  SDL_SetRenderDrawColor(Presenter_, 0, 0, 0, 255);
  SDL_RenderClear(Presenter_);
  SDL_RenderCopy(Presenter_, Screen_, nullptr, &target);
  SDL_RenderPresent(Presenter_);
}

}  // namespace

std::unique_ptr<IOrlixDevice> CreateSoftwareDevice(const TPresentParameters& params, SDL_Window* window) {
  return std::make_unique<TSoftwareDevice>(params, window);
}

}  // namespace orlix
