// The player's fighter, its gun overlay, shield, exhaust, shots and the health bar.
#include <cmath>

#include "art_game/Parts.h"
#include "kit/Kit.h"

namespace assets::artgame {

using namespace kit;

namespace {

// Paints the player's ship and everything that belongs to it, and appends the results to the
// caller's list. AddPlayerImages hands draw functions to DrawSheet or DrawSingle, and for a sheet
// the tile index becomes the damage stage, the gun kind or the animation frame. A ship tile is
// built back to front from wings, gun pods and fuselage, with damage painted last onto the pixels
// already there. The gun overlay reuses the ship's coordinates and pod columns, so moving a pod
// moves both. Random details come from generators with fixed or per-frame seeds, so a rebuild
// repeats the same draws.
const TRgba HullLight = Rgb(226, 232, 242);
const TRgba HullDark = Rgb(70, 80, 98);
const TRgba WingTop = Rgb(120, 136, 164);
const TRgba WingBottom = Rgb(62, 72, 96);
const TRgba Accent = Rgb(255, 138, 36);
const TRgba Cyan = Rgb(80, 210, 255);
const TRgba PanelLine = Rgb(20, 26, 40, 0.55);

// Standard gun pods sit under the shot columns x 15 and x 105.
constexpr double PodRight = 105, PodLeft = 15;

void Wings(cairo_t* cr) {
  // Just the right half is listed, from the axis out to the tip and back; the left half is its
  // mirror about x = 60, the middle of the 120-wide tile. The tip at 117 comes back at 3.
  MirrorPath(cr, 60, {60, 34, 98, 50, 116, 64, 117, 77, 104, 81, 60, 78});
  FillVertical(cr, 34, 82, WingTop, WingBottom, true);
  Stroke(cr, 1, Rgb(30, 36, 52));
  // leading-edge highlight and orange tip stripes
  for (int side = -1; side <= 1; side += 2) {
    // Gives u for side 1 and 120 - u for side -1, so 98 becomes 22 and both wings share one set of
    // numbers.
    const auto x = [side](double u) { return 60 + side * (u - 60); };
    cairo_move_to(cr, x(70), 40);
    cairo_line_to(cr, x(98), 51.5);
    cairo_line_to(cr, x(115), 65);
    Stroke(cr, 1.5, Rgb(220, 230, 245, 0.7));
    PolyPath(cr, {x(88), 52, x(96), 56, x(96), 79, x(88), 79});
    SetColor(cr, Accent);
    cairo_fill(cr);
    PolyPath(cr, {x(74), 50, x(84), 53, x(84), 78, x(74), 78});
    SetColor(cr, Rgb(80, 94, 120));
    cairo_fill(cr);
    cairo_move_to(cr, x(66), 64);
    cairo_line_to(cr, x(112), 70);
    Stroke(cr, 0.8, PanelLine);
  }
}

// cx is the pod's centre line. The nose points to y = 0, so the barrel and muzzle sit above the
// body. At cx = 105 the body spans 99.5 to 110.5.
void GunPod(cairo_t* cr, double cx) {
  RoundRectPath(cr, cx - 5.5, 24, 11, 52, 4);
  FillHorizontal(cr, cx - 5.5, cx + 5.5, Rgb(90, 100, 120), Rgb(50, 58, 74), true);
  Stroke(cr, 1, Rgb(25, 30, 42));
  RoundRectPath(cr, cx - 3, 15, 6, 14, 1.5);
  FillHorizontal(cr, cx - 3, cx + 3, Rgb(200, 208, 220), Rgb(70, 78, 92));
  cairo_rectangle(cr, cx - 2.5, 13.5, 5, 2.5);
  SetColor(cr, Rgb(40, 44, 56));
  cairo_fill(cr);
  RadialGlow(cr, cx, 70, 4, WithAlpha(Cyan, 0.9));  // wing-tip running light
}

void Fuselage(cairo_t* cr) {
  // tail fins
  for (int side = -1; side <= 1; side += 2) {
    const auto x = [side](double u) { return 60 + side * (u - 60); };
    // The fins come before the hull so that it covers their inner edges.
    PolyPath(cr, {x(67), 68, x(84), 85, x(85), 95, x(69), 90});
    FillVertical(cr, 68, 95, Rgb(140, 152, 175), Rgb(60, 68, 90), true);
    Stroke(cr, 1, Rgb(30, 36, 52));
  }
  MirrorPath(cr, 60, {60, 3, 64, 10, 68, 22, 71, 38, 72, 60, 71, 78, 67, 90, 60, 94});
  // The gradient runs exactly across the hull at its widest, 48 to 72. Its brightest stop falls at
  // x = 57, left of the axis, which makes the body look round and lit from the left.
  FillLinear(cr, 48, 0, 72, 0, {{0, HullDark}, {0.38, HullLight}, {0.6, Rgb(170, 180, 198)}, {1, Rgb(60, 68, 84)}},
             true);
  Stroke(cr, 1, Rgb(28, 32, 46));
  // spine stripe and panel lines
  cairo_rectangle(cr, 58.5, 46, 3, 30);
  SetColor(cr, Accent);
  cairo_fill(cr);
  for (double y : {44.0, 62.0, 80.0}) {
    cairo_move_to(cr, 50, y);
    cairo_line_to(cr, 70, y);
    Stroke(cr, 0.8, PanelLine);
  }
  // air intakes
  for (double x : {51.0, 66.0}) {
    RoundRectPath(cr, x, 44, 3, 14, 1.5);
    SetColor(cr, Rgb(20, 24, 34));
    cairo_fill(cr);
  }
  // canopy
  EllipsePath(cr, 60, 29, 5.5, 12);
  // The range 17 to 41 is the canopy's own height, 29 plus or minus 12.
  FillLinear(cr, 0, 17, 0, 41, {{0, Rgb(150, 235, 255)}, {0.5, Rgb(30, 110, 170)}, {1, Rgb(10, 30, 60)}}, true);
  Stroke(cr, 1, Rgb(30, 40, 60));
  EllipsePath(cr, 58.3, 24, 1.6, 5);
  SetColor(cr, Rgb(255, 255, 255, 0.75));
  cairo_fill(cr);
  // engine nozzle
  EllipsePath(cr, 60, 90, 6.5, 3.5);
  SetColor(cr, Rgb(20, 22, 30));
  cairo_fill(cr);
  RadialGlow(cr, 60, 91, 6, Rgb(140, 220, 255, 0.9));
}

// Damage painted over the hull only (ATOP keeps the silhouette of every stage identical).
void PlayerDamage(cairo_t* cr, int stage) {
  if (stage <= 0) return;
  // Fourteen spots, exactly what stage 4 uses: the scorch counts for stages 1 to 4 are 3, 6, 11
  // and 14. A higher stage or a larger count needs more entries, or the loop reads past the end.
  static const double spots[][2] = {{84, 62}, {36, 60}, {62, 52}, {100, 72}, {24, 70}, {66, 82}, {54, 36},
                                    {108, 58}, {12, 64}, {76, 44}, {44, 76}, {58, 68}, {92, 76}, {30, 52}};
  // The seed is the same for every stage and the scorches draw first, six numbers each. Scorch i
  // therefore keeps its place and scratch angles from stage to stage, and damage grows instead of
  // jumping about.
  TGameArtLcg rng(77);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  const int scorches = stage * 3 + (stage >= 3 ? 2 : 0);
  for (int i = 0; i < scorches; ++i) {
    const double x = spots[i][0] + rng.Range(-3, 3), y = spots[i][1] + rng.Range(-3, 3), r = rng.Range(6, 10);
    // The burn widens by 12 percent per stage, to 1.48 times r at stage 4.
    RadialGlow(cr, x, y, r * (1 + 0.12 * stage), Rgb(40, 22, 10, 0.75));
    RadialGlow(cr, x, y, r * 0.6, Rgb(10, 8, 6, 0.9));
    for (int k = 0; k < 3; ++k) {  // scratches
      const double a = rng.Range(0, 2 * Pi);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + std::cos(a) * r * 1.3, y + std::sin(a) * r * 1.3);
      Stroke(cr, 0.6, Rgb(10, 8, 6, 0.35));
    }
  }
  if (stage >= 2) {  // hot metal and a glowing hole
    // Gives one hole at stage 2, two at stage 3 and three at stage 4, at the unshifted spots, so
    // each lies within 3 pixels per axis of its scorch centre.
    for (int i = 0; i < stage - 1; ++i) {
      RadialGlow(cr, spots[i][0], spots[i][1], 5, Rgb(255, 120, 30, 0.9));
      RadialGlow(cr, spots[i][0], spots[i][1], 2, Rgb(255, 240, 160, 1));
    }
  }
  if (stage >= 3) {  // smoke smudges streaked backwards
    // Three smudges at stage 3 and five at stage 4, starting from the third spot, so the first two
    // holes stay uncovered by smoke centres.
    for (int i = 0; i < stage * 2 - 3; ++i) {
      const double x = spots[i + 2][0], y = spots[i + 2][1];
      // Each puff sits 4 lower and is 1 larger than the one before, trailing towards the tail.
      for (int k = 0; k < 4; ++k) RadialGlow(cr, x + rng.Range(-2, 2), y + 3 + k * 4, 6 + k, Rgb(48, 46, 50, 0.6));
    }
  }
  if (stage >= 4) {  // burning fuel lines
    // Uses spots 0, 3, 6 and 9 to spread the fires over the ship.
    for (int i = 0; i < 4; ++i) {
      const double x = spots[i * 3][0], y = spots[i * 3][1];
      RadialGlow(cr, x, y, 10, Rgb(255, 90, 20, 0.8));
      RadialGlow(cr, x, y - 1, 5, Rgb(255, 220, 80, 0.95));
    }
  }
  cairo_restore(cr);
}

void DrawPlayer(cairo_t* cr, int stage) {
  Wings(cr);
  GunPod(cr, PodLeft);
  GunPod(cr, PodRight);
  Fuselage(cr);
  // Must come last: the ATOP operator paints where pixels exist, so damage drawn before a part
  // would be covered by it or miss it.
  PlayerDamage(cr, stage);
}

// Overlay pixel (u, v) lies over ship pixel (u - 2, v).
void DrawGuns(cairo_t* cr, int kind) {
  // After this shift the code below can use ship coordinates. The overlay tile is 124 wide against
  // the ship's 120, which leaves 2 extra pixels on either side.
  cairo_translate(cr, 2, 0);
  // Kind 0 upgrades the two pods, kind 1 adds lasers, and any other value draws the plasma cannon.
  if (kind == 0) {
    for (double cx : {PodLeft, PodRight}) {
      RoundRectPath(cr, cx - 4, 22, 8, 20, 2);
      FillHorizontal(cr, cx - 4, cx + 4, Rgb(235, 240, 248), Rgb(80, 88, 104), true);
      Stroke(cr, 1, Rgb(25, 30, 42));
      RoundRectPath(cr, cx - 2.2, 9, 4.4, 16, 1);
      FillHorizontal(cr, cx - 2.2, cx + 2.2, Rgb(250, 250, 255), Rgb(110, 118, 130));
      cairo_rectangle(cr, cx - 3, 9, 6, 2.5);
      SetColor(cr, Rgb(255, 170, 60));
      cairo_fill(cr);
    }
  } else if (kind == 1) {
    for (double cx : {43.0, 79.0}) {  // laser emitters under the shot columns
      const double side = cx < 60 ? -1 : 1;
      // The fourth point pulls the lower edge towards the fuselage, to x = 50 for the left emitter
      // and x = 70 for the right one.
      PolyPath(cr, {cx - 3, 12, cx + 3, 12, cx + 4, 42, 60 + side * 10, 50, cx - 4, 42});
      FillHorizontal(cr, cx - 4, cx + 4, Rgb(200, 210, 225), Rgb(60, 70, 88), true);
      Stroke(cr, 1, Rgb(25, 30, 42));
      RoundRectPath(cr, cx - 2.2, 8, 4.4, 8, 1.5);
      SetColor(cr, Rgb(40, 255, 120));
      cairo_fill(cr);
      RadialGlow(cr, cx, 10, 7, Rgb(80, 255, 140, 0.85));
      RadialGlow(cr, cx, 10, 2.5, Rgb(230, 255, 235, 1));
    }
  } else {
    EllipsePath(cr, 60, 63, 15, 17);  // plasma cannon housing, mid-hull
    FillVertical(cr, 46, 80, Rgb(150, 160, 180), Rgb(50, 56, 72), true);
    Stroke(cr, 1.2, Rgb(25, 30, 42));
    EllipsePath(cr, 60, 62, 10.5, 10.5);
    SetColor(cr, Rgb(15, 20, 40));
    cairo_fill(cr);
    RadialGlow(cr, 60, 62, 10, Rgb(90, 170, 255, 0.95));
    RadialGlow(cr, 60, 62, 5, Rgb(220, 240, 255, 1));
    for (int i = 0; i < 4; ++i) {  // coil ribs
      // The ribs sit on the diagonals, from just outside the round opening to near the edge of the
      // oval housing, hence the different radii and centres of their two ends.
      const double a = Pi / 4 + i * Pi / 2;
      cairo_move_to(cr, 60 + std::cos(a) * 11, 62 + std::sin(a) * 11);
      cairo_line_to(cr, 60 + std::cos(a) * 15, 63 + std::sin(a) * 16);
      Stroke(cr, 2, Rgb(200, 210, 230));
    }
  }
}

// Filled bubble: every interior pixel is non-zero, since the shield replaces the ship's hit shape.
void DrawShield(cairo_t* cr, int frame) {
  // The radii leave 2 pixels free on every side of the 128 by 130 tile.
  const double cx = 64, cy = 65, rx = 62, ry = 63;
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, ry);
  AddStop(p, 0, Rgb(60, 160, 255, 0.16));
  AddStop(p, 0.7, Rgb(70, 180, 255, 0.28));
  AddStop(p, 0.92, Rgb(110, 210, 255, 0.55));
  AddStop(p, 1, Rgb(200, 245, 255, 0.9));
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Squeezes the circle of radius ry to width rx; the translations around it keep the centre in
  // place. The source must be set after the scaling, because Cairo fixes a pattern to the
  // coordinates in force at that moment.
  cairo_scale(cr, rx / ry, 1);
  cairo_translate(cr, -cx, -cy);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, ry, 0, 2 * Pi);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(p);
  // hexagon shimmer: a band of lit cells sweeping round the bubble
  cairo_save(cr);
  EllipsePath(cr, cx, cy, rx, ry);
  cairo_clip(cr);
  // Five frames of 72 degrees make a full turn, so the last frame leads back to the first.
  const double sweep = frame * 2 * Pi / 5;
  const double hs = 9;
  // The grid starts outside the bubble and runs past it, so the clip cuts cells at the rim and
  // leaves no gaps.
  for (int row = -1; row < 17; ++row)
    for (int col = -1; col < 10; ++col) {
      // Odd columns drop by half a row to interlock. Column -1 has a remainder of -1, which is
      // non-zero and so counts as odd too.
      const double hx = col * hs * 1.5, hy = row * hs * 1.732 + (col % 2 ? hs * 0.866 : 0);
      const double a = std::atan2(hy - cy, hx - cx);
      const double d = std::hypot((hx - cx) / rx, (hy - cy) / ry);
      // Is 1 for cells in the sweep direction and 0 opposite. Cubing narrows the band: a cell 90
      // degrees off falls from 0.5 to 0.125. The distance factor then dims cells near the centre
      // to as little as 0.3.
      double lit = 0.5 + 0.5 * std::cos(a - sweep);
      lit = std::pow(lit, 3) * (0.3 + 0.7 * d);
      // With no current point, the first line_to acts as a move_to, so the hexagon does not join
      // an earlier shape.
      cairo_new_sub_path(cr);
      for (int k = 0; k < 6; ++k) cairo_line_to(cr, hx + std::cos(k * Pi / 3) * hs * 0.92, hy + std::sin(k * Pi / 3) * hs * 0.92);
      cairo_close_path(cr);
      Stroke(cr, 1, Rgb(170, 230, 255, 0.12 + 0.5 * lit));
    }
  cairo_restore(cr);
  // rim and highlight
  EllipsePath(cr, cx, cy, rx - 1, ry - 1);
  // Inset by 1 with a width of 2, so the rim's outer edge meets the bubble's edge.
  Stroke(cr, 2, Rgb(190, 240, 255, 0.85));
  cairo_save(cr);
  cairo_translate(cr, cx - 22, cy - 34);
  cairo_rotate(cr, -0.6);
  EllipsePath(cr, 0, 0, 20, 7);
  // The path survives the restore, so the tilted ellipse can be filled afterwards in the normal
  // coordinates.
  cairo_restore(cr);
  SetColor(cr, Rgb(255, 255, 255, 0.28 + 0.08 * std::sin(sweep)));
  cairo_fill(cr);
}

