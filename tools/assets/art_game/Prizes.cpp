// Pickups: an icon in a glowing bubble whose light turns once per cycle, and spinning coins.
#include <algorithm>
#include <cmath>

#include "art_game/Parts.h"
#include "kit/Kit.h"

namespace assets::artgame {

using namespace kit;

namespace {

// Draws animated pickups with cairo, tile by tile, and appends six finished sheets to the caller's
// vector. Each icon starts with Bubble, adds its own emblem and ends with Gloss on top, while Coin
// draws its own glow, rim and face in the colours of a TMetal. Nothing is kept between frames: the
// pose follows from the frame number alone. C is half the 48-pixel tile that AddPrizeImages asks
// for.
constexpr double C = 24;  // tile centre

// Bubble behind the icon: tinted glass, a rim and a glint that travels round once per cycle.
void Bubble(cairo_t* cr, int frame, int frames, const TRgba& tint) {
  const double phase = frame * 2 * Pi / frames;
  RadialGlow(cr, C, C, 22.5, WithAlpha(tint, 0.45 + 0.15 * std::sin(phase)));
  cairo_arc(cr, C, C, 19, 0, 2 * Pi);
  FillRadial(cr, C - 6, C - 7, 1, C, C, 19,
             {{0, WithAlpha(Mix(tint, Rgb(255, 255, 255), 0.6), 0.55)},
              {0.7, WithAlpha(Shade(tint, 0.5), 0.55)},
              {1, WithAlpha(Shade(tint, 0.3), 0.8)}});
  cairo_arc(cr, C, C, 19, 0, 2 * Pi);
  Stroke(cr, 1.5, WithAlpha(Mix(tint, Rgb(255, 255, 255), 0.5), 0.9));
  // The arc spans 1.1 radians, so the glow below sits at its middle, phase + 0.55; change both
  // together.
  cairo_arc(cr, C, C, 19, phase, phase + 1.1);  // travelling glint on the rim
  Stroke(cr, 2.2, Rgb(255, 255, 255, 0.9));
  RadialGlow(cr, C + std::cos(phase + 0.55) * 19, C + std::sin(phase + 0.55) * 19, 4, Rgb(255, 255, 255, 0.8));
}

void Gloss(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, C - 6, C - 11);
  cairo_rotate(cr, -0.5);
  // Cairo fixes path points as they are added, so the ellipse stays tilted after the restore drops
  // the transform.
  EllipsePath(cr, 0, 0, 8, 3.5);
  cairo_restore(cr);
  SetColor(cr, Rgb(255, 255, 255, 0.45));
  cairo_fill(cr);
}

void ShieldPrize(cairo_t* cr, int frame) {
  const TRgba tint = Rgb(60, 180, 255);
  Bubble(cr, frame, 9, tint);
  // heater shield crest
  cairo_move_to(cr, C, 10);
  cairo_curve_to(cr, C + 6, 13, C + 10, 13, C + 12, 12);
  cairo_curve_to(cr, C + 12, 25, C + 8, 33, C, 38);
  cairo_curve_to(cr, C - 8, 33, C - 12, 25, C - 12, 12);
  cairo_curve_to(cr, C - 10, 13, C - 6, 13, C, 10);
  cairo_close_path(cr);
  FillHorizontal(cr, C - 12, C + 12, Rgb(235, 245, 255), Rgb(120, 150, 190), true);
  Stroke(cr, 1.2, Rgb(20, 40, 80));
  cairo_move_to(cr, C, 14);
  cairo_curve_to(cr, C + 4, 16, C + 7, 16, C + 8.5, 15.5);
  cairo_curve_to(cr, C + 8.5, 25, C + 5, 31, C, 34);
  cairo_curve_to(cr, C - 5, 31, C - 8.5, 25, C - 8.5, 15.5);
  cairo_curve_to(cr, C - 7, 16, C - 4, 16, C, 14);
  cairo_close_path(cr);
  FillVertical(cr, 14, 34, Rgb(90, 220, 255), Rgb(20, 90, 200));
  // The radius swings between 3.5 and 6.5 on the same sine as Bubble's glow, so both pulse
  // together.
  RadialGlow(cr, C, 23, 5 + std::sin(frame * 2 * Pi / 9) * 1.5, Rgb(220, 250, 255, 0.9));
  Gloss(cr);
}

// s scales the outline about the tile centre but not the stroke width. The tip is at C + 11 * s: y
// 35 at rest, about 36.3 at the strongest beat.
void HeartPath(cairo_t* cr, double s) {
  cairo_move_to(cr, C, C + 11 * s);
  cairo_curve_to(cr, C - 14 * s, C + 1 * s, C - 12 * s, C - 11 * s, C - 5.5 * s, C - 10 * s);
  cairo_curve_to(cr, C - 2.5 * s, C - 9.5 * s, C - 0.5 * s, C - 7 * s, C, C - 5 * s);
  cairo_curve_to(cr, C + 0.5 * s, C - 7 * s, C + 2.5 * s, C - 9.5 * s, C + 5.5 * s, C - 10 * s);
  cairo_curve_to(cr, C + 12 * s, C - 11 * s, C + 14 * s, C + 1 * s, C, C + 11 * s);
  cairo_close_path(cr);
}

void HeartPrize(cairo_t* cr, int frame) {
  Bubble(cr, frame, 9, Rgb(255, 80, 110));
  // double beat per cycle
  const double beat = std::max(0.0, std::sin(frame * 2 * Pi / 9 * 2)) * 0.12;
  // With the negative half-waves cut off, the heart rests at 1.0 in frames 0, 3, 4, 7 and 8; frame
  // 1 gives sin(80 degrees) * 0.12, so s is about 1.118.
  const double s = 1.0 + beat;
  // There is no save here, so the opposite shift before Gloss must stay, or the highlight would
  // sit one pixel low.
  cairo_translate(cr, 0, 1);
  HeartPath(cr, s);
  FillRadial(cr, C - 4, C - 6, 1, C, C, 14 * s,
             {{0, Rgb(255, 190, 200)}, {0.5, Rgb(240, 30, 60)}, {1, Rgb(130, 0, 20)}}, true);
  Stroke(cr, 1.2, Rgb(70, 0, 10));
  // white cross: repair
  cairo_rectangle(cr, C - 1.6, C - 5, 3.2, 10);
  // Both bars share one path and one fill, so their overlap is not painted twice at 0.95 alpha.
  cairo_rectangle(cr, C - 5, C - 1.6, 10, 3.2);
  SetColor(cr, Rgb(255, 255, 255, 0.95));
  cairo_fill(cr);
  cairo_translate(cr, 0, -1);
  Gloss(cr);
}

void LifePrize(cairo_t* cr, int frame) {
  Bubble(cr, frame, 9, Rgb(110, 230, 90));
  // the player's fighter in miniature
  const double bob = std::sin(frame * 2 * Pi / 9) * 1.2;
  cairo_save(cr);
  cairo_translate(cr, C, 19 + bob);
  cairo_scale(cr, 0.23, 0.23);
  // Puts the drawing's point (60, 50) on the bobbing origin; at 0.23 the 91-unit hull comes out
  // about 21 pixels tall.
  cairo_translate(cr, -60, -50);
  MirrorPath(cr, 60, {60, 3, 68, 22, 71, 38, 98, 50, 116, 64, 117, 77, 104, 81, 84, 80, 85, 95, 70, 90, 60, 94});
  FillHorizontal(cr, 0, 120, Rgb(200, 210, 230), Rgb(90, 100, 120), true);
  Stroke(cr, 4, Rgb(20, 30, 50));
  EllipsePath(cr, 60, 29, 6, 13);
  SetColor(cr, Rgb(40, 150, 220));
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 10);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "1UP", &e);
  cairo_move_to(cr, C - e.x_advance / 2, 39);
  cairo_text_path(cr, "1UP");
  // The outline keeps the path, and the fill then covers its inner half, leaving about 1.2 pixels
  // of dark edge.
  Stroke(cr, 2.4, Rgb(10, 50, 10), true);
  SetColor(cr, Rgb(255, 255, 170));
  cairo_fill(cr);
  Gloss(cr);
}

