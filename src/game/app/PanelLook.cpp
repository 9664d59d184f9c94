#include "game/app/PanelLook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "engine/OrlixFont.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixTypes.h"

namespace quenrax {

namespace {

// The menus' panel colours.
constexpr std::uint32_t kPanelLit = 0x1F3B60;
constexpr std::uint32_t kPanelTop = 0x15294A;
constexpr std::uint32_t kPanelBottom = 0x0A1629;
constexpr std::uint32_t kSteelLight = 0xC4D6EA;
constexpr std::uint32_t kSteel = 0x6F89AB;
constexpr std::uint32_t kSteelDark = 0x2A3A52;
constexpr std::uint32_t kHeadlineWhite = 0xF2FBFF;
// The dark that outlines HUD text: the menus' deepest blue, so the outline reads as part of them.
constexpr std::uint8_t kOutline[3] = {0x05, 0x0B, 0x18};

std::uint8_t Scaled(std::uint8_t value, std::uint8_t alpha) { return std::uint8_t(int(value) * int(alpha) / 255); }

orlix::TColor32 WithAlpha(std::uint32_t rgb, double opacity, std::uint8_t alpha) {
  const int a = int(std::clamp(opacity, 0.0, 1.0) * alpha + 0.5);
  return orlix::PackColor(a, int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF);
}

std::uint32_t Mix(std::uint32_t from, std::uint32_t to, double t) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const double a = double((from >> shift) & 0xFF), b = double((to >> shift) & 0xFF);
    out |= std::uint32_t(a + (b - a) * std::clamp(t, 0.0, 1.0) + 0.5) << shift;
  }
  return out;
}

struct TPoint {
  float X, Y;
};

// A colour that runs down the box: stops at fractions of its height.
struct TStop {
  double At;
  std::uint32_t Rgb;
};

struct TGradient {
  std::array<TStop, 3> Stops;
  double Opacity;
  float Top, Height;

  orlix::TColor32 At(float y, std::uint8_t alpha) const {
    const double t = Height > 0 ? double(y - Top) / double(Height) : 0.0;
    std::uint32_t rgb = Stops.back().Rgb;
    for (std::size_t i = 0; i + 1 < Stops.size(); ++i) {
      if (t > Stops[i + 1].At) continue;
      const double span = Stops[i + 1].At - Stops[i].At;
      rgb = Mix(Stops[i].Rgb, Stops[i + 1].Rgb, span > 0 ? (t - Stops[i].At) / span : 0.0);
      break;
    }
    return WithAlpha(rgb, Opacity, alpha);
  }
};

// The box's outline with its corners cut at 45 degrees, `inset` inside it, clockwise from the
// top edge's left end.
std::array<TPoint, 8> Octagon(const TPanelBox& box, float inset, float cut) {
  const float x0 = box.X + inset, y0 = box.Y + inset;
  const float x1 = box.X + box.Width - inset, y1 = box.Y + box.Height - inset;
  const float c = std::max(cut - inset * 0.4142f, 0.0f);  // parallel to the outer cut
  return {{{x0 + c, y0}, {x1 - c, y0}, {x1, y0 + c}, {x1, y1 - c}, {x1 - c, y1}, {x0 + c, y1}, {x0, y1 - c}, {x0, y0 + c}}};
}

// Draws untextured convex quads, coloured per corner by a gradient, with plain alpha blending;
// the device's states are as they were afterwards.
class TQuadPainter {
 public:
  explicit TQuadPainter(orlix::TOrlixScreen& screen) : Device_(screen.Device()) {
    if (!Device_) return;
    Saved_ = Device_->GetStates();
    orlix::TRenderStates states = Saved_;
    states.AlphaBlendEnable = true;
    states.SrcBlend = orlix::TBlend::SrcAlpha;
    states.DestBlend = orlix::TBlend::InvSrcAlpha;
    Device_->SetStates(states);
    Device_->SetTexture(orlix::TTexturePtr{});
    Renderer_.SetScreen(&screen);
    Renderer_.Reset();
  }
  ~TQuadPainter() {
    if (Device_) Device_->SetStates(Saved_);
  }
  TQuadPainter(const TQuadPainter&) = delete;
  TQuadPainter& operator=(const TQuadPainter&) = delete;