// Teardrop flame hanging from the top centre of a 32-wide tile.
void Flame(cairo_t* cr, double top, double length, double halfWidth, const TRgba& inner, const TRgba& outer) {
  cairo_move_to(cr, 16 - halfWidth, top);
  // Two mirrored curves meet in the tip at (16, top + length), and the third closes the shape with
  // a rounded cap slightly above top.
  cairo_curve_to(cr, 16 - halfWidth, top + length * 0.45, 16 - halfWidth * 0.25, top + length * 0.8, 16, top + length);
  cairo_curve_to(cr, 16 + halfWidth * 0.25, top + length * 0.8, 16 + halfWidth, top + length * 0.45, 16 + halfWidth, top);
  cairo_curve_to(cr, 16 + halfWidth, top - halfWidth * 0.5, 16 - halfWidth, top - halfWidth * 0.5, 16 - halfWidth, top);
  cairo_close_path(cr);
  FillVertical(cr, top, top + length, inner, outer);
}

void DrawTrail(cairo_t* cr, int frame, double height, bool nitro) {
  // Each frame has its own sparks. The nitro offset of 500 exceeds the largest frame step, 15 * 17
  // = 255, so the two trails share no seed.
  TGameArtLcg rng(1000 + frame * 17 + (nitro ? 500 : 0));
  const double phase = frame * 2 * Pi / 16;
  // Whole multiples of the phase let the waves close after 16 frames. The result stays between
  // 0.71 and 1.05.
  const double flicker = 0.88 + 0.08 * std::sin(phase * 3) + 0.06 * std::sin(phase * 5 + 1) + rng.Range(-0.03, 0.03);
  const double len = (height - 6) * flicker;
  const TRgba outer = nitro ? Rgb(120, 80, 255) : Rgb(40, 110, 255);
  RadialGlow(cr, 16, 10, 15, WithAlpha(outer, 0.45));
  // Three nested flames, widest first, so the short white core ends up on top.
  Flame(cr, 4, len, nitro ? 12.5 : 11, WithAlpha(outer, 0.75), WithAlpha(outer, 0));
  Flame(cr, 4, len * 0.75, nitro ? 8 : 7, Rgb(110, 210, 255, 0.95), Rgb(60, 140, 255, 0));
  Flame(cr, 4, len * 0.45, nitro ? 4.5 : 3.5, Rgb(255, 255, 255, 1), Rgb(170, 240, 255, 0));
  // shock diamonds in the long flame, sparks in both
  if (nitro) {
    for (int k = 0; k < 4; ++k) {
      // Diamonds are 22 apart and slide down 2.7 per frame, wrapping after one gap; those near the
      // flame's tip are skipped below.
      const double y = 18 + k * 22 + std::fmod(frame * 2.7, 22.0);
      if (y < len * 0.9) RadialGlow(cr, 16, y, 5 - k * 0.6, Rgb(230, 245, 255, 0.8 - k * 0.15));
    }
  }
  for (int k = 0; k < 5; ++k) {
    const double y = rng.Range(height * 0.3, len);
    // Sparks spread sideways and fade as they fall. len stays below height, so their opacity
    // cannot turn negative.
    const double x = 16 + rng.Range(-5, 5) * (y / height);
    RadialGlow(cr, x, y, 1.8, Rgb(200, 235, 255, 0.8 * (1 - y / height)));
  }
}