struct TMetal {
  TRgba Light, Mid, Dark;
};

// A coin spinning about its vertical axis: one half turn per cycle, so both faces look alike.
void Coin(cairo_t* cr, int frame, const TMetal& m) {
  // Frame 7 would be half a turn, with face 1 and edge 0 as in frame 0, so seven tiles loop
  // without a jump.
  const double a = frame * Pi / 7;
  const double face = std::abs(std::cos(a));
  const double rx = std::max(2.5, 17 * face), ry = 17;
  const double edge = 3.5 * std::sin(a);  // rim thickness seen side-on
  RadialGlow(cr, C, C, 23, WithAlpha(m.Mid, 0.35));
  EllipsePath(cr, C + edge * 0.5, C, rx, ry);  // rim
  SetColor(cr, m.Dark);
  cairo_fill(cr);
  // Bridges rim and face to give the coin a solid side. In frame 3 edge is about 3.4, so the
  // ellipses are centred near x 25.7 and 22.3.
  cairo_rectangle(cr, C - edge * 0.5 - 0.01, C - ry, std::abs(edge), 2 * ry);
  SetColor(cr, m.Dark);
  cairo_fill(cr);
  EllipsePath(cr, C - edge * 0.5, C, rx, ry);  // face
  FillLinear(cr, C - rx, C - ry, C + rx, C + ry, {{0, m.Light}, {0.5, m.Mid}, {1, m.Dark}});
  cairo_save(cr);  // star emblem, squeezed with the face
  cairo_translate(cr, C - edge * 0.5, C);
  // The floor keeps the x scale away from zero, which cairo rejects as an invalid matrix. Strokes
  // made before the restore are squeezed too.
  cairo_scale(cr, std::max(0.15, face), 1);
  EllipsePath(cr, 0, 0, 13, 13);
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, WithAlpha(m.Dark, 0.8));
  cairo_stroke(cr);
  cairo_new_sub_path(cr);
  for (int k = 0; k < 10; ++k) {
    const double r = k % 2 ? 4 : 9, t = -Pi / 2 + k * Pi / 5;
    cairo_line_to(cr, std::cos(t) * r, std::sin(t) * r);
  }
  cairo_close_path(cr);
  SetColor(cr, WithAlpha(m.Light, 0.95));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  SetColor(cr, WithAlpha(m.Dark, 0.9));
  cairo_stroke(cr);
  cairo_restore(cr);
  if (frame == 0 || frame == 4) {  // glint
    const double gx = frame == 0 ? C + 8 : C - 4, gy = frame == 0 ? C - 10 : C + 8;
    RadialGlow(cr, gx, gy, 6, Rgb(255, 255, 255, 0.95));
    for (int k = 0; k < 4; ++k) {
      const double t = k * Pi / 2;
      cairo_move_to(cr, gx, gy);
      cairo_line_to(cr, gx + std::cos(t) * 8, gy + std::sin(t) * 8);
    }
    Stroke(cr, 1, Rgb(255, 255, 255, 0.9));
  }
}

