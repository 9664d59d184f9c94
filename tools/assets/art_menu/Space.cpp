/*
 * Builds the space backdrops in two ways: nebula, wisps and planet surfaces are computed pixel by
 * pixel from fractal noise, while stars, halos and rings are cairo shapes. Variation comes from
 * seeds, passed in by the caller or, for planets, derived from the look number. PaintNebula and
 * DrawStars can both repeat vertically, and layers meant to scroll together need the same periodY.
 * A planet goes through kLooks for its colours, SurfaceColor for its pattern and DrawPlanet for
 * the light, with the ring drawn in two halves around the disc.
 */
#include "art_menu/Space.h"

#include <algorithm>
#include <cmath>

namespace assets::artmenu {

using namespace kit;

void PaintNebula(cairo_surface_t* surface, int w, int h, int periodY, std::uint32_t seed) {
  // The lattice period must be whole, so the noise scale follows the period.
  const int cells = 3;
  // Three noise cells span one period. With periodY 600 a cell is 200 px, so y = 600 gives ny = 3,
  // which the lattice period of 3 wraps to the same noise as y = 0.
  const double scale = periodY > 0 ? double(periodY) / cells : 200.0;
  const int lattice = periodY > 0 ? cells : 0;
  const double cx = w / 2.0;
  PaintPixels(surface, 0, 0, w, h, [&](int x, int y) {
    const double nx = x / scale, ny = y / scale;
    // Tiling holds because ny is used here at its plain scale. The x factors are free, since
    // nothing wraps horizontally.
    const double warp = FractalNoise(TLattice::MenuArt, nx * 0.7 + 3.1, ny, seed + 7, 3, 0, lattice);
    const double d1 = FractalNoise(TLattice::MenuArt, nx + warp * 1.3, ny, seed, 5, 0, lattice);
    // Adding warp to ny does not break the tiling, because warp itself repeats with the same
    // period.
    const double d2 = FractalNoise(TLattice::MenuArt, nx * 1.4 + 11.0, ny + warp, seed + 31, 5, 0, lattice);
    const double dx = (x - cx) / (w * 0.30);
    // A bell curve across the width: 1 in the middle and about 0.37 at 0.30 w to either side.
    const double centre = std::exp(-dx * dx);
    // The sine changes sign from one period to the next; squaring it below removes that, so band
    // repeats. It is 0.3 at the seam and 1.0 halfway.
    const double phase = periodY > 0 ? std::sin(M_PI * y / periodY) : std::sin(M_PI * y / h);
    const double band = 0.3 + 0.7 * phase * phase;
    const double weight = centre * band;
    const double violet = SmoothStep(0.42, 0.78, d1) * weight;
    const double teal = SmoothStep(0.48, 0.82, d2) * weight;
    const double core = SmoothStep(0.62, 0.9, d1 * 0.6 + d2 * 0.5) * weight;
    // The y coordinate is doubled, so the lattice period has to be doubled too, or the dust would
    // show a seam.
    const double dust =
        SmoothStep(0.55, 0.75, FractalNoise(TLattice::MenuArt, nx * 2.0, ny * 2.0, seed + 77, 4, 0, lattice * 2));
    TRgba p;
    p.R = 0.010 + violet * 0.42 + teal * 0.03 + core * 0.45;
    p.G = 0.016 + violet * 0.08 + teal * 0.30 + core * 0.35;
    p.B = 0.045 + violet * 0.50 + teal * 0.42 + core * 0.40;
    // Dust darkens in proportion to the local weight, down to 45 percent of the colour at most.
    const double darken = 1.0 - 0.55 * dust * weight;
    p.R *= darken;
    p.G *= darken;
    p.B *= darken;
    p.A = 1.0;
    return p;
  });
}

void PaintWisps(cairo_surface_t* surface, int w, int h, std::uint32_t seed) {
  const double scale = 170.0;
  PaintPixels(surface, 0, 0, w, h, [&](int x, int y) {
    const double nx = x / scale, ny = y / scale;
    const double warp = FractalNoise(TLattice::MenuArt, nx * 0.8, ny * 0.8, seed + 3, 3);
    const double d = FractalNoise(TLattice::MenuArt, nx + warp * 1.6, ny - warp, seed, 5);
    const double hue = FractalNoise(TLattice::MenuArt, nx * 0.5 + 40, ny * 0.5, seed + 9, 2);
    // Distance to the nearest side, scaled so that the fade is complete 140 px in horizontally and
    // 110 px vertically. The border pixels get 0 and are fully transparent, which hides the
    // rectangular bounds of the layer.
    const double ex = std::min(x, w - 1 - x) / 140.0, ey = std::min(y, h - 1 - y) / 110.0;
    const double edge = SmoothStep(0.0, 1.0, std::min(ex, ey));
    const double dx = (x - w / 2.0) / (w * 0.36);
    const double centre = 0.25 + 0.75 * std::exp(-dx * dx);
    const double a = SmoothStep(0.50, 0.80, d) * 0.55 * edge * centre;
    const TRgba c = Mix(Rgb(0x5fc8ff), Rgb(0xe070ff), SmoothStep(0.35, 0.65, hue));
    return WithAlpha(c, a);
  });
}

// The spikes reach 5 sizes from the centre, fading to nothing at both ends. The white core is
// drawn last to cover the crossing.
void DrawFlareStar(cairo_t* cr, double x, double y, double size, TRgba c) {
  RadialSpot(cr, x, y, size * 3.0, c, 0.35);
  cairo_save(cr);
  for (int k = 0; k < 2; ++k) {
    cairo_pattern_t* p = k == 0 ? cairo_pattern_create_linear(x - size * 5, y, x + size * 5, y)
                                : cairo_pattern_create_linear(x, y - size * 5, x, y + size * 5);
    AddStop(p, 0, c, 0);
    AddStop(p, 0.5, c, 0.8);
    AddStop(p, 1, c, 0);
    cairo_set_source(cr, p);
    if (k == 0) cairo_rectangle(cr, x - size * 5, y - 0.6, size * 10, 1.2);
    else cairo_rectangle(cr, x - 0.6, y - size * 5, 1.2, size * 10);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  cairo_restore(cr);
  SetColor(cr, Rgb(0xffffff), 1.0);
  cairo_arc(cr, x, y, size * 0.6, 0, 2 * M_PI);
  cairo_fill(cr);
}

// Stars come from one random sequence, so adding, removing or reordering a draw changes the whole
// field for a given seed.
void DrawStars(cairo_t* cr, int w, int h, int count, double centreBias, int periodY, std::uint64_t seed, double faint) {
  TMenuArtXorshift rng(seed);
  const TRgba tints[4] = {Rgb(0xffffff), Rgb(0xbfdcff), Rgb(0xfff1d0), Rgb(0xd0c8ff)};
  for (int i = 0; i < count; ++i) {
    double x = rng.Range(0, w);
    // Three uniform values summed, less 1.5, lie between -1.5 and 1.5 and cluster around 0. Scaled
    // by 0.3 w they keep biased stars between 0.05 w and 0.95 w.
    if (centreBias > 0 && rng.Unit() < centreBias) x = w / 2.0 + (rng.Unit() + rng.Unit() + rng.Unit() - 1.5) * w * 0.3;
    const double y = rng.Range(0, h);
    const double m = rng.Unit();
    // About 80 percent of the stars are tiny, 17 percent medium and 3 percent large.
    const double r = m < 0.8 ? rng.Range(0.35, 0.8) : m < 0.97 ? rng.Range(0.8, 1.4) : rng.Range(1.4, 2.0);
    const double alpha = rng.Range(0.35, 1.0);
    const TRgba c = tints[rng.Below(4)];
    // The random draw stands before the faint test, so it happens either way and a faint field
    // keeps the same star positions as a full one.
    const bool flare = rng.Unit() < 0.012 && faint >= 1.0;
    for (int k = -1; k <= 1; ++k) {
      if (k != 0 && periodY <= 0) continue;
      const double yy = y + k * periodY;
      // The largest flare has spikes of 2.0 * 1.3 * 5 = 13 px, so the margin of 20 never drops a
      // copy that would still show at the edge.
      if (yy < -20 || yy > h + 20) continue;
      if (flare) {
        DrawFlareStar(cr, x, yy, r * 1.3, c);
      } else {
        if (r > 1.0 && faint >= 1.0) RadialSpot(cr, x, yy, r * 3.2, c, alpha * 0.3);
        SetColor(cr, c, alpha * faint);
        cairo_arc(cr, x, yy, r * faint, 0, 2 * M_PI);
        cairo_fill(cr);
      }
    }
  }
}

namespace {

// Dark, Mid and Light form the colour ramp of the surface. Atmosphere tints the halo and the lit
// rim. Kind selects the pattern in SurfaceColor, and in DrawPlanet it also turns on the ring for 5
// and the night glow for 3.
struct TPlanetLook {
  TRgba Dark, Mid, Light;
  TRgba Atmosphere;
  int Kind;  // 0 rock, 1 bands, 2 ice, 3 lava, 4 ocean, 5 ringed bands, 6 desert, 7 toxic
};

const TPlanetLook kLooks[8] = {
    {Rgb(0x5a5550), Rgb(0x9a948c), Rgb(0xe2ddd2), Rgb(0xd8d8e0), 0},
    {Rgb(0x8a4a20), Rgb(0xe0a060), Rgb(0xfff0c8), Rgb(0xffd090), 1},
    {Rgb(0x4a88b8), Rgb(0xa8e0ff), Rgb(0xffffff), Rgb(0xa0e8ff), 2},
    {Rgb(0x2a1410), Rgb(0xff5a10), Rgb(0xffe060), Rgb(0xff7030), 3},
    {Rgb(0x1650c0), Rgb(0x38a860), Rgb(0xffffff), Rgb(0x80c8ff), 4},
    {Rgb(0x5a3890), Rgb(0xb088e8), Rgb(0xf0e0ff), Rgb(0xd0b0ff), 5},
    {Rgb(0x8a3a1c), Rgb(0xe08048), Rgb(0xffd8a0), Rgb(0xffb080), 6},
    {Rgb(0x1a6a58), Rgb(0x60e0a0), Rgb(0xe8ffd0), Rgb(0x90ffc0), 7},
};

// Two linear pieces that meet at Mid: t = 0.25 is halfway from Dark to Mid. Clamping matters
// because callers can overshoot, as the ice case does with 0.55 + n * 0.5.
TRgba Ramp(const TPlanetLook& look, double t) {
  t = Clamp01(t);
  return t < 0.5 ? Mix(look.Dark, look.Mid, t * 2) : Mix(look.Mid, look.Light, (t - 0.5) * 2);
}

// u and v are angles on the sphere in radians. The noise n bends or breaks up the regular pattern
// of each kind.
TRgba SurfaceColor(const TPlanetLook& look, double u, double v, std::uint32_t seed) {
  const double n = FractalNoise(TLattice::MenuArt, u * 3 + 10, v * 3 + 10, seed, 5);
  switch (look.Kind) {
    case 1:
    case 5: {
      const double band = std::sin(v * 14 + n * 4) * 0.5 + 0.5;
      return Ramp(look, 0.25 + band * 0.6 + (n - 0.5) * 0.3);
    }
    case 2: {
      // The product peaks at n = 0.5 and is zero below 0.47 and above 0.53, which traces thin
      // lines along one contour of the noise.
      const double cracks = SmoothStep(0.47, 0.5, n) * (1 - SmoothStep(0.5, 0.53, n));
      return Mix(Ramp(look, 0.55 + n * 0.5), look.Dark, cracks * 0.6);
    }
    case 3: {
      const double vein = 1 - SmoothStep(0.0, 0.05, std::fabs(n - 0.5));
      return Mix(Mix(look.Dark, Rgb(0x4a2a20), n), Mix(look.Mid, look.Light, vein), vein);
    }
    case 4: {
      const double land = SmoothStep(0.52, 0.56, n);
      const double cloud = SmoothStep(0.55, 0.75, FractalNoise(TLattice::MenuArt, u * 4 + 3, v * 6, seed + 5, 4));
      TRgba c = Mix(Mix(look.Dark, Rgb(0x3080e0), n), Mix(look.Mid, Rgb(0xc0b070), SmoothStep(0.6, 0.75, n)), land);
      return Mix(c, look.Light, cloud * 0.85);
    }
    case 6: {
      const double dune = std::sin(u * 10 + n * 6) * 0.15;
      return Ramp(look, 0.3 + n * 0.6 + dune);
    }
    case 7: {
      const double swirl = std::sin(v * 9 + std::sin(u * 3) * 2 + n * 5) * 0.5 + 0.5;
      return Ramp(look, 0.2 + swirl * 0.5 + n * 0.3);
    }
    default: {
      const double crater = FractalNoise(TLattice::MenuArt, u * 6, v * 6, seed + 50, 3);
      // The pit value climbs to 1 at 0.7 and drops back to 0.4 from 0.76 on, giving a dark ring
      // around a lighter floor.
      const double pit = SmoothStep(0.62, 0.7, crater) - 0.6 * SmoothStep(0.7, 0.76, crater);
      return Ramp(look, 0.25 + n * 0.6 - pit * 0.25);
    }
  }
}

// Draws half of five concentric bands in a tilted, flattened space. The clip is set after the
// transform, so the cut follows the tilted long axis; front selects the lower half. Radii go from
// 1.32 r to 1.68 r, with gaps of 0.02 r between the bands.
void DrawRing(cairo_t* cr, double cx, double cy, double r, bool front) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, -0.35);
  cairo_scale(cr, 1.0, 0.28);
  if (front) cairo_rectangle(cr, -r * 3, 0, r * 6, r * 3);
  else cairo_rectangle(cr, -r * 3, -r * 3, r * 6, r * 3);
  cairo_clip(cr);
  for (int i = 0; i < 5; ++i) {
    const double rr = r * (1.32 + i * 0.09);
    cairo_arc(cr, 0, 0, rr, 0, 2 * M_PI);
    cairo_set_line_width(cr, r * 0.07);
    SetColor(cr, Mix(Rgb(0xf0e0ff), Rgb(0xa080d0), i / 5.0), 0.75 - i * 0.08);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace

void DrawPlanet(cairo_t* cr, int look, double cx, double cy, double r) {
  // The mask keeps the index inside the table, so look 8 uses the colours of look 0. The seed uses
  // the full number and still gives it a different pattern.
  const TPlanetLook& L = kLooks[look & 7];
  const std::uint32_t seed = 1000u + std::uint32_t(look) * 17u;
  // The far half of the ring goes under the halo and the disc; the near half is drawn after them,
  // at the end.
  if (L.Kind == 5) DrawRing(cr, cx, cy, r, false);
  // Atmosphere halo behind the disc.
  {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.9, cx, cy, r * 1.18);
    AddStop(p, 0, L.Atmosphere, 0.55);
    AddStop(p, 1, L.Atmosphere, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r * 1.18, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  // Shaded sphere, per pixel, composited over the halo.
  TCanvas disc(int(std::ceil(r * 2)) + 4, int(std::ceil(r * 2)) + 4);
  // The disc image is placed at whole pixels and the fraction is kept in dcx and dcy. With cx =
  // 50.3 and r = 10 the canvas is 24 wide, ox is 38 and dcx is 12.3.
  const double ox = std::floor(cx - disc.Width() / 2.0), oy = std::floor(cy - disc.Height() / 2.0);
  const double dcx = cx - ox, dcy = cy - oy;
  const double lx = -0.55, ly = -0.5, lz = 0.67;
  PaintPixels(disc.Surface(), 0, 0, disc.Width(), disc.Height(), [&](int px, int py) {
    const double dx = (px + 0.5 - dcx) / r, dy = (py + 0.5 - dcy) / r;
    const double d2 = dx * dx + dy * dy;
    // Softens the edge over one pixel: a pixel centre exactly on the circle gets 0.5, and half a
    // pixel further in it gets 1.
    const double coverage = Clamp01((1.0 - std::sqrt(d2)) * r + 0.5);
    if (coverage <= 0) return TRgba{0, 0, 0, 0};
    // Edge pixels may lie slightly outside the unit circle; the max here and the clamp on dy keep
    // sqrt and asin from returning NaN.
    const double dz = std::sqrt(std::max(0.0, 1.0 - d2));
    const double u = std::atan2(dx, dz + 0.3), v = std::asin(std::clamp(dy, -1.0, 1.0));
    TRgba c = SurfaceColor(L, u, v, seed);
    // The light comes from the upper left in front of the planet, as negative y is up. Faces
    // turned away are cut to 0 and keep just the 0.12 base light.
    const double lambert = std::max(0.0, dx * lx + dy * ly + dz * lz);
    const double light = 0.12 + 1.05 * std::pow(lambert, 0.8);
    const double rim = std::pow(1.0 - dz, 3.0) * 0.6;
    TRgba p;
    p.R = std::min(1.0, c.R * light + L.Atmosphere.R * rim * lambert);
    p.G = std::min(1.0, c.G * light + L.Atmosphere.G * rim * lambert);
    p.B = std::min(1.0, c.B * light + L.Atmosphere.B * rim * lambert);
    if (L.Kind == 3) {  // lava glows on the night side too
      // Uses the unlit surface red, so bright veins show most where the light is weakest.
      const double glow = SmoothStep(0.5, 0.9, c.R) * (1 - lambert) * 0.8;
      p.R = std::min(1.0, p.R + glow);
      p.G = std::min(1.0, p.G + glow * 0.35);
    }
    p.A = coverage;
    return p;
  });
  cairo_save(cr);
  cairo_set_source_surface(cr, disc.Surface(), ox, oy);
  cairo_paint(cr);
  cairo_restore(cr);
  if (L.Kind == 5) DrawRing(cr, cx, cy, r, true);
}

}  // namespace assets::artmenu
