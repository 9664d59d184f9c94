/*
 * Draws animated prize sprites on 48 x 48 tiles. DrawPrize sends Money to a spinning coin and the
 * other kinds to a round glass token that carries a symbol in the kind's colour. Both derive their
 * motion from frame / frameCount alone, so frames can be drawn in any order and frameCount must
 * not be zero. Layers are painted back to front, so the order of the drawing steps decides what
 * covers what.
 */
#include "art_menu/Prizes.h"

#include <cmath>

#include "art_menu/Ui.h"
#include "kit/Kit.h"

namespace assets::artmenu {

using namespace kit;

namespace {

// Half of the 48 pixel tile used in PrizeImage. The symbols also contain plain coordinates chosen
// for this centre, so the tile size cannot change through this constant alone.
constexpr double kC = 24.0;  // tile centre

TRgba KindColor(TPrizeKind kind) {
  switch (kind) {
    case TPrizeKind::DoubleGun: return Rgb(0xffa030);
    case TPrizeKind::Plasma: return Rgb(0x50ff80);
    case TPrizeKind::TwinLaser: return Rgb(0xff4070);
    case TPrizeKind::Shield: return Rgb(0x40b8ff);
    case TPrizeKind::Repair: return Rgb(0xff3838);
    case TPrizeKind::ExtraLife: return Rgb(0xc080ff);
    case TPrizeKind::Money: return Rgb(0xffd040);
  }
  // Reached only by a value outside the cases above, which is then drawn in white.
  return Rgb(0xffffff);
}

// A cartridge with a pointed ogive tip.
void BulletShape(cairo_t* cr, double x, double top, double w, double h) {
  cairo_move_to(cr, x - w / 2, top + h);
  // The straight sides begin 1.8 widths below the tip, so h has to be larger than that: at w = 7
  // the tip takes 12.6 of the 27 pixels.
  cairo_line_to(cr, x - w / 2, top + w * 1.8);
  cairo_curve_to(cr, x - w / 2, top + w * 0.8, x - w * 0.15, top + w * 0.3, x, top);
  cairo_curve_to(cr, x + w * 0.15, top + w * 0.3, x + w / 2, top + w * 0.8, x + w / 2, top + w * 1.8);
  cairo_line_to(cr, x + w / 2, top + h);
  cairo_close_path(cr);
}

// Traces the right half down to the bottom point and the mirrored left half back up. w is the full
// width, with the shoulders 12% of h below the top.
void ShieldShape(cairo_t* cr, double cx, double top, double w, double h) {
  cairo_move_to(cr, cx, top);
  cairo_curve_to(cr, cx + w * 0.3, top + h * 0.1, cx + w * 0.45, top + h * 0.08, cx + w / 2, top + h * 0.12);
  cairo_curve_to(cr, cx + w / 2, top + h * 0.6, cx + w * 0.25, top + h * 0.85, cx, top + h);
  cairo_curve_to(cr, cx - w * 0.25, top + h * 0.85, cx - w / 2, top + h * 0.6, cx - w / 2, top + h * 0.12);
  cairo_curve_to(cr, cx - w * 0.45, top + h * 0.08, cx - w * 0.3, top + h * 0.1, cx, top);
  cairo_close_path(cr);
}

// s is a scale, not a half width: the bottom point lies 0.95 s below cy and the notch 0.35 s above
// it. The two curves mirror each other around cx.
void HeartShape(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx, cy + s * 0.95);
  cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.1, cx - s * 0.9, cy - s * 1.0, cx, cy - s * 0.35);
  cairo_curve_to(cr, cx + s * 0.9, cy - s * 1.0, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.95);
  cairo_close_path(cr);
}

