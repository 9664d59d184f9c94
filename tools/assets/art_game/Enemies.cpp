// Enemy fighters (nose down, one colour code per variant), the dodge sensor and enemy bullets.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "art_game/Parts.h"
#include "kit/Kit.h"

namespace assets::artgame {

using namespace kit;

namespace {

// Variant colour code: the fire rate rises from green to magenta.
const TRgba VariantColor[5] = {Rgb(90, 230, 90), Rgb(245, 220, 60), Rgb(255, 140, 30), Rgb(245, 55, 45),
                               Rgb(235, 70, 235)};

const TRgba Outline = Rgb(18, 14, 22);

// Cylindrical shading across a hull centred on axis.
void FillHull(cairo_t* cr, double axis, double halfWidth, const TRgba& base) {
  // Works on the path the caller has just set. The brightest stop sits left of the axis: for axis
  // 28 and half width 8 it is at 20 + 0.4 * 16 = 26.4, so the hull looks lit from the left.
  FillLinear(cr, axis - halfWidth, 0, axis + halfWidth, 0,
             {{0, Shade(base, 0.45)}, {0.4, Mix(base, Rgb(255, 255, 255), 0.35)}, {0.6, base}, {1, Shade(base, 0.4)}},
             true);
  Stroke(cr, 1, Outline);
}

// Needs the wing's path to be current. y0 and y1 should match its top and bottom, since they place
// the light and dark ends of the shading.
void WingFill(cairo_t* cr, double y0, double y1, const TRgba& base) {
  FillVertical(cr, y0, y1, Mix(base, Rgb(255, 255, 255), 0.15), Shade(base, 0.5), true);
  Stroke(cr, 1, Outline);
}

// y1 is the muzzle end, pointing down. The dark slot starts 2 above it: a barrel ending at 41 has
// its slot from 39 to 40.5.
void Barrel(cairo_t* cr, double cx, double y0, double y1, double halfWidth) {
  RoundRectPath(cr, cx - halfWidth, y0, halfWidth * 2, y1 - y0, halfWidth * 0.6);
  FillHorizontal(cr, cx - halfWidth, cx + halfWidth, Rgb(190, 190, 200), Rgb(50, 50, 60), true);
  Stroke(cr, 0.8, Outline);
  cairo_rectangle(cr, cx - halfWidth * 0.6, y1 - 2, halfWidth * 1.2, 1.5);
  SetColor(cr, Rgb(20, 16, 20));
  cairo_fill(cr);
}

// Dark at the top and light at the bottom, towards the nose. The glint is placed by fractions of
// the radii, so it moves and scales with the canopy.
void Canopy(cairo_t* cr, double cx, double cy, double rx, double ry, const TRgba& tint) {
  EllipsePath(cr, cx, cy, rx, ry);
  FillVertical(cr, cy - ry, cy + ry, Shade(tint, 0.25), Mix(tint, Rgb(255, 255, 255), 0.4), true);
  Stroke(cr, 1, Outline);
  EllipsePath(cr, cx - rx * 0.3, cy + ry * 0.35, rx * 0.25, ry * 0.35);
  SetColor(cr, Rgb(255, 255, 255, 0.6));
  cairo_fill(cr);
}

// Exhausts face up, since the fighters fly down.
void Engine(cairo_t* cr, double cx, double y, double r) {
  RadialGlow(cr, cx, y, r * 1.8, Rgb(255, 110, 40, 0.8));
  EllipsePath(cr, cx, y + 0.5, r * 0.8, r * 0.45);
  SetColor(cr, Rgb(255, 235, 180, 0.95));
  cairo_fill(cr);
}

// xy holds x, y pairs for one side only. The copy reflects every x about the axis and keeps y:
// with axis 28, x = 40 becomes 56 - 40 = 16.
void Stripe(cairo_t* cr, const std::vector<double>& xy, double axis, const TRgba& c) {
  PolyPath(cr, xy);
  std::vector<double> m = xy;
  for (std::size_t i = 0; i < m.size(); i += 2) m[i] = 2 * axis - m[i];
  PolyPath(cr, m);
  SetColor(cr, c);
  cairo_fill(cr);
}

const TRgba HullBase = Rgb(118, 106, 124);
const TRgba WingBase = Rgb(84, 74, 92);

// v indexes VariantColor and must be 0 to 4, here and in the other ships. Parts are painted from
// back to front: the wings reach in to the axis, and the hull drawn later covers the joint.
void Fighter(cairo_t* cr, int v) {  // kind 0, 56x48
  const TRgba c = VariantColor[v];
  MirrorPath(cr, 28, {28, 12, 50, 19, 54, 27, 46, 31, 28, 30});
  WingFill(cr, 12, 31, WingBase);
  Stripe(cr, {40, 21, 47, 24, 46, 28, 40, 27}, 28, c);
  Barrel(cr, 13, 17, 41, 2.5);
  Barrel(cr, 43, 17, 41, 2.5);
  MirrorPath(cr, 28, {28, 3, 32, 4, 35, 14, 36, 30, 32, 40, 28, 45});
  FillHull(cr, 28, 8, HullBase);
  Canopy(cr, 28, 31, 3.5, 6, c);
  Engine(cr, 28, 5, 3);
}

void Gunship(cairo_t* cr, int v) {  // kind 1, 72x64
  const TRgba c = VariantColor[v];
  MirrorPath(cr, 36, {36, 14, 64, 18, 69, 26, 66, 40, 56, 44, 36, 40});
  WingFill(cr, 14, 44, WingBase);
  Stripe(cr, {50, 22, 62, 24, 61, 30, 50, 29}, 36, c);
  // The pods lie 25 to either side of the axis at 36. If one moves, the two centres must still add
  // up to 72 to stay symmetric.
  for (double cx : {11.0, 61.0}) {  // aimed flank guns
    RoundRectPath(cr, cx - 4.5, 18, 9, 26, 3);
    FillHull(cr, cx, 4.5, Rgb(100, 92, 106));
    Barrel(cr, cx, 38, 50, 2.5);
    RadialGlow(cr, cx, 24, 3, WithAlpha(c, 0.9));
  }
  MirrorPath(cr, 36, {36, 3, 42, 5, 46, 16, 47, 36, 42, 52, 36, 58});
  FillHull(cr, 36, 11, HullBase);
  for (double y : {18.0, 28.0}) {
    cairo_move_to(cr, 27, y);
    cairo_line_to(cr, 45, y);
    Stroke(cr, 0.8, Rgb(30, 24, 34, 0.6));
  }
  Canopy(cr, 36, 44, 4.5, 8, c);
  Engine(cr, 31, 5, 3);
  Engine(cr, 41, 5, 3);
}

void Spreader(cairo_t* cr, int v) {  // kind 2, 84x72
  const TRgba c = VariantColor[v];
  MirrorPath(cr, 42, {42, 12, 70, 3, 79, 7, 62, 22, 42, 22});
  WingFill(cr, 3, 22, WingBase);
  // Painted after the wing so that the broad hull covers its inner part; the stripe, ring and guns
  // then go on top.
  MirrorPath(cr, 42, {42, 6, 58, 9, 72, 19, 81, 33, 77, 45, 61, 51, 51, 57, 42, 59});
  FillHull(cr, 42, 39, HullBase);
  Stripe(cr, {64, 22, 74, 30, 73, 38, 63, 32}, 42, c);
  // reactor ring
  cairo_arc(cr, 42, 30, 13, 0, 2 * Pi);
  SetColor(cr, Rgb(40, 34, 46));
  cairo_fill_preserve(cr);
  Stroke(cr, 2, Rgb(150, 140, 160));
  RadialGlow(cr, 42, 30, 11, WithAlpha(c, 0.95));
  RadialGlow(cr, 42, 30, 4, Rgb(255, 255, 240));
  // three-way nose gun
  for (int k = -1; k <= 1; ++k) {
    cairo_save(cr);
    cairo_translate(cr, 42, 52);
    // Rotation follows the translation, so each barrel swings about (42, 52). The minus sign sends
    // k = 1 to the right: its end lies near (46.8, 65.2), as 14 * sin 0.35 is 4.8 and 14 * cos
    // 0.35 is 13.2.
    cairo_rotate(cr, -k * 0.35);
    Barrel(cr, 0, 0, 14, 2.2);
    cairo_restore(cr);
  }
  // Drawn after the barrels to hide the point where they cross.
  EllipsePath(cr, 42, 52, 7, 5);
  FillHull(cr, 42, 7, Rgb(90, 84, 98));
  Engine(cr, 34, 8, 3.5);
  Engine(cr, 50, 8, 3.5);
}

void Bomber(cairo_t* cr, int v) {  // kind 3, 104x88
  const TRgba c = VariantColor[v];
  MirrorPath(cr, 52, {52, 16, 90, 20, 101, 30, 101, 46, 90, 52, 52, 50});
  WingFill(cr, 16, 52, WingBase);
  Stripe(cr, {72, 24, 88, 26, 88, 32, 72, 31}, 52, c);
  Stripe(cr, {72, 40, 96, 42, 96, 45, 72, 44}, 52, Rgb(40, 34, 46));
  for (double cx : {12.0, 92.0}) {  // heavy cannons
    RoundRectPath(cr, cx - 7, 22, 14, 30, 5);
    FillHull(cr, cx, 7, Rgb(100, 92, 106));
    Barrel(cr, cx, 44, 60, 3.5);
    RadialGlow(cr, cx, 30, 4, WithAlpha(c, 0.9));
  }
  // These come before the fuselage, which overlaps their inner sides.
  for (double x : {40.0, 64.0}) {  // engine nacelles
    RoundRectPath(cr, x - 6, 5, 12, 30, 5);
    FillHull(cr, x, 6, Rgb(96, 88, 104));
  }
  MirrorPath(cr, 52, {52, 8, 60, 9, 66, 18, 68, 50, 62, 74, 52, 84});
  FillHull(cr, 52, 16, HullBase);
  RoundRectPath(cr, 46, 26, 12, 20, 2);  // bomb bay
  SetColor(cr, Rgb(36, 30, 40));
  cairo_fill(cr);
  cairo_move_to(cr, 52, 26);
  cairo_line_to(cr, 52, 46);
  Stroke(cr, 1, WithAlpha(c, 0.9));
  Canopy(cr, 52, 64, 5, 9, c);
  // Uses the same centres as the nacelles and comes last, so nothing covers the glow.
  for (double x : {40.0, 64.0}) Engine(cr, x, 6, 4.5);
}

void Sensor(cairo_t* cr) {  // invisible: only its solid pixels matter
  RoundRectPath(cr, 1, 1, 158, 238, 30);
  SetColor(cr, Rgb(255, 60, 60));
  cairo_fill(cr);
}

// HeatBullet repaints all three bullets afterwards, so the colours here count only through their
// brightness and alpha and through which pixels end up solid.
void OrangeOrb(cairo_t* cr) {
  RadialGlow(cr, 5, 5, 4.5, Rgb(255, 120, 20, 0.8));
  cairo_arc(cr, 5, 5, 3, 0, 2 * Pi);
  FillRadial(cr, 4.3, 4.2, 0.2, 5, 5, 3.2, {{0, Rgb(255, 255, 220)}, {0.5, Rgb(255, 200, 60)}, {1, Rgb(240, 90, 10)}});
}

void BlueDart(cairo_t* cr) {  // points up
  RadialGlow(cr, 6, 6.5, 5.5, Rgb(60, 140, 255, 0.75));
  cairo_move_to(cr, 6, 1.5);
  cairo_curve_to(cr, 8, 4, 9.5, 7, 9.2, 8.5);
  cairo_curve_to(cr, 8.5, 10.6, 3.5, 10.6, 2.8, 8.5);
  cairo_curve_to(cr, 2.5, 7, 4, 4, 6, 1.5);
  cairo_close_path(cr);
  FillVertical(cr, 1.5, 10.5, Rgb(235, 250, 255), Rgb(60, 130, 255));
  RadialGlow(cr, 6, 6, 2, Rgb(255, 255, 255, 0.9));
}

// Frame 1 is larger, has a stronger glow and starts its arc 1.2 radians further on, so alternating
// the two frames makes the shell pulse and turn.
void HeavyShell(cairo_t* cr, int frame) {
  const double r = frame == 0 ? 6.5 : 7.5;
  RadialGlow(cr, 10, 10, 9, Rgb(255, 50, 140, frame == 0 ? 0.6 : 0.85));
  cairo_arc(cr, 10, 10, r, 0, 2 * Pi);
  FillRadial(cr, 9, 8.5, 0.5, 10, 10, r,
             {{0, Rgb(255, 255, 255)}, {0.4, Rgb(255, 160, 220)}, {1, Rgb(210, 30, 120, 0.85)}});
  cairo_arc(cr, 10, 10, r - 1.5, frame * 1.2, frame * 1.2 + 2.2);
  Stroke(cr, 1, Rgb(255, 240, 250, 0.8));
}

// How far each solid pixel lies inside its tile's silhouette: 1 on the edge, more inwards.
std::vector<int> SolidDepth(const orlix::TPixelImage& p, int tileW, int tileH) {
  std::vector<int> depth(p.Pixels.size(), 0);
  // Solid pixels start at a value far above any real depth and are only ever lowered; empty ones
  // stay at 0 and act as the outside.
  for (std::size_t i = 0; i < p.Pixels.size(); ++i) depth[i] = p.Pixels[i] != 0 ? 1 << 20 : 0;
  // Sweeps until nothing changes, which must happen because depths only fall. Only the four direct
  // neighbours count: a solid 5x5 tile ends with a rim of 1, a ring of 2 and a centre of 3.
  for (bool changed = true; changed;) {
    changed = false;
    for (int y = 0; y < p.Height; ++y)
      for (int x = 0; x < p.Width; ++x) {
        int& d = depth[std::size_t(y * p.Width + x)];
        if (d == 0) continue;
        int least = 0;
        // A tile's border counts as silhouette edge, so depth does not leak between neighbouring
        // tiles. It also keeps the neighbour lookups inside the array, provided the picture is a
        // whole number of tiles.
        const bool onTileEdge = x % tileW == 0 || y % tileH == 0 || x % tileW == tileW - 1 || y % tileH == tileH - 1;
        if (!onTileEdge) {
          least = std::min({depth[std::size_t(y * p.Width + x - 1)], depth[std::size_t(y * p.Width + x + 1)],
                            depth[std::size_t((y - 1) * p.Width + x)], depth[std::size_t((y + 1) * p.Width + x)]});
        }
        if (least + 1 < d) d = least + 1, changed = true;
      }
  }
  return depth;
}

// Bullets must read against stars and nebula at a glance: each solid pixel is repainted by its
// depth, from a dark saturated rim through the bullet's hue to a white-hot core. Only colours
// change; the solid set that collisions test stays exactly as drawn.
void HeatBullet(TArtImage& image, const std::array<TRgba, 4>& ramp) {
  auto& p = image.Picture;
  const std::vector<int> depth = SolidDepth(p, image.TileWidth, image.TileHeight);
  // Tile sizes must be at least 1 and divide the picture exactly; pixels beyond the last whole
  // tile could otherwise index past the end of deepest.
  const int cols = p.Width / image.TileWidth;
  const int tiles = cols * (p.Height / image.TileHeight);
  // The greatest depth is kept per tile, so a small animation frame is graded by its own size and
  // not by that of a larger one.
  std::vector<int> deepest(std::size_t(tiles), 1);
  auto tileOf = [&](int x, int y) { return std::size_t((y / image.TileHeight) * cols + x / image.TileWidth); };
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x)
      deepest[tileOf(x, y)] = std::max(deepest[tileOf(x, y)], depth[std::size_t(y * p.Width + x)]);
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x) {
      const int d = depth[std::size_t(y * p.Width + x)];
      if (d == 0) continue;
      // The drawing's own bright parts (the dart's body, the shell's turning arc) stay hot, so
      // shape and animation survive the repaint.
      const std::uint32_t was = p.Pixels[std::size_t(y * p.Width + x)];
      // Perceived brightness from 0 to 1, weighted by alpha because the stored colours are not
      // premultiplied. White at alpha 128 gives about 0.5 and so does not count as bright.
      const double glow = (0.3 * ((was >> 16) & 0xFF) + 0.59 * ((was >> 8) & 0xFF) + 0.11 * (was & 0xFF)) / 255.0 *
                          double(was >> 24) / 255.0;
      const int drawn = glow > 0.85 ? 3 : glow > 0.6 ? 2 : 0;
      // Spreads depth over the four ramp entries: with a deepest value of 4, depths 1 to 4 give
      // steps 0 to 3. With 2 they give 0 and 2, so a thin bullet skips a colour. A bright drawn
      // pixel can raise the step but never lower it.
      const int step = std::max(drawn, std::min(3, (d - 1) * 4 / deepest[tileOf(x, y)]));
      const TRgba& c = ramp[std::size_t(step)];
      const auto channel = [](double v) { return std::uint32_t(std::lround(Clamp01(v) * 255.0)); };
      // The rim is slightly translucent, yet its alpha is never zero, so a solid pixel stays solid
      // even if it was drawn very faintly.
      const std::uint32_t alpha = step == 0 ? 0xD8 : 0xFF;
      p.Pixels[std::size_t(y * p.Width + x)] = alpha << 24 | channel(c.R) << 16 | channel(c.G) << 8 | channel(c.B);
    }
}

}  // namespace