const TMetal Bronze = {Rgb(255, 200, 150), Rgb(205, 127, 60), Rgb(110, 60, 25)};
const TMetal Silver = {Rgb(255, 255, 255), Rgb(190, 198, 212), Rgb(90, 96, 112)};
const TMetal Gold = {Rgb(255, 250, 190), Rgb(250, 195, 40), Rgb(150, 95, 10)};

}  // namespace

// The 9 and 7 passed here must agree with the 9 in the icon functions and the 7 in Coin, or the
// animation would jump at its seam.
void AddPrizeImages(std::vector<TArtImage>& out) {
  out.push_back(DrawSheet("prizshield", 48, 48, 9, 9, ShieldPrize));
  out.push_back(DrawSheet("heart", 48, 48, 9, 9, HeartPrize));
  out.push_back(DrawSheet("prizlife", 48, 48, 9, 9, LifePrize));
  out.push_back(DrawSheet("money1", 48, 48, 7, 7, [](cairo_t* cr, int i) { Coin(cr, i, Bronze); }));
  out.push_back(DrawSheet("money2", 48, 48, 7, 7, [](cairo_t* cr, int i) { Coin(cr, i, Silver); }));
  out.push_back(DrawSheet("money3", 48, 48, 7, 7, [](cairo_t* cr, int i) { Coin(cr, i, Gold); }));
}

}  // namespace assets::artgame
