// Drawing kit of the menu art: a Cairo canvas that turns into straight-alpha pictures,
// tile sheets, a seeded generator, value noise, blur-based glows and text helpers.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "AssetTypes.h"

namespace artmenu {

// Colour as 0xRRGGBB plus a separate alpha, the way the art is described.
struct TRgb {
  double R = 0, G = 0, B = 0;
};
TRgb Rgb(std::uint32_t hex);
TRgb Mix(TRgb a, TRgb b, double t);
void SetColor(cairo_t* cr, TRgb c, double alpha = 1.0);
void AddStop(cairo_pattern_t* p, double offset, TRgb c, double alpha = 1.0);

// xorshift64* generator; draws the menu art and the images both data files share. The game
// sprites have their own generator: every picture bakes in its generator's exact sequence.
class TMenuArtXorshift {
 public:
  explicit TMenuArtXorshift(std::uint64_t seed) : State(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t NextBits();
  double Unit();  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Below(int n) { return int(Unit() * n); }

 private:
  std::uint64_t State;
};

// Value noise on an integer lattice; periodX/periodY > 0 wrap the lattice so the field tiles.
double ValueNoise(double x, double y, std::uint32_t seed, int periodX = 0, int periodY = 0);
// Sum of octaves, each twice the frequency and half the amplitude; about [0, 1].
double FractalNoise(double x, double y, std::uint32_t seed, int octaves, int periodX = 0, int periodY = 0);

// An ARGB32 Cairo surface with its context.
class TCanvas {
 public:
  TCanvas(int width, int height);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  cairo_t* Cr() const { return Context; }
  cairo_surface_t* Surface() const { return Target; }
  int Width() const { return W; }
  int Height() const { return H; }
  // Premultiplied Cairo pixels to straight ARGB; alpha 0 becomes 0x00000000.
  orlix::TPixelImage ToPicture() const;

 private:
  int W, H;
  cairo_surface_t* Target;
  cairo_t* Context;
};

assets::TArtImage MakeImage(const std::string& name, const TCanvas& canvas, int tileWidth, int tileHeight);
// Sprites are filtered and scaled, so by default a tile keeps a clear 1 px rim; pictures
// meant to reach the screen edge (full-screen cards, the frame, tiled backdrops) opt out.
enum class TRim { Clear, Keep };
assets::TArtImage SingleImage(const std::string& name, int width, int height, const std::function<void(cairo_t*)>& draw,
                              TRim rim = TRim::Clear);
// count tiles of tileWidth x tileHeight, cols per row; draw gets a context translated and
// clipped to the tile, and the tile's index.
assets::TArtImage SheetImage(const std::string& name, int tileWidth, int tileHeight, int count, int cols,
                             const std::function<void(cairo_t*, int)>& draw, TRim rim = TRim::Clear);
// Clears the outermost pixel ring of the w x h area at the origin of cr.
void ClearRim(cairo_t* cr, int w, int h);

// Gaussian-like blur (three box passes) of a premultiplied ARGB32 surface.
void BlurSurface(cairo_surface_t* surface, int radius);
// Fills the shape that draw() paints (in cr's current transform), blurs it and paints it in
// colour c onto cr's target. Used for glows and soft shadows.
void Glow(cairo_t* cr, double radius, TRgb c, double alpha, const std::function<void(cairo_t*)>& draw);

// Paths.
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
// Rectangle with the top-left and bottom-right corners cut at 45 degrees.
void ChamferPath(cairo_t* cr, double x, double y, double w, double h, double cut);
// Rectangle with all four corners cut.
void OctPath(cairo_t* cr, double x, double y, double w, double h, double cut);
void RadialSpot(cairo_t* cr, double cx, double cy, double radius, TRgb c, double alpha);

// Text through Cairo's toy API (fontconfig picks the face).
enum class TFace { Title, Label, Body, BodyBold, Mono };
void UseFont(cairo_t* cr, TFace face, double size);
double TextWidth(cairo_t* cr, const std::string& text, double tracking = 0);
// Text path with extra space between letters, starting at (x, baseline).
void TextPath(cairo_t* cr, const std::string& text, double x, double baseline, double tracking = 0);
void TextPathCentered(cairo_t* cr, const std::string& text, double cx, double baseline, double tracking = 0);
void ShowText(cairo_t* cr, const std::string& text, double x, double baseline, TRgb c, double alpha = 1.0);
void ShowTextCentered(cairo_t* cr, const std::string& text, double cx, double baseline, TRgb c, double alpha = 1.0);
// Word-wrapped paragraph; returns the baseline below the last line.
double Paragraph(cairo_t* cr, const std::string& text, double x, double baseline, double width, double lineHeight,
                 TRgb c);

}  // namespace artmenu