void DrawBolt(cairo_t* cr) {
  RadialGlow(cr, 5, 12, 10, Rgb(255, 160, 40, 0.55));
  EllipsePath(cr, 5, 12, 3.6, 10.5);
  // The gradient covers the ellipse's full height, 12 plus or minus 10.5, bright at the front and
  // fainter behind.
  FillVertical(cr, 1.5, 22.5, Rgb(255, 255, 220), Rgb(255, 110, 20, 0.6));
  EllipsePath(cr, 5, 9, 1.6, 6.5);
  SetColor(cr, Rgb(255, 255, 255));
  cairo_fill(cr);
}

void DrawLaser(cairo_t* cr) {
  RoundRectPath(cr, 1, 1, 4, 38, 2);
  FillVertical(cr, 1, 39, Rgb(120, 255, 150, 0.95), Rgb(30, 200, 80, 0.35));
  RoundRectPath(cr, 2.2, 2, 1.6, 34, 0.8);
  FillVertical(cr, 2, 36, Rgb(255, 255, 255), Rgb(200, 255, 210, 0.5));
}

void DrawPlasma(cairo_t* cr, int frame) {
  const double pulse = frame == 0 ? 0.0 : 1.0;
  RadialGlow(cr, 13, 13, 12, Rgb(80, 150, 255, 0.75 + 0.2 * pulse));
  cairo_arc(cr, 13, 13, 7.5 + pulse, 0, 2 * Pi);
  // The inner circle is centred on (11,11) rather than (13,13), so the ball looks lit from the
  // upper left.
  FillRadial(cr, 11, 11, 0.5, 13, 13, 8.5 + pulse,
             {{0, Rgb(255, 255, 255)}, {0.45, Rgb(150, 220, 255)}, {1, Rgb(60, 110, 255, 0.7)}});
  for (int k = 0; k < 3; ++k) {  // crackling arcs, turned between the two frames
    // Three arcs 120 degrees apart; frame 1 turns them by one radian.
    const double a = k * 2 * Pi / 3 + frame * 1.0;
    cairo_arc(cr, 13, 13, 9.5 + pulse, a, a + 0.9);
    Stroke(cr, 1.2, Rgb(200, 240, 255, 0.8));
  }
}