// Appends to out and leaves the images already there alone. The names do not follow the kind
// numbers in the drawing functions: kinds 0 to 3 are enemyship4, enemyship1, enemyship3 and
// enemyship2.
void AddEnemyImages(std::vector<TArtImage>& out) {
  out.push_back(DrawSheet("enemyship4", 56, 48, 5, 5, Fighter));
  out.push_back(DrawSheet("enemyship1", 72, 64, 5, 5, Gunship));
  out.push_back(DrawSheet("enemyship3", 84, 72, 5, 5, Spreader));
  out.push_back(DrawSheet("enemyship2", 104, 88, 5, 5, Bomber));
  out.push_back(DrawSingle("scanarea", 160, 240, Sensor));
  out.push_back(DrawSingle("enemyshot1", 10, 10, OrangeOrb));
  // Repaints the image just added, so it must come before the next push_back. The ramp runs from
  // the rim, entry 0, to the core, entry 3.
  HeatBullet(out.back(), {Rgb(150, 24, 0), Rgb(255, 96, 0), Rgb(255, 214, 90), Rgb(255, 255, 240)});
  out.push_back(DrawSingle("enemyshot2", 12, 12, BlueDart));
  HeatBullet(out.back(), {Rgb(10, 30, 170), Rgb(30, 130, 255), Rgb(170, 225, 255), Rgb(250, 255, 255)});
  out.push_back(DrawSheet("enemyshot3", 20, 20, 2, 2, HeavyShell));
  HeatBullet(out.back(), {Rgb(130, 0, 80), Rgb(255, 30, 150), Rgb(255, 170, 225), Rgb(255, 250, 255)});
}

}  // namespace assets::artgame