// Runs clockwise from the nose, with the left side mirroring the right. The hull reaches from s
// above cy to 0.85 s below it, which at s = 11 and cy = 21 is y 10 to 30.35.
void ShipShape(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx, cy - s);
  cairo_line_to(cr, cx + s * 0.25, cy - s * 0.2);
  cairo_line_to(cr, cx + s * 0.95, cy + s * 0.45);
  cairo_line_to(cr, cx + s * 0.9, cy + s * 0.75);
  cairo_line_to(cr, cx + s * 0.25, cy + s * 0.55);
  cairo_line_to(cr, cx + s * 0.2, cy + s * 0.85);
  cairo_line_to(cr, cx - s * 0.2, cy + s * 0.85);
  cairo_line_to(cr, cx - s * 0.25, cy + s * 0.55);
  cairo_line_to(cr, cx - s * 0.9, cy + s * 0.75);
  cairo_line_to(cr, cx - s * 0.95, cy + s * 0.45);
  cairo_line_to(cr, cx - s * 0.25, cy - s * 0.2);
  cairo_close_path(cr);
}

// The symbol inside the token; pulse in 0..1.
void DrawSymbol(cairo_t* cr, TPrizeKind kind, double pulse) {
  const TRgba c = KindColor(kind);
  const TRgba hot = Mix(c, Rgb(0xffffff), 0.55);
  switch (kind) {
    case TPrizeKind::DoubleGun:
      for (int i = 0; i < 2; ++i) {
        // Places the two cartridges at x = 18 and 30, evenly around the centre.
        const double x = kC - 6 + i * 12;
        BulletShape(cr, x, 10, 7, 27);
        // The stroke below reuses this outline, so the path has to outlive the fill. The shield
        // passes the same final true for the same reason.
        FillLinear(cr, x - 3.5, 0, x + 3.5, 0,
                   {{0, Mix(c, Rgb(0x000000), 0.2)}, {0.35, Rgb(0xfff4d0)}, {1, Mix(c, Rgb(0x000000), 0.45)}}, true);
        cairo_set_line_width(cr, 1);
        SetColor(cr, Rgb(0x2a1400), 0.9);
        cairo_stroke(cr);
        cairo_rectangle(cr, x - 3.5, 24, 7, 1.5);
        SetColor(cr, Rgb(0x5a3008), 1.0);
        cairo_fill(cr);
      }
      break;
    case TPrizeKind::Plasma: {
      // The ball swells from 8.5 to 10 pixels with the pulse. Its glow uses the same radius and is
      // painted first, so it shows only around the edge.
      const double r = 8.5 + pulse * 1.5;
      ShapeGlow(cr, 5, c, 1.0, [&](cairo_t* g) {
        cairo_arc(g, kC, kC, r, 0, 2 * M_PI);
        cairo_fill(g);
      });
      cairo_arc(cr, kC, kC, r, 0, 2 * M_PI);
      FillRadial(cr, kC - 2, kC - 2, 0, kC, kC, r, {{0, Rgb(0xffffff)}, {0.4, hot}, {1, c, 0.9}});
      break;
    }
    case TPrizeKind::TwinLaser:
      for (int i = 0; i < 2; ++i) {
        const double x = kC - 5 + i * 10;
        // Each beam is built from wide to narrow: glow, a 3 pixel body, then a 1.2 pixel white
        // core. Reversing the order would bury the core.
        ShapeGlow(cr, 4, c, 1.0, [&](cairo_t* g) {
          cairo_rectangle(g, x - 2, 11, 4, 26);
          cairo_fill(g);
        });
        cairo_rectangle(cr, x - 1.5, 11, 3, 26);
        SetColor(cr, hot, 1.0);
        cairo_fill(cr);
        cairo_rectangle(cr, x - 0.6, 12, 1.2, 24);
        SetColor(cr, Rgb(0xffffff), 1.0);
        cairo_fill(cr);
      }
      break;
    case TPrizeKind::Shield: {
      ShieldShape(cr, kC, 12, 22, 25);
      FillLinear(cr, 0, 12, 0, 37, {{0, hot}, {1, Mix(c, Rgb(0x000000), 0.35)}}, true);
      cairo_set_line_width(cr, 1.2);
      SetColor(cr, Rgb(0xffffff), 0.9);
      cairo_stroke(cr);
      ShieldShape(cr, kC, 16.5, 13, 15);
      // Only this inner plate pulses, its opacity moving between 0.25 and 0.55.
      SetColor(cr, Rgb(0xffffff), 0.25 + pulse * 0.3);
      cairo_fill(cr);
      break;
    }
    case TPrizeKind::Repair: {
      HeartShape(cr, kC, kC + 0.5, 11);
      FillRadial(cr, kC - 4, kC - 5, 0, kC, kC, 14, {{0, Rgb(0xffc0c0)}, {0.5, c}, {1, Rgb(0x901020)}});
      // Both bars go into one path and are filled once, so the centre of the cross is not painted
      // twice at 0.95 opacity.
      cairo_rectangle(cr, kC - 1.8, kC - 5.5, 3.6, 11);
      cairo_rectangle(cr, kC - 5.5, kC - 1.8, 11, 3.6);
      SetColor(cr, Rgb(0xffffff), 0.95);
      cairo_fill(cr);
      break;
    }
    case TPrizeKind::ExtraLife: {
      // Sits 3 pixels above centre to leave room for the text, whose baseline is at 39.5.
      ShipShape(cr, kC, kC - 3, 11);
      FillLinear(cr, 0, kC - 14, 0, kC + 8, {{0, Rgb(0xffffff)}, {1, Mix(c, Rgb(0xffffff), 0.2)}});
      UseFont(cr, TFace::Label, 9);
      ShowTextCentered(cr, "1UP", kC, kC + 15.5, Rgb(0xffffff));
      break;
    }
    // Nothing to draw, because DrawPrize routes this kind to DrawCoin.
    case TPrizeKind::Money: break;
  }
}