void DrawMuzzleFlash(cairo_t* cr, int frame) {
  static const double size[] = {0.55, 1.0, 0.8, 0.55};
  static const double alpha[] = {1.0, 0.95, 0.6, 0.25};
  // frame indexes both four-entry tables, so it must be 0 to 3. The flash is largest in frame 1,
  // while its opacity falls throughout.
  const double s = size[frame], a = alpha[frame];
  RadialGlow(cr, 12, 12, 11 * s, Rgb(255, 170, 60, a * 0.8));
  if (frame < 3) {
    for (int k = 0; k < 8; ++k) {  // star rays, longest along the barrel
      const double ang = k * Pi / 4;
      // k = 2 and 6 are vertical and get 10.5, the diagonals 6 and the horizontals 8, all scaled
      // by the frame's size.
      const double len = (k % 4 == 2 ? 10.5 : (k % 2 ? 6 : 8)) * s;
      cairo_move_to(cr, 12 + std::cos(ang + Pi / 2) * 1.6, 12 + std::sin(ang + Pi / 2) * 1.6);
      cairo_line_to(cr, 12 + std::cos(ang) * len, 12 + std::sin(ang) * len);
      cairo_line_to(cr, 12 - std::cos(ang + Pi / 2) * 1.6, 12 - std::sin(ang + Pi / 2) * 1.6);
      cairo_close_path(cr);
      SetColor(cr, Rgb(255, 230, 140, a));
      cairo_fill(cr);
    }
    RadialGlow(cr, 12, 12, 5 * s, Rgb(255, 255, 240, a));
  } else {
    // The last frame has no star, just a faint grey puff.
    RadialGlow(cr, 12, 11, 7, Rgb(150, 140, 130, 0.35));
  }
}