  void Quad(const std::array<TPoint, 4>& corners, const std::array<orlix::TColor32, 4>& colors) {
    if (!Device_) return;
    for (std::size_t i = 0; i < 4; ++i) {
      orlix::TVertex& v = Renderer_.Vertices[i];
      v.X = corners[i].X;
      v.Y = corners[i].Y;
      v.Color = colors[i];
    }
    Renderer_.Draw();
  }

  void Quad(const std::array<TPoint, 4>& corners, const TGradient& paint, std::uint8_t alpha) {
    Quad(corners, {paint.At(corners[0].Y, alpha), paint.At(corners[1].Y, alpha), paint.At(corners[2].Y, alpha),
                   paint.At(corners[3].Y, alpha)});
  }

  // A straight stroke `width` wide from a to b, its ends squared off past the points by half
  // the width so that strokes meeting at a corner join without a notch.
  void Stroke(TPoint a, TPoint b, float width, orlix::TColor32 color) {
    const float dx = b.X - a.X, dy = b.Y - a.Y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0) return;
    const float ux = dx / length * width / 2, uy = dy / length * width / 2;
    a = {a.X - ux, a.Y - uy};
    b = {b.X + ux, b.Y + uy};
    Quad({TPoint{a.X + uy, a.Y - ux}, TPoint{b.X + uy, b.Y - ux}, TPoint{b.X - uy, b.Y + ux},
          TPoint{a.X - uy, a.Y + ux}},
         {color, color, color, color});
  }

  // The area inside an octagon, as three bands.
  void Fill(const std::array<TPoint, 8>& p, const TGradient& paint, std::uint8_t alpha) {
    Quad({p[0], p[1], p[2], p[7]}, paint, alpha);
    Quad({p[7], p[2], p[3], p[6]}, paint, alpha);
    Quad({p[6], p[3], p[4], p[5]}, paint, alpha);
  }

  // The band between two octagons, one quad per side.
  void Ring(const std::array<TPoint, 8>& outer, const std::array<TPoint, 8>& inner, const TGradient& paint,
            std::uint8_t alpha) {
    for (std::size_t i = 0; i < 8; ++i) {
      const std::size_t j = (i + 1) % 8;
      Quad({outer[i], outer[j], inner[j], inner[i]}, paint, alpha);
    }
  }

 private:
  orlix::IOrlixDevice* Device_;
  orlix::TRenderStates Saved_{};
  orlix::TOrlixRenderer Renderer_;
};

TGradient Flat(std::uint32_t rgb, double opacity, const TPanelBox& box) {
  return {{{{0, rgb}, {0.5, rgb}, {1, rgb}}}, opacity, box.Y, box.Height};
}

}  // namespace

void OutlinedText(orlix::TOrlixFont& font, std::int32_t x, std::int32_t y, const std::string& text) {
  const std::uint8_t a = font.Alpha;
  const auto [r, g, b] = kOutline;
  // A soft dark halo two pixels out and a shadow below and right, then the outline on all eight
  // sides, then the text.
  for (const auto& [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}})
    font.TextOutColor(x + dx, y + dy, text, r, g, b, Scaled(70, a));
  font.TextOutColor(x + 2, y + 2, text, r, g, b, Scaled(150, a));
  for (const auto& [dx, dy] : {std::pair{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}})
    font.TextOutColor(x + dx, y + dy, text, r, g, b, Scaled(235, a));
  font.TextOut(x, y, text);
}

