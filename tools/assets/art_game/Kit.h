// Drawing kit of the game-only images: tile sheets on Cairo, colours, glows, noise, text.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AssetTypes.h"

namespace assets::artgame {

constexpr double Pi = 3.14159265358979323846;

// 32-bit linear congruential generator (24 bits out per draw); draws the game sprites. The menu
// art has its own generator: every picture bakes in its generator's exact sequence.
class TGameArtLcg {
 public:
  explicit TGameArtLcg(std::uint32_t seed) : State(seed * 2654435761u + 12345u) {}
  std::uint32_t NextBits() {
    State = State * 1664525u + 1013904223u;
    return State >> 8;
  }
  double Unit() { return double(NextBits() & 0xFFFFFF) / double(0x1000000); }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Below(int n) { return int(NextBits() % std::uint32_t(n)); }

 private:
  std::uint32_t State;
};

struct TRgba {
  double R = 0, G = 0, B = 0, A = 1;
};
TRgba Rgb(int r, int g, int b, double a = 1.0);
TRgba Mix(const TRgba& a, const TRgba& b, double t);
TRgba Shade(const TRgba& c, double factor);  // scales RGB, keeps alpha
TRgba WithAlpha(const TRgba& c, double a);

void SetColor(cairo_t* cr, const TRgba& c);
void AddStop(cairo_pattern_t* p, double offset, const TRgba& c);

// Paths.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void PolyPath(cairo_t* cr, const std::vector<double>& xy);  // x0,y0,x1,y1,... closed
// A closed polygon and its mirror about x = axis; points run from the top of the axis
// down one side, the mirror side is added in reverse.
void MirrorPath(cairo_t* cr, double axis, const std::vector<double>& halfXY);

// A soft radial glow: colour at the centre fading to nothing at radius.
void Glow(cairo_t* cr, double cx, double cy, double radius, const TRgba& c);
// Ellipse filled with a radial gradient lit from the upper left.
void ShadedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, const TRgba& c);
// Fills the current path with a vertical linear gradient from top to bottom colours.
void FillVertical(cairo_t* cr, double y0, double y1, const TRgba& top, const TRgba& bottom, bool preserve = false);
void FillHorizontal(cairo_t* cr, double x0, double x1, const TRgba& left, const TRgba& right, bool preserve = false);
void Stroke(cairo_t* cr, double width, const TRgba& c, bool preserve = false);

// Periodic value noise in [0, 1]; periods are in lattice cells (0 = not periodic).
double ValueNoise(double x, double y, std::uint32_t seed, int periodX = 0, int periodY = 0);
// Fractal sum of octaves; each octave doubles frequency and period.
double Fbm(double x, double y, std::uint32_t seed, int octaves, int periodX = 0, int periodY = 0);

// A surface painted pixel by pixel from straight colours (for noise textures).
using TPixelFunc = std::function<TRgba(int x, int y)>;
cairo_surface_t* MakeField(int w, int h, const TPixelFunc& fn);

// Text in the project's panel face, centred on cx with its baseline at y.
enum class TAlign { Left, Centre, Right };
void Text(cairo_t* cr, const std::string& s, double x, double y, double size, const TRgba& c,
          TAlign align = TAlign::Centre, bool bold = true);
// Draws a sheet of count tiles, cols per row. Each tile is drawn with its own origin at
// (0,0) and clipped to the tile. With margin, the outermost pixel ring of every tile is
// cleared so linear filtering never bleeds between tiles.
using TTileFunc = std::function<void(cairo_t* cr, int index)>;
TArtImage DrawSheet(const std::string& name, int tileW, int tileH, int count, int cols, const TTileFunc& draw,
                    bool margin = true);
inline TArtImage DrawSingle(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& draw,
                            bool margin = true) {
  return DrawSheet(name, w, h, 1, 1, [&](cairo_t* cr, int) { draw(cr); }, margin);
}

// Premultiplied Cairo pixels to straight ARGB; every alpha-0 pixel becomes 0x00000000.
orlix::TPixelImage ToStraight(cairo_surface_t* surface);

}  // namespace assets::artgame