void DrawHealthFill(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 103, 12);
  FillLinear(cr, 0, 0, 103, 0, {{0, Rgb(200, 20, 20)}, {0.45, Rgb(250, 190, 30)}, {1, Rgb(60, 230, 70)}});
  // The first fill consumed the rectangle, so the shading needs its own.
  cairo_rectangle(cr, 0, 0, 103, 12);  // glassy tube shading
  FillLinear(cr, 0, 0, 0, 12,
             {{0, Rgb(255, 255, 255, 0.55)},
              {0.4, Rgb(255, 255, 255, 0.08)},
              {0.6, Rgb(0, 0, 0, 0.05)},
              {1, Rgb(0, 0, 0, 0.45)}});
  // Twelve dividers, from x = 8 to x = 96.
  for (int x = 8; x < 103; x += 8) {  // cell dividers
    cairo_rectangle(cr, x, 0, 1, 12);
    SetColor(cr, Rgb(0, 0, 0, 0.25));
    cairo_fill(cr);
  }
}

// Only the one-pixel ring: the bar shows through the hollow interior.
void DrawHealthFrame(cairo_t* cr) {
  // A 1-wide stroke on half-pixel coordinates fills exactly the outer ring of the 105 by 14 tile,
  // leaving a hole of 103 by 12, the size of the health fill.
  cairo_rectangle(cr, 0.5, 0.5, 104, 13);
  Stroke(cr, 1, Rgb(205, 215, 232));
  for (double x : {0.0, 104.0})
    for (double y : {0.0, 13.0}) {
      cairo_rectangle(cr, x, y, 1, 1);
      SetColor(cr, Rgb(255, 255, 255));
      cairo_fill(cr);
    }
}

}  // namespace

