// Explosion sheets: a turbulent fireball that swells, cools to smoke and fades, with sparks,
// debris and a shock ring. Every sheet has exactly its pattern count; the last pattern is faint.
#include <algorithm>
#include <cmath>

#include "art_game/Parts.h"
#include "kit/Kit.h"

namespace assets::artgame {

using namespace kit;

namespace {

// Colour ramp from cold smoke (0) to white heat (1).
struct TPalette {
  // Five evenly spaced stops make four segments of 0.25 heat each; Ramp hard-codes that four.
  TRgba Stops[5];
};

const TPalette Fire = {{Rgb(52, 46, 44), Rgb(170, 40, 12), Rgb(255, 115, 20), Rgb(255, 205, 70), Rgb(255, 255, 225)}};
const TPalette Ice = {{Rgb(60, 78, 110), Rgb(40, 90, 210), Rgb(90, 170, 255), Rgb(180, 235, 255), Rgb(255, 255, 255)}};
const TPalette Plasma = {{Rgb(50, 36, 90), Rgb(130, 40, 220), Rgb(70, 140, 255), Rgb(160, 230, 255), Rgb(255, 255, 255)}};
const TPalette Dust = {{Rgb(78, 66, 54), Rgb(125, 100, 74), Rgb(176, 142, 100), Rgb(255, 196, 110), Rgb(255, 240, 200)}};

// Heat outside 0 to 1 is clamped, so callers may overshoot. With h = 0.6 the scaled value is 2.4,
// which lies 40 % of the way from Stops[2] to Stops[3].
TRgba Ramp(const TPalette& p, double h) {
  h = std::clamp(h, 0.0, 1.0) * 4;
  // The cap keeps i + 1 inside the table: h = 1 gives segment 3 with weight 1, exactly the last
  // stop.
  const int i = std::min(3, int(h));
  return Mix(p.Stops[i], p.Stops[i + 1], h - i);
}

struct TBlast {
  const TPalette* Palette = &Fire;
  // Fireball, Sparks and Debris each derive their own noise or random stream from this one value.
  std::uint32_t Seed = 1;
  double Ball = 1.0;    // fireball share of the radius
  double Smoke = 1.0;   // how long the smoke lingers
  int Sparks = 14;
  int Debris = 0;
  bool Ring = true;
  double Lumpy = 0.9;   // turbulence of the edge
};

// Quick start, slow finish: t = 0.5 already gives 0.75.
double Ease(double t) { return 1 - (1 - t) * (1 - t); }

void Fireball(cairo_t* cr, int size, double t, const TBlast& b) {
  const double half = size / 2.0, maxR = half - 2;
  const double rf = maxR * b.Ball * (0.32 + 0.6 * Ease(t));
  // Full strength until t = 0.45, then down to 0.04, so the last pattern is faint but not empty.
  // Smoke is a divisor and must not be zero. At t = 0.725 the base is 0.5: Smoke 1 gives 0.52,
  // Smoke 0.5 squares the base and gives 0.28.
  const double fade = 0.04 + 0.96 * std::pow(std::clamp(1 - (t - 0.45) / 0.55, 0.0, 1.0), 1.0 / b.Smoke);
  const double heatScale = 1.25 - 1.15 * t;
  const double burnOut = t * 0.55;  // the core empties as the ball turns to a smoke ring
  PaintField(cr, size, size, [&](int x, int y) -> TRgba {
    const double px = x + 0.5 - half, py = y + 0.5 - half;
    const double dist = std::hypot(px, py);
    if (dist >= maxR) return {0, 0, 0, 0};
    const double dx = px / rf, dy = py / rf, d = dist / rf;
    // Sampling in units of the current radius makes the lumps grow with the ball instead of
    // sliding through it.
    const double n = FractalNoise(TLattice::GameArt, dx * 2.2 + 10, dy * 2.2 + 10, b.Seed, 4);
    const double n2 = FractalNoise(TLattice::GameArt, dx * 4.5 + 3, dy * 4.5 - t * 3, b.Seed + 7, 3);
    double shape = 1 - d + (n - 0.5) * b.Lumpy + (n2 - 0.5) * 0.35;
    const double core = std::max(0.0, 1 - d) * burnOut;
    // The core term lowers heat but not shape, so the middle cools towards smoke without opening a
    // hole. Early heat can exceed 1, which Ramp clamps to its hottest stop.
    const double heat = std::clamp((shape - core) * 1.7, 0.0, 1.0) * heatScale;
    double a = std::clamp(shape / 0.25, 0.0, 1.0) * fade;
    a *= 0.55 + 0.45 * std::clamp(heat * 2, 0.0, 1.0);  // cold smoke is thinner than flame
    // Fades the last 3 px before the cut-off at maxR, so a lobe pushed out by the noise has no
    // hard edge.
    a *= std::clamp((maxR - dist) / 3, 0.0, 1.0);
    TRgba c = Ramp(*b.Palette, heat);
    c.A = a;
    return c;
  });
}

void Sparks(cairo_t* cr, int size, double t, const TBlast& b) {
  const double half = size / 2.0, maxR = half - 2;
  // Reseeding for each pattern gives spark i the same angle, speed and length throughout the
  // sheet. The values are drawn before the skip below, so a skipped spark does not shift the
  // others.
  TGameArtLcg rng(b.Seed * 31 + 5);
  for (int i = 0; i < b.Sparks; ++i) {
    const double a = rng.Range(0, 2 * Pi), speed = rng.Range(0.55, 1.0), len = rng.Range(0.08, 0.2) * maxR;
    const double r = maxR * (0.12 + 0.85 * Ease(t) * speed);
    // The tail shrinks to 40 % of its length by t = 1 and stops at the centre rather than crossing
    // it.
    const double r0 = std::max(0.0, r - len * (1 - t * 0.6));
    const double alpha = std::pow(1 - t, 1.3);
    if (alpha < 0.03 || r > maxR - 1) continue;
    cairo_move_to(cr, half + std::cos(a) * r0, half + std::sin(a) * r0);
    cairo_line_to(cr, half + std::cos(a) * r, half + std::sin(a) * r);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Stroke(cr, std::max(1.0, size / 60.0), WithAlpha(Ramp(*b.Palette, 0.85), alpha));
    RadialGlow(cr, half + std::cos(a) * r, half + std::sin(a) * r, std::max(1.5, size / 40.0),
               WithAlpha(Ramp(*b.Palette, 1), alpha));
  }
}

void Debris(cairo_t* cr, int size, double t, const TBlast& b) {
  const double half = size / 2.0, maxR = half - 2;
  TGameArtLcg rng(b.Seed * 17 + 3);
  for (int i = 0; i < b.Debris; ++i) {
    const double a = rng.Range(0, 2 * Pi), speed = rng.Range(0.5, 1.0), s = rng.Range(0.018, 0.04) * size;
    const double spin = rng.Range(-4, 4);
    const double r = maxR * (0.1 + 0.8 * Ease(t) * speed);
    // Opaque until t = 0.7, then linear to zero, so the last pattern carries no debris.
    const double alpha = t < 0.7 ? 1.0 : (1 - t) / 0.3;
    if (r + s > maxR || alpha <= 0.02) continue;
    cairo_save(cr);
    cairo_translate(cr, half + std::cos(a) * r, half + std::sin(a) * r);
    cairo_rotate(cr, spin * t + a);
    PolyPath(cr, {-s, -s * 0.4, -s * 0.2, -s, s * 0.9, -s * 0.5, s * 0.7, s * 0.8, -s * 0.6, s * 0.6});
    // The gradient is laid out in the rotated frame, so the hot side turns with the chunk. Its
    // heat falls with t and bottoms out at 0.35 from t = 0.6.
    FillLinear(cr, -s, -s, s, s,
               {{0, WithAlpha(Ramp(*b.Palette, std::max(0.35, 0.95 - t)), alpha)}, {1, Rgb(40, 32, 28, alpha)}});
    cairo_restore(cr);
  }
}

void ShockRing(cairo_t* cr, int size, double t) {
  // The stroke alpha below reaches zero at t = 0.5 and would turn negative after it. With 10
  // patterns the ring shows on indices 0 to 4.
  if (t >= 0.5) return;
  const double half = size / 2.0, maxR = half - 2;
  const double r = std::min(maxR - 2, maxR * (0.35 + 1.3 * t));
  cairo_arc(cr, half, half, r, 0, 2 * Pi);
  Stroke(cr, std::max(1.0, size / 40.0), Rgb(255, 250, 230, 0.45 * (1 - 2 * t)));
}

// count patterns in one row.
TArtImage BlastSheet(const std::string& name, int size, int count, const TBlast& b) {
  return DrawSheet(name, size, size, count, count, [&](cairo_t* cr, int i) {
    // Runs from 0 on the first pattern to 1 on the last; count must be at least 2 or this divides
    // by zero.
    const double t = double(i) / (count - 1);
    if (b.Ring) ShockRing(cr, size, t);
    Fireball(cr, size, t, b);
    Debris(cr, size, t, b);
    Sparks(cr, size, t, b);
  });
}

// Fields a sheet does not name keep the TBlast defaults.
struct TBlastSheet {
  const char* Name;
  int Size, Count;
  TBlast Blast;
};

// Designated initialisers must follow the field order of TBlast.
const TBlastSheet kBlastSheets[] = {
    {"exploid", 96, 10, {.Seed = 11, .Sparks = 18, .Debris = 6}},
    {"exploidsmall", 32, 10, {.Seed = 12, .Ball = 0.8, .Sparks = 8, .Ring = false}},
    {"megaexplose1", 192, 9, {.Seed = 13, .Smoke = 1.3, .Sparks = 30, .Debris = 14}},
    {"exp1", 96, 10, {.Palette = &Ice, .Seed = 14, .Sparks = 16, .Debris = 8, .Lumpy = 1.1}},
    {"exp2", 96, 10, {.Seed = 15, .Sparks = 22, .Ring = false, .Lumpy = 1.2}},
    {"exp3", 96, 10, {.Palette = &Dust, .Seed = 16, .Smoke = 1.4, .Sparks = 6, .Debris = 16, .Ring = false}},
    {"exploidsmall2", 48, 10, {.Palette = &Plasma, .Seed = 17, .Ball = 0.85, .Smoke = 0.6, .Sparks = 12}},
    {"exploidsmall3", 24, 10, {.Seed = 18, .Ball = 0.55, .Smoke = 0.5, .Sparks = 8, .Ring = false}},
};

}  // namespace

void AddExplosionImages(std::vector<TArtImage>& out) {
  for (const TBlastSheet& sheet : kBlastSheets)
    out.push_back(BlastSheet(sheet.Name, sheet.Size, sheet.Count, sheet.Blast));
}

}  // namespace assets::artgame
