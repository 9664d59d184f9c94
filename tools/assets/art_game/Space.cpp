// Meteorites and their tails, the near mist layer, large planets, the warp portal, fish and
// the invisible bottom wall.
#include <algorithm>
#include <cmath>

#include "art_game/Parts.h"
#include "kit/Kit.h"

namespace assets::artgame {

using namespace kit;

namespace {

// ---- meteorites -------------------------------------------------------------------------

enum class TRock { Plain, Fire, Ice };

struct TCrater {
  double U, V, R;
};

// One tumble step per pattern: the surface (and the lumpy outline with it) turns 36 degrees;
// the light stays put, so the rock reads as a ball turning in sunlight.
void Meteorite(cairo_t* cr, int frame, TRock kind) {
  const double c = 32, radius = 24.5;
  const double turn = frame * 2 * Pi / 10;
  const std::uint32_t seed = kind == TRock::Plain ? 301 : kind == TRock::Fire ? 302 : 303;
  std::vector<TCrater> craters;
  TGameArtLcg rng(seed);
  for (int i = 0; i < 7; ++i) craters.push_back({rng.Range(-16, 16), rng.Range(-16, 16), rng.Range(3, 7)});

  if (kind == TRock::Fire) RadialGlow(cr, c, c, 31, Rgb(255, 110, 20, 0.55));
  if (kind == TRock::Ice) RadialGlow(cr, c, c, 31, Rgb(140, 210, 255, 0.4));

  PaintField(cr, 64, 64, [&](int x, int y) -> TRgba {
    const double px = x + 0.5 - c, py = y + 0.5 - c;
    const double dist = std::hypot(px, py);
    // surface coordinates: undo the turn
    const double u = px * std::cos(-turn) - py * std::sin(-turn);
    const double v = px * std::sin(-turn) + py * std::cos(-turn);
    const double phi = std::atan2(v, u);
    const double edge =
        radius * (0.84 + 0.3 * FractalNoise(TLattice::GameArt, (phi + Pi) / (2 * Pi) * 6, 0.5, seed, 2, 6));
    const double cover = Clamp01(edge - dist + 0.5);
    if (cover <= 0) return {0, 0, 0, 0};
    const double n = FractalNoise(TLattice::GameArt, u / 9 + 5, v / 9 + 5, seed, 4);
    // sphere lighting from the upper left
    const double nx = px / (edge + 1), ny = py / (edge + 1);
    const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    double light = std::max(0.0, -0.5 * nx - 0.55 * ny + 0.67 * nz);
    double crater = 0;
    for (const auto& k : craters) {
      const double d = std::hypot(u - k.U, v - k.V) / k.R;
      if (d < 1) crater -= 0.35 * (1 - d * d);
      else if (d < 1.3) crater += 0.2 * (1.3 - d) / 0.3;
    }
    TRgba col;
    if (kind == TRock::Plain) {
      col = Mix(Rgb(80, 68, 58), Rgb(176, 156, 130), SmoothStep(0.25, 0.75, n));
      light = Clamp01(light * (1 + crater) + 0.08);
      col = Shade(col, 0.25 + 1.05 * light);
    } else if (kind == TRock::Fire) {
      col = Mix(Rgb(54, 36, 30), Rgb(110, 74, 56), n);
      light = Clamp01(light * (1 + crater) + 0.06);
      col = Shade(col, 0.3 + 1.0 * light);
      const double vein = FractalNoise(TLattice::GameArt, u / 12 - 3, v / 12, seed + 9, 2);
      const double crack = SmoothStep(0.0, 1.0, 1 - std::abs(vein - 0.5) / 0.09);
      col = Mix(col, Mix(Rgb(230, 60, 10), Rgb(255, 220, 90), crack * crack), crack * 0.9);
      col = Mix(col, Rgb(255, 120, 30), SmoothStep(0.6, 1.0, dist / edge) * 0.6);  // burning rim
    } else {
      const double facet = std::floor(n * 6) / 6;
      col = Mix(Rgb(120, 170, 215), Rgb(225, 245, 255), facet);
      light = Clamp01(light * (1 + crater * 0.5) + 0.15);
      col = Shade(col, 0.4 + 0.8 * light);
      const double spec = std::pow(Clamp01(light), 14);
      col = Mix(col, Rgb(255, 255, 255), spec);
    }
    col.A = cover;
    return col;
  });
}

// A tail pointing up from its bottom-centre point; the noise scrolls up one period per cycle.
void Tail(cairo_t* cr, int w, int h, int frame, bool fire) {
  const std::uint32_t seed = fire ? 401 : 402;
  const double half = w / 2.0;
  PaintField(cr, w, h, [&](int x, int y) -> TRgba {
    const double v = (h - (y + 0.5)) / h;  // 0 at the bottom, 1 at the tip
    const double width = (half - 2) * std::pow(1 - v, 0.75) + 1.5;
    const double dx = std::abs(x + 0.5 - half) / width;
    if (dx >= 1.6) return {0, 0, 0, 0};
    const double n = FractalNoise(TLattice::GameArt, x / 9.0, (y + 0.5) / h * 8 + frame * 0.5, seed, 4, 0, 8);
    double body = (1 - dx) * (1.1 - 0.9 * v) + (n - 0.5) * 0.7;
    body *= SmoothStep(0, 0.06, 1 - v);
    if (body <= 0) return {0, 0, 0, 0};
    TRgba c;
    if (fire) {
      const double heat = Clamp01(body * 1.05 - v * 0.45);
      if (heat < 0.5) c = Mix(Rgb(170, 30, 10), Rgb(255, 120, 20), heat / 0.5);
      else if (heat < 0.85) c = Mix(Rgb(255, 120, 20), Rgb(255, 210, 80), (heat - 0.5) / 0.35);
      else c = Mix(Rgb(255, 210, 80), Rgb(255, 250, 220), (heat - 0.85) / 0.15);
      c = Mix(c, Rgb(90, 70, 70), SmoothStep(0.5, 1.0, v) * 0.6);
    } else {
      c = Mix(Rgb(110, 180, 255), Rgb(240, 250, 255), Clamp01(body * 1.3));
    }
    c.A = Clamp01(body * 1.6) * (fire ? 1.0 : 0.85);
    return c;
  });
}

// ---- scenery ----------------------------------------------------------------------------

// Near layer: wisps of mist and dust, mostly transparent, periodic in y with the 599 px wrap.
void NearMist(cairo_t* cr) {
  constexpr int W = 1310, H = 600, Period = 599;
  PaintField(cr, W, H, [&](int x, int y) -> TRgba {
    const double ny = y * 5.0 / Period, nx = x / 120.0;
    const double d = FractalNoise(TLattice::GameArt, nx, ny, 501, 5, 0, 5);
    const double streak = FractalNoise(TLattice::GameArt, nx * 0.5, ny * 2, 502, 3, 0, 10);
    // The game places the first tile 70 px left of the others: fade out towards the tile's
    // top and bottom so the join never shows.
    // Sideways the first tile's right edge can come on screen: fade out there too (and on the
    // left, for symmetry), so no tile edge is ever a line.
    const double edge = SmoothStep(0, 90, y) * SmoothStep(0, 90, Period - y) * SmoothStep(0, 160, x) *
                        SmoothStep(0, 160, W - 1 - x);
    const double m = SmoothStep(0.56, 0.82, d * 0.8 + streak * 0.3) * edge;
    if (m <= 0) return {0, 0, 0, 0};
    TRgba c = Mix(Rgb(110, 150, 200), Rgb(220, 235, 255), SmoothStep(0.6, 0.85, d));
    c.A = m * 0.5;
    return c;
  });
  TGameArtLcg rng(503);
  for (int i = 0; i < 140; ++i) {  // dust motes, repeated across the wrap
    const double x = rng.Range(170, W - 170), y = rng.Range(0, Period), r = rng.Range(0.6, 1.8);
    const double a = rng.Range(0.25, 0.8);
    for (double dy : {-double(Period), 0.0, double(Period)}) RadialGlow(cr, x, y + dy, r * 2, Rgb(230, 240, 255, a));
  }
}

struct TPlanetLook {
  TRgba Dark, Light, Rim;
  double Bands;   // latitude banding strength
  double Craters;
  std::uint32_t Seed;
  bool Ring;
};

void Planet(cairo_t* cr, int index) {
  static const TPlanetLook looks[4] = {
      {Rgb(190, 110, 50), Rgb(255, 230, 180), Rgb(255, 200, 140), 1.0, 0, 601, false},  // gas giant
      {Rgb(60, 150, 170), Rgb(200, 255, 240), Rgb(160, 240, 255), 0.6, 0, 602, true},   // ringed
      {Rgb(150, 60, 40), Rgb(240, 150, 100), Rgb(255, 150, 110), 0, 1, 603, false},     // rocky red
      {Rgb(110, 150, 230), Rgb(245, 250, 255), Rgb(170, 210, 255), 0.2, 0.3, 604, false},  // ice world
  };
  const TPlanetLook& L = looks[index];
  const double c = 128, R = L.Ring ? 72 : 104;
  const double tilt = L.Ring ? -0.35 : 0;
  auto ring = [&](bool front) {  // the back half goes under the ball, the front half over it
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, tilt);
    cairo_scale(cr, 1, 0.3);
    cairo_rectangle(cr, -130, front ? 0 : -130, 260, 130);
    cairo_clip(cr);
    for (int k = 0; k < 5; ++k) {
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, 94 + k * 6.5, 0, 2 * Pi);
      cairo_set_line_width(cr, 7.5);
      SetColor(cr, Rgb(235 - k * 12, 225 - k * 18, 200 - k * 10, 0.8 - 0.15 * (k % 2)));
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  };
  if (L.Ring) ring(false);
  RadialGlow(cr, c, c, R + 18, WithAlpha(L.Rim, 0.35));
  PaintField(cr, 256, 256, [&](int x, int y) -> TRgba {
    const double nx = (x + 0.5 - c) / R, ny = (y + 0.5 - c) / R;
    const double d2 = nx * nx + ny * ny;
    const double cover = Clamp01((1 - std::sqrt(d2)) * R + 0.5);
    if (cover <= 0) return {0, 0, 0, 0};
    const double nz = std::sqrt(std::max(0.0, 1 - d2));
    // rotate the banding with the ring's tilt
    const double by = nx * std::sin(-tilt) + ny * std::cos(-tilt);
    const double lat = std::asin(std::clamp(by, -1.0, 1.0));
    const double lon = std::atan2(nx * std::cos(-tilt) - ny * std::sin(-tilt), nz);
    const double n = FractalNoise(TLattice::GameArt, lon * 2.5 + 7, lat * 2.5 + 7, L.Seed, 5);
    const double band = 0.5 + 0.5 * std::sin(lat * 11 + (n - 0.5) * 5);
    double t = L.Bands * band + (1 - L.Bands) * n;
    if (L.Craters > 0) {
      const double cr2 = FractalNoise(TLattice::GameArt, lon * 6, lat * 6, L.Seed + 3, 3);
      t = Clamp01(t + (cr2 - 0.5) * L.Craters);
    }
    TRgba col = Mix(L.Dark, L.Light, t);
    const double light = Clamp01(-0.55 * nx - 0.45 * ny + 0.7 * nz);
    col = Shade(col, 0.3 + 1.15 * light);  // bright: the game tints planets to 59 %
    col = Mix(col, L.Rim, std::pow(1 - nz, 3) * 0.6 * Clamp01(light + 0.3));  // atmosphere
    col.A = cover;
    return col;
  });
  if (L.Ring) ring(true);
}

void WarpPortal(cairo_t* cr) {
  const double c = 150, R = 147;
  RadialGlow(cr, c, c, R, Rgb(90, 60, 255, 0.9));
  PaintField(cr, 300, 300, [&](int x, int y) -> TRgba {
    const double px = x + 0.5 - c, py = y + 0.5 - c;
    const double r = std::hypot(px, py) / R;
    if (r >= 1) return {0, 0, 0, 0};
    const double a = std::atan2(py, px);
    // six spiral arms, radially symmetric
    const double spiral = 0.5 + 0.5 * std::cos(6 * a + 9 * std::log(r + 0.05));
    const double arms = std::pow(spiral, 2.5) * SmoothStep(1.0, 0.45, r);
    const double core = std::exp(-r * r * 30);
    const double ring = std::exp(-std::pow((r - 0.78) / 0.05, 2));
    TRgba col = Mix(Rgb(90, 70, 255), Rgb(140, 230, 255), arms);
    col = Mix(col, Rgb(255, 255, 255), Clamp01(core + ring * 0.6));
    col.A = Clamp01(arms * 0.9 + core + ring * 0.8 + 0.15 * SmoothStep(1.0, 0.3, r)) * SmoothStep(1.0, 0.9, r);
    return col;
  });
}

// Small fish, head up; the tail beats once per cycle. Dusky lilac grey: no enemy, bullet or
// prize is unsaturated, so they never read as something to shoot or dodge.
void Fish(cairo_t* cr, int frame) {
  const double beat = std::sin(frame * 2 * Pi / 6);
  RadialGlow(cr, 10, 12, 9, Rgb(170, 160, 190, 0.25));
  cairo_save(cr);  // tail
  cairo_translate(cr, 10, 21);
  cairo_rotate(cr, beat * 0.35);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, -3, 4, -6, 7, -5, 10);
  cairo_line_to(cr, 0, 7);
  cairo_line_to(cr, 5, 10);
  cairo_curve_to(cr, 6, 7, 3, 4, 0, 0);
  cairo_close_path(cr);
  FillVertical(cr, 0, 10, Rgb(120, 112, 140), Rgb(175, 165, 195, 0.6));
  cairo_restore(cr);
  cairo_save(cr);  // body, bending a little against the tail
  cairo_translate(cr, 10, 14);
  cairo_rotate(cr, -beat * 0.08);
  cairo_move_to(cr, 0, -12);
  cairo_curve_to(cr, 5.5, -9, 5.5, 4, 0, 9);
  cairo_curve_to(cr, -5.5, 4, -5.5, -9, 0, -12);
  cairo_close_path(cr);
  FillHorizontal(cr, -5, 5, Rgb(118, 108, 136), Rgb(62, 56, 78), true);
  Stroke(cr, 0.8, Rgb(190, 180, 205, 0.8));
  for (int k = 0; k < 3; ++k) RadialGlow(cr, 0, -3 + k * 4, 1.4, Rgb(215, 205, 225, 0.8));  // light spots
  RadialGlow(cr, -2.2, -8, 1.2, Rgb(255, 255, 255));  // eyes
  RadialGlow(cr, 2.2, -8, 1.2, Rgb(255, 255, 255));
  cairo_restore(cr);
}