void AddPlayerImages(std::vector<TArtImage>& out) {
  out.push_back(DrawSheet("player", 120, 100, 5, 5, DrawPlayer));
  out.push_back(DrawSheet("playerguns", 124, 100, 3, 3, DrawGuns));
  out.push_back(DrawSheet("shield", 128, 130, 5, 5, DrawShield));
  // The height passed to DrawTrail must equal the tile height, since flame length and spark range
  // derive from it.
  out.push_back(DrawSheet("shleif", 32, 64, 16, 16, [](cairo_t* cr, int i) { DrawTrail(cr, i, 64, false); }));
  out.push_back(DrawSheet("shleifnitro", 32, 120, 16, 16, [](cairo_t* cr, int i) { DrawTrail(cr, i, 120, true); }));
  out.push_back(DrawSingle("playerpula", 10, 24, DrawBolt));
  out.push_back(DrawSingle("playerpula2", 6, 40, DrawLaser));
  out.push_back(DrawSheet("playerpula3", 26, 26, 2, 2, DrawPlasma));
  out.push_back(DrawSheet("shootfire", 24, 24, 4, 4, DrawMuzzleFlash));
  // Both health images paint right up to the tile edge, and the frame is nothing but the outermost
  // ring, so they pass TRim::Keep.
  out.push_back(DrawSingle("blood", 103, 12, DrawHealthFill, TRim::Keep));
  out.push_back(DrawSingle("bloodback", 105, 14, DrawHealthFrame, TRim::Keep));
}

}  // namespace assets::artgame