void DrawPanel(orlix::TOrlixScreen& screen, const TPanelBox& box, std::uint32_t accent, std::uint8_t alpha) {
  const float cut = std::min({14.0f, box.Height / 3.0f, box.Width / 3.0f});
  TQuadPainter paint(screen);
  const auto edge = Octagon(box, 0, cut);
  const auto bevelOut = Octagon(box, 1, cut);
  const auto body = Octagon(box, 4, cut);
  const auto lineOut = Octagon(box, 6, cut);
  const auto lineIn = Octagon(box, 7, cut);
  // The body darkens downwards, lit faintly from the top as the menus' panels are.
  paint.Fill(body, {{{{0, kPanelLit}, {0.45, kPanelTop}, {1, kPanelBottom}}}, 0.9, box.Y, box.Height}, alpha);
  paint.Ring(edge, bevelOut, Flat(0x000000, 0.9, box), alpha);
  paint.Ring(bevelOut, body, {{{{0, kSteelLight}, {0.15, kSteel}, {1, kSteelDark}}}, 1.0, box.Y, box.Height}, alpha);
  paint.Ring(lineOut, lineIn, Flat(accent, 0.4, box), alpha);
  // Corner accents over the rim: the accent at the top left and bottom right, the other colour
  // of the menus at the other two.
  const float x0 = box.X + 4, y0 = box.Y + 4, x1 = box.X + box.Width - 4, y1 = box.Y + box.Height - 4;
  const float c = cut - 4 * 0.4142f + 1, a = std::min(cut + 26, (box.Height - 8) / 2);
  const orlix::TColor32 main = WithAlpha(accent, 0.9, alpha);
  const orlix::TColor32 other = WithAlpha(accent == kPanelCyan ? kPanelAmber : kPanelCyan, 0.85, alpha);
  const auto strokes = [&](std::initializer_list<TPoint> points, float width, orlix::TColor32 color) {
    for (auto p = points.begin(); p + 1 != points.end(); ++p) paint.Stroke(*p, *(p + 1), width, color);
  };
  strokes({{x0, y0 + a}, {x0, y0 + c}, {x0 + c, y0}, {x0 + a, y0}}, 3, main);
  strokes({{x1, y1 - a}, {x1, y1 - c}, {x1 - c, y1}, {x1 - a, y1}}, 3, main);
  strokes({{x1, y0 + a}, {x1, y0 + c}, {x1 - c, y0}}, 2, other);
  strokes({{x0, y1 - a}, {x0, y1 - c}, {x0 + c, y1}}, 2, other);
}

void DrawDivider(orlix::TOrlixScreen& screen, float x, float y, float width, std::uint32_t accent) {
  TQuadPainter paint(screen);
  const orlix::TColor32 clear = WithAlpha(accent, 0, 255), full = WithAlpha(accent, 0.9, 255);
  const float mid = x + width / 2;
  paint.Quad({TPoint{x, y}, TPoint{mid, y}, TPoint{mid, y + 1.5f}, TPoint{x, y + 1.5f}}, {clear, full, full, clear});
  paint.Quad({TPoint{mid, y}, TPoint{x + width, y}, TPoint{x + width, y + 1.5f}, TPoint{mid, y + 1.5f}},
             {full, clear, clear, full});
}

orlix::TOrlixFont& PanelFont(orlix::TOrlixScreen& screen, TPanelFace face, std::int32_t size) {
  // One font per screen, face and size: a pause draws two faces every frame, and a font
  // rebuilds its glyphs whenever its face or size changes.
  static std::map<std::tuple<orlix::TOrlixScreen*, TPanelFace, std::int32_t>, std::unique_ptr<orlix::TOrlixFont>> fonts;
  auto& font = fonts[{&screen, face, size}];
  if (!font) {
    font = std::make_unique<orlix::TOrlixFont>();
    if (face == TPanelFace::Headline) font->SetFont("URW Gothic", size, orlix::fsBold);
    else font->SetFont("DejaVu Sans", size, 0);
  }
  font->OrlixScreen = &screen;
  // Listed with the screen, so that a reset device takes the glyph atlas with it.
  if (std::find(screen.Components.begin(), screen.Components.end(), font.get()) == screen.Components.end())
    screen.Components.push_back(font.get());
  return *font;
}

void HeadlineText(orlix::TOrlixFont& font, std::int32_t x, std::int32_t y, const std::string& text,
                  std::uint32_t accent, std::uint8_t alpha) {
  const auto r = std::uint8_t(accent >> 16), g = std::uint8_t(accent >> 8), b = std::uint8_t(accent);
  // The glow: the accent spread two pixels around the letters, faint.
  for (const auto& [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
    font.TextOutColor(x + dx, y + dy, text, r, g, b, Scaled(60, alpha));
  const std::uint32_t face = Mix(kHeadlineWhite, accent, 0.2);
  font.TextOutColor(x, y, text, std::uint8_t(face >> 16), std::uint8_t(face >> 8), std::uint8_t(face), alpha);
}

}  // namespace quenrax