void DrawToken(cairo_t* cr, TPrizeKind kind, int frame, int frameCount) {
  const TRgba c = KindColor(kind);
  const double phase = double(frame) / frameCount;
  // The pulse is 1 at frame 0 and 0 halfway through, so with 8 frames the halo is faintest at
  // frame 4 and the loop closes smoothly.
  const double pulse = 0.5 + 0.5 * std::cos(phase * 2 * M_PI);
  const double r = 18.5;
  // Halo.
  cairo_arc(cr, kC, kC, 23, 0, 2 * M_PI);
  // Radius 23 around centre 24 ends at 1 and 47, clear of the outermost pixels.
  FillRadial(cr, kC, kC, r - 2, kC, kC, 23, {{0, c, 0.35 + 0.35 * pulse}, {1, c, 0}});
  // Glass body.
  cairo_arc(cr, kC, kC, r, 0, 2 * M_PI);
  FillRadial(cr, kC - 5, kC - 6, 1, kC, kC, r, {{0, Mix(c, Rgb(0x0a1628), 0.55)}, {1, Rgb(0x050a16)}});
  // Metal rim with three bright marks turning a third of a circle per cycle.
  cairo_arc(cr, kC, kC, r - 1, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2.5);
  SetColor(cr, Mix(c, Rgb(0x303a48), 0.45), 1.0);
  cairo_stroke(cr);
  // Three equal marks look the same after a third of a turn, so this short rotation already loops.
  // With 8 frames each step is 15 degrees.
  const double turn = phase * 2 * M_PI / 3;
  cairo_set_line_width(cr, 2.5);
  for (int k = 0; k < 3; ++k) {
    const double a = turn + k * 2 * M_PI / 3;
    cairo_arc(cr, kC, kC, r - 1, a, a + 0.7);
    SetColor(cr, Mix(c, Rgb(0xffffff), 0.5), 1.0);
    cairo_stroke(cr);
  }
  DrawSymbol(cr, kind, pulse);
  // Glass highlight.
  cairo_pattern_t* gloss = cairo_pattern_create_linear(0, kC - r, 0, kC);
  AddStop(gloss, 0, Rgb(0xffffff), 0.35);
  AddStop(gloss, 1, Rgb(0xffffff), 0);
  cairo_save(cr);
  // The rim's inner edge is at 17.5 - 1.25 = 16.25, so a clip of radius 16 keeps the gloss off the
  // metal.
  cairo_arc(cr, kC, kC, r - 2.5, 0, 2 * M_PI);
  cairo_clip(cr);
  // The squeeze applies only while the ellipse is built. Cairo's restore leaves the path alone, so
  // the shape stays 13.5 wide and 6.75 high from its centre while the gradient is read in plain
  // tile coordinates.
  cairo_save(cr);
  cairo_translate(cr, kC, kC - 8);
  cairo_scale(cr, 1, 0.5);
  cairo_arc(cr, 0, 0, r - 5, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(gloss);
}

// A gold coin seen edge-on as it spins.
void DrawCoin(cairo_t* cr, int frame, int frameCount) {
  const double angle = double(frame) / frameCount * M_PI;  // half turn per cycle: the coin looks the same from behind
  // The lower limit keeps a sliver of coin visible when edge-on. It also prevents a zero scale,
  // which Cairo cannot invert, and a division by zero in the edge band.
  const double squash = std::max(0.14, std::fabs(std::cos(angle)));
  const double r = 17.0;
  const TRgba gold = Rgb(0xffc830);
  cairo_arc(cr, kC, kC, 23, 0, 2 * M_PI);
  FillRadial(cr, kC, kC, 10, kC, kC, 23, {{0, gold, 0.45}, {1, gold, 0}});
  // Thickness is 0 when the coin faces the viewer and 3 pixels when edge-on.
  const double thick = 3.0 * std::sin(angle);
  cairo_save(cr);
  cairo_translate(cr, kC, kC);
  cairo_scale(cr, squash, 1);
  // Edge band.
  for (double t = thick; std::fabs(t) > 0.01; t -= (thick > 0 ? 0.5 : -0.5)) {
    // Dividing by squash cancels the horizontal scale, so t is a real pixel offset. Discs run from
    // the farthest inward, and the face then covers their middle.
    cairo_arc(cr, t / squash, 0, r, 0, 2 * M_PI);
    SetColor(cr, Rgb(0x9a6a10), 1.0);
    cairo_fill(cr);
    // Stops before t crosses zero. From 0.3 the next step would be -0.2, and t would then keep
    // growing away from zero without ending the loop.
    if (std::fabs(t) < 0.5) break;
  }
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  FillLinear(cr, -r, -r, r, r, {{0, Rgb(0xfff2b0)}, {0.45, gold}, {1, Rgb(0xb07810)}});
  cairo_arc(cr, 0, 0, r - 3, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, Rgb(0x9a6a10), 0.9);
  cairo_stroke(cr);
  UseFont(cr, TFace::Title, 21);
  // The dark sign, half a unit right and one down, acts as a shadow under the light one. Both are
  // drawn inside the squashed transform, so they narrow with the coin.
  ShowTextCentered(cr, "$", 0.5, 8.5, Rgb(0x8a5a08));
  ShowTextCentered(cr, "$", 0, 7.5, Rgb(0xfff4c0));
  cairo_restore(cr);
  // Glint that travels across the face.
  const double gx = kC - 10 + 20 * (double(frame) / frameCount);
  // Drawn after the restore, so the glint stays round while the coin narrows.
  RadialSpot(cr, gx, kC - 8, 4.5, Rgb(0xffffff), 0.85);
}

}  // namespace

void DrawPrize(cairo_t* cr, TPrizeKind kind, int frame, int frameCount) {
  if (kind == TPrizeKind::Money) DrawCoin(cr, frame, frameCount);
  else DrawToken(cr, kind, frame, frameCount);
}

// The sheet's tile index serves as the animation frame. frameCount also sets the phase step, so a
// higher count gives finer steps of the same motion, not a longer one.
TArtImage PrizeImage(const char* name, TPrizeKind kind, int frameCount) {
  return DrawSheet(name, 48, 48, frameCount, frameCount, [&](cairo_t* cr, int i) { DrawPrize(cr, kind, i, frameCount); });
}

}  // namespace assets::artmenu