void Wall(cairo_t* cr) {  // invisible; every pixel must be non-zero
  cairo_rectangle(cr, 0, 0, 2048, 64);
  SetColor(cr, Rgb(60, 60, 70));
  cairo_fill(cr);
}

}  // namespace

void AddSpaceImages(std::vector<TArtImage>& out) {
  out.push_back(DrawSheet("meteorit", 64, 64, 10, 10, [](cairo_t* cr, int i) { Meteorite(cr, i, TRock::Plain); }));
  out.push_back(DrawSheet("firemeteorit", 64, 64, 10, 10, [](cairo_t* cr, int i) { Meteorite(cr, i, TRock::Fire); }));
  out.push_back(DrawSheet("icemeteorit", 64, 64, 10, 10, [](cairo_t* cr, int i) { Meteorite(cr, i, TRock::Ice); }));
  out.push_back(DrawSheet("fireshleif", 64, 152, 16, 16, [](cairo_t* cr, int i) { Tail(cr, 64, 152, i, true); }));
  out.push_back(DrawSheet("iceshleif", 40, 112, 16, 16, [](cairo_t* cr, int i) { Tail(cr, 40, 112, i, false); }));
  out.push_back(DrawSingle("more2", 1310, 600, NearMist, TRim::Keep));
  out.push_back(DrawSheet("planets1", 256, 256, 4, 2, Planet));
  Recede(out.back().Picture);
  out.push_back(DrawSingle("hyper", 300, 300, WarpPortal));
  out.push_back(DrawSheet("fish", 20, 32, 6, 6, Fish));
  out.push_back(DrawSingle("lastwall", 2048, 64, Wall, TRim::Keep));
}

}  // namespace assets::artgame
