/*
 * Draws the menu's widgets as stacked cairo layers, generally a glow or shadow first, then the
 * body, surface detail, border and text. Larger pieces reuse smaller ones: ButtonImage puts two
 * states of DrawButton in a sheet, DrawToggle sits its lamp in DrawLampSocket, and DrawPanel calls
 * DrawDivider and DrawHeadline. Nothing is stored between calls, but font, colour and line width
 * stay changed on cr, so a caller must set its own before drawing on. Glowing text selects its
 * font on the glow's context as well as on cr.
 */
#include "art_menu/Ui.h"

#include <cmath>

namespace assets::artmenu {

using namespace kit;

using namespace palette;

void DrawButton(cairo_t* cr, int w, int h, const std::string& label, TButtonState state, TRgba accent,
                double fontSize) {
  const bool hover = state == TButtonState::Hover;
  // The plate is inset by 3.5 on each side to leave room for the glow or shadow inside the w x h
  // tile. The corner cut grows with the height: 48 gives 15.36.
  const double m = 3.5, cut = h * 0.32;
  const double x = m, y = m, bw = w - 2 * m, bh = h - 2 * m;
  if (hover) {
    ShapeGlow(cr, 6, accent, 0.9, [&](cairo_t* g) {
      ChamferPath(g, x, y, bw, bh, cut);
      cairo_fill(g);
    });
  } else {
    ShapeGlow(cr, 4, Rgb(0x000000), 0.8, [&](cairo_t* g) {
      ChamferPath(g, x, y + 1, bw, bh, cut);
      cairo_fill(g);
    });
  }
  // Body.
  cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + bh);
  if (hover) {
    // The two close stops at 0.48 and 0.52 make a nearly hard step across the middle, which reads
    // as a glossy reflection.
    AddStop(body, 0, Rgb(0x3f7fb8));
    AddStop(body, 0.48, Rgb(0x22508a));
    AddStop(body, 0.52, Rgb(0x1a4078));
    AddStop(body, 1, Rgb(0x123060));
  } else {
    AddStop(body, 0, Rgb(0x23446c));
    AddStop(body, 0.48, Rgb(0x15304f));
    AddStop(body, 0.52, Rgb(0x0f2540));
    AddStop(body, 1, Rgb(0x0b1b31));
  }
  ChamferPath(cr, x, y, bw, bh, cut);
  cairo_set_source(cr, body);
  // The plate's path is kept because the clip further down uses it. cairo_save does not store the
  // path, so it is still there after the save.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  // Scan lines give the plate a display-panel texture.
  cairo_save(cr);
  cairo_clip(cr);
  for (double yy = y + 2; yy < y + bh; yy += 3) {
    cairo_rectangle(cr, x, yy, bw, 1);
  }
  SetColor(cr, Rgb(0xffffff), hover ? 0.045 : 0.03);
  cairo_fill(cr);
  // Accent bar on the left.
  cairo_move_to(cr, x, y + cut + 2);
  // The top of the bar rises 7 over a width of 7, parallel to a 45 degree slope; the clip trims
  // whatever crosses the plate's edge.
  cairo_line_to(cr, x + 7, y + cut - 5);
  cairo_line_to(cr, x + 7, y + bh - 4);
  cairo_line_to(cr, x, y + bh - 4);
  cairo_close_path(cr);
  SetColor(cr, hover ? accent : Mix(accent, CyanDim, 0.5), hover ? 1.0 : 0.7);
  cairo_fill(cr);
  // Top sheen.
  cairo_rectangle(cr, x, y, bw, bh * 0.5);
  FillLinear(cr, 0, y, 0, y + bh * 0.5, {{0, Rgb(0xffffff), hover ? 0.22 : 0.12}, {1, Rgb(0xffffff), 0}});
  // Ends the clip before the border is stroked, so that its antialiased edge is not trimmed.
  cairo_restore(cr);
  // Border.
  ChamferPath(cr, x + 0.75, y + 0.75, bw - 1.5, bh - 1.5, cut - 0.3);
  // With a width of 1.5, the inset of 0.75 puts the outside of the stroke exactly on the edge of
  // the plate.
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, hover ? Mix(accent, Rgb(0xffffff), 0.45) : Mix(CyanDim, Steel, 0.3), 1.0);
  cairo_stroke(cr);
  ChamferPath(cr, x + 3, y + 3, bw - 6, bh - 6, cut - 1.5);
  cairo_set_line_width(cr, 1);
  SetColor(cr, Rgb(0xffffff), hover ? 0.18 : 0.08);
  cairo_stroke(cr);
  // Label.
  UseFont(cr, TFace::Label, fontSize);
  const double tracking = fontSize * 0.08;
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // Letters are centred by eye: the baseline lies 0.36 of the font size below the middle, for
  // example 7.2 px at size 20.
  const double baseline = y + bh / 2 + fontSize * 0.36;
  // Shifted 4 px to the right to make up for the accent bar, which takes 7 px on the left.
  const double cx = x + 4 + bw / 2;
  cairo_new_path(cr);
  if (hover) {
    ShapeGlow(cr, 5, accent, 0.9, [&](cairo_t* g) {
      // The glow is drawn on a context of its own, g, so the font is selected there too; the
      // letters would otherwise not match the label on cr.
      UseFont(g, TFace::Label, fontSize);
      TextPathCentered(g, label, cx, baseline, tracking);
      cairo_fill(g);
    });
  }
  // A dark copy, 1 right and 1.5 down, goes under the label as its shadow.
  TextPathCentered(cr, label, cx + 1, baseline + 1.5, tracking);
  SetColor(cr, Rgb(0x000000), 0.6);
  cairo_fill(cr);
  TextPathCentered(cr, label, cx, baseline, tracking);
  SetColor(cr, hover ? Rgb(0xfffaf0) : Text, 1.0);
  cairo_fill(cr);
}

// The frame order is fixed: frame 0 is the normal state and frame 1 the hover state, and code that
// shows the sheet depends on it.
TArtImage ButtonImage(const std::string& name, int w, int h, const std::string& label, TRgba accent,
                              double fontSize) {
  return DrawSheet(name, w, h, 2, 2, [&](cairo_t* cr, int i) {
    DrawButton(cr, w, h, label, i == 0 ? TButtonState::Normal : TButtonState::Hover, accent, fontSize);
  });
}

// Lamp, label and plate are all sized from h. The state shows in the lamp and in the label's
// brightness; the plate is the same for both.
void DrawToggle(cairo_t* cr, int w, int h, const std::string& label, TRgba lamp, bool lit) {
  const double m = 3.5;
  const double x = m, y = m, bw = w - 2 * m, bh = h - 2 * m;
  ShapeGlow(cr, 4, Rgb(0x000000), 0.8, [&](cairo_t* g) {
    RoundRectPath(g, x, y + 1, bw, bh, 7);
    cairo_fill(g);
  });
  RoundRectPath(cr, x, y, bw, bh, 7);
  FillLinear(cr, 0, y, 0, y + bh, {{0, Rgb(0x2a4a70)}, {0.5, Rgb(0x16314f)}, {1, Rgb(0x0c1c33)}});
  RoundRectPath(cr, x + 0.75, y + 0.75, bw - 1.5, bh - 1.5, 6.5);
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, Mix(CyanDim, Steel, 0.3), 1.0);
  cairo_stroke(cr);
  // Lamp window on the left.
  const double lr = bh * 0.22, lcx = x + 8 + lr + 2, lcy = y + bh / 2;
  DrawLampSocket(cr, lcx, lcy, lr + 2);
  if (lit) {
    ShapeGlow(cr, 6, lamp, 1.0, [&](cairo_t* g) {
      cairo_arc(g, lcx, lcy, lr, 0, 2 * M_PI);
      cairo_fill(g);
    });
    // The bright spot is offset by 0.3 of the radius to the upper left, which makes the lamp look
    // domed.
    cairo_pattern_t* p = cairo_pattern_create_radial(lcx - lr * 0.3, lcy - lr * 0.3, 0, lcx, lcy, lr);
    AddStop(p, 0, Rgb(0xffffff));
    AddStop(p, 0.5, Mix(lamp, Rgb(0xffffff), 0.3));
    AddStop(p, 1, lamp);
    cairo_set_source(cr, p);
    cairo_arc(cr, lcx, lcy, lr, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  } else {
    SetColor(cr, Mix(lamp, Rgb(0x000000), 0.7), 1.0);
    cairo_arc(cr, lcx, lcy, lr, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // Label in the rest of the plate.
  const double fontSize = bh * 0.45;
  UseFont(cr, TFace::Label, fontSize);
  // Centres the label between 6 px right of the lamp and 6 px inside the plate. For w = 127 and h
  // = 47 the lamp's radius is 8.8 and its centre x 22.3, so left is 37.1, the right limit 117.5
  // and cx 77.3.
  const double left = lcx + lr + 6, cx = (left + x + bw - 6) / 2, baseline = y + bh / 2 + fontSize * 0.36;
  cairo_new_path(cr);
  TextPathCentered(cr, label, cx + 1, baseline + 1.5, 1);
  SetColor(cr, Rgb(0x000000), 0.6);
  cairo_fill(cr);
  TextPathCentered(cr, label, cx, baseline, 1);
  SetColor(cr, lit ? Text : TextSoft, 1.0);
  cairo_fill(cr);
}

// Paints slightly beyond the given box: the outline runs just outside it and the light lip about 1
// px below, so neighbours need a little space.
void DrawRecess(cairo_t* cr, double x, double y, double w, double h, double r) {
  RoundRectPath(cr, x, y, w, h, r);
  SetColor(cr, Rgb(0x040912), 0.85);
  cairo_fill(cr);
  // Inner shadow along the top, light lip along the bottom.
  cairo_save(cr);
  // The fill above used up the path, so it is built again for the clip. Without the clip, the
  // square 8 px shadow band would stick out at the rounded corners.
  RoundRectPath(cr, x, y, w, h, r);
  cairo_clip(cr);
  cairo_rectangle(cr, x, y, w, 8);
  FillLinear(cr, 0, y, 0, y + 8, {{0, Rgb(0x000000), 0.7}, {1, Rgb(0x000000), 0}});
  cairo_restore(cr);
  RoundRectPath(cr, x - 0.5, y - 0.5, w + 1, h + 1, r + 0.5);
  cairo_set_line_width(cr, 1);
  SetColor(cr, Rgb(0x000000), 0.8);
  cairo_stroke(cr);
  // The lip spans the straight part of the bottom edge, from r after the left side to r before the
  // right, and uses the line width of 1 set for the outline.
  cairo_move_to(cr, x + r, y + h + 1);
  cairo_line_to(cr, x + w - r, y + h + 1);
  SetColor(cr, Rgb(0x8fb4da), 0.25);
  cairo_stroke(cr);
}

// r is the outer radius of the metal ring, and the dark well inside takes 0.72 of it. The ring
// runs from light at the upper left to dark at the lower right.
void DrawLampSocket(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  FillLinear(cr, cx - r, cy - r, cx + r, cy + r, {{0, Rgb(0xb8cce0)}, {0.5, Rgb(0x56708f)}, {1, Rgb(0x1c2a3c)}});
  cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * M_PI);
  FillRadial(cr, cx - r * 0.2, cy - r * 0.2, 0, cx, cy, r * 0.75, {{0, Rgb(0x33465e)}, {1, Rgb(0x060c16)}});
}

// Strokes four L-shaped corners as one path, with legs of length len. The line is 2 wide and
// centred on the box, so it reaches 1 px outside.
void DrawBrackets(cairo_t* cr, double x, double y, double w, double h, double len, TRgba c, double alpha) {
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  const double xs[2] = {x, x + w}, ys[2] = {y, y + h};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      // The signs turn both legs inwards: at the top right corner, i = 1 and j = 0, they run left
      // and down.
      const double dx = i == 0 ? len : -len, dy = j == 0 ? len : -len;
      cairo_move_to(cr, xs[i] + dx, ys[j]);
      cairo_line_to(cr, xs[i], ys[j]);
      cairo_line_to(cr, xs[i], ys[j] + dy);
    }
  }
  SetColor(cr, c, alpha);
  cairo_stroke(cr);
  // Square caps would lengthen later lines on cr, so the default is put back.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void DrawRivet(cairo_t* cr, double x, double y) {
  cairo_arc(cr, x, y, 2.6, 0, 2 * M_PI);
  FillRadial(cr, x - 1, y - 1, 0, x, y, 3, {{0, Rgb(0xdfe8f2)}, {0.6, Rgb(0x6a809a)}, {1, Rgb(0x1a2434)}});
}

// The gradient runs along x and fades out at both ends, so its y values have no effect.
void DrawDivider(cairo_t* cr, double x, double y, double w, TRgba c) {
  cairo_rectangle(cr, x, y, w, 1.5);
  FillLinear(cr, x, 0, x + w, 0, {{0, c, 0}, {0.5, c, 0.9}, {1, c, 0}});
}

void DrawPanel(cairo_t* cr, int w, int h, const std::string& title) {
  const double m = 2, cut = 20;
  const double x = m, y = m, pw = w - 2 * m, ph = h - 2 * m;
  // Body.
  OctPath(cr, x, y, pw, ph, cut);
  FillLinear(cr, 0, y, 0, y + ph, {{0, PanelTop}, {1, PanelBottom}});
  // Faint grid texture.
  cairo_save(cr);
  OctPath(cr, x, y, pw, ph, cut);
  cairo_clip(cr);
  // Both sets of grid lines form one path with one fill, so the crossings are no brighter than the
  // lines.
  for (double gx = x + 12; gx < x + pw; gx += 24) cairo_rectangle(cr, gx, y, 1, ph);
  for (double gy = y + 12; gy < y + ph; gy += 24) cairo_rectangle(cr, x, gy, pw, 1);
  SetColor(cr, Cyan, 0.035);
  cairo_fill(cr);
  // Soft light from the top centre.
  cairo_pattern_t* light = cairo_pattern_create_radial(w / 2.0, -h * 0.2, 0, w / 2.0, -h * 0.2, h * 0.9);
  // The centre of the light lies 0.2 h above the panel and its radius is 0.9 h, so it ends 0.7 h
  // down: at y 336 on a 480 high panel. cairo_paint covers just the octagon because the clip is
  // still active.
  AddStop(light, 0, Rgb(0x6ab8ff), 0.16);
  AddStop(light, 1, Rgb(0x6ab8ff), 0);
  cairo_set_source(cr, light);
  cairo_paint(cr);
  cairo_pattern_destroy(light);
  // Title bar.
  if (!title.empty()) {
    // Filled inside the clip, so the plain rectangle takes on the panel's cut corners.
    cairo_rectangle(cr, x, y, pw, 54);
    FillLinear(cr, 0, y, 0, y + 54, {{0, Rgb(0x24446c)}, {1, Rgb(0x112642)}});
    DrawDivider(cr, x, y + 54, pw, Cyan);
  }
  cairo_restore(cr);
  // Frame: dark outline, steel bevel, cyan inner line.
  OctPath(cr, x + 0.5, y + 0.5, pw - 1, ph - 1, cut);
  cairo_set_line_width(cr, 1);
  SetColor(cr, Rgb(0x000000), 0.9);
  cairo_stroke(cr);
  cairo_pattern_t* bevel = cairo_pattern_create_linear(0, y, 0, y + ph);
  AddStop(bevel, 0, Rgb(0xc4d6ea));
  AddStop(bevel, 0.15, Steel);
  AddStop(bevel, 1, SteelDark);
  OctPath(cr, x + 2.5, y + 2.5, pw - 5, ph - 5, cut - 1);
  cairo_set_line_width(cr, 3);
  cairo_set_source(cr, bevel);
  cairo_stroke(cr);
  cairo_pattern_destroy(bevel);
  OctPath(cr, x + 7.5, y + 7.5, pw - 15, ph - 15, cut - 3);
  cairo_set_line_width(cr, 1);
  SetColor(cr, Cyan, 0.35);
  cairo_stroke(cr);
  // Corner accents.
  cairo_set_line_width(cr, 3);
  SetColor(cr, Cyan, 0.9);
  // Accent legs end 46 px from the corner, 26 beyond the cut. The bottom right accent is the top
  // left one turned by 180 degrees.
  const double a = cut + 26;
  cairo_move_to(cr, x + 4, y + a);
  cairo_line_to(cr, x + 4, y + cut + 1);
  cairo_line_to(cr, x + cut + 1, y + 4);
  cairo_line_to(cr, x + a, y + 4);
  cairo_move_to(cr, x + pw - 4, y + ph - a);
  cairo_line_to(cr, x + pw - 4, y + ph - cut - 1);
  cairo_line_to(cr, x + pw - cut - 1, y + ph - 4);
  cairo_line_to(cr, x + pw - a, y + ph - 4);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 2);
  SetColor(cr, Amber, 0.85);
  // The other two corners get a shorter accent, one vertical leg and the slant, without a leg
  // along the horizontal edge.
  cairo_move_to(cr, x + pw - 4, y + a);
  cairo_line_to(cr, x + pw - 4, y + cut + 1);
  cairo_line_to(cr, x + pw - cut - 1, y + 4);
  cairo_move_to(cr, x + 4, y + ph - a);
  cairo_line_to(cr, x + 4, y + ph - cut - 1);
  cairo_line_to(cr, x + cut + 1, y + ph - 4);
  cairo_stroke(cr);
  // Title.
  if (!title.empty()) DrawHeadline(cr, title, w / 2.0, y + 39, 28, Cyan, 3);
}

void DrawHeadline(cairo_t* cr, const std::string& text, double cx, double baseline, double size, TRgba glow,
                  double tracking) {
  UseFont(cr, TFace::Title, size);
  ShapeGlow(cr, size * 0.3, glow, 0.85, [&](cairo_t* g) {
    UseFont(g, TFace::Title, size);
    TextPathCentered(g, text, cx, baseline, tracking);
    cairo_fill(g);
  });
  cairo_new_path(cr);
  TextPathCentered(cr, text, cx, baseline, tracking);
  // The gradient is tied to the baseline and spans about the height of the capitals, so it looks
  // the same wherever the headline is placed.
  FillLinear(cr, 0, baseline - size * 0.75, 0, baseline,
             {{0, Rgb(0xffffff)}, {0.55, Mix(Rgb(0xffffff), glow, 0.25)}, {1, Mix(Rgb(0xffffff), glow, 0.6)}});
}

void DrawTitleLettering(cairo_t* cr, double cx, double baseline, double size) {
  const std::string name = "QUENRAX";
  const double tracking = size * 0.09;
  UseFont(cr, TFace::Title, size);
  // Adds the lettering to the path of the given context and selects the font there, so that glow,
  // edge and face share one outline.
  auto path = [&](cairo_t* g) {
    UseFont(g, TFace::Title, size);
    TextPathCentered(g, name, cx, baseline, tracking);
  };
  // Outer glow, then a dark extruded edge, then the chrome face.
  ShapeGlow(cr, size * 0.22, Cyan, 0.95, [&](cairo_t* g) {
    path(g);
    cairo_set_line_width(g, size * 0.06);
    cairo_stroke_preserve(g);
    cairo_fill(g);
  });
  cairo_new_path(cr);
  // Goes from the deepest layer to the nearest, so that nearer ones cover farther ones. At size
  // 100 the offsets are 4.8, 3.6, 2.4 and 1.2 px, and the colour gets lighter towards the front.
  for (int d = 4; d >= 1; --d) {
    cairo_save(cr);
    cairo_translate(cr, 0, d * size * 0.012);
    path(cr);
    // Restoring removes the shift but not the path, which cairo keeps outside the saved state with
    // the offset already applied. The stroke and fill below therefore draw the shifted letters.
    cairo_restore(cr);
    SetColor(cr, Mix(Rgb(0x0a1a34), Rgb(0x1c3c66), 1.0 - d / 4.0), 1.0);
    cairo_set_line_width(cr, size * 0.05);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  path(cr);
  // The jump between 0.5 and 0.53 forms the dark horizon line of the chrome look. The outline
  // stroked afterwards needs the letter path to survive this fill.
  FillLinear(cr, 0, baseline - size * 0.72, 0, baseline,
             {{0.0, Rgb(0xffffff)},
              {0.35, Rgb(0xcfe8ff)},
              {0.5, Rgb(0x5d8fc4)},
              {0.53, Rgb(0x26507e)},
              {0.75, Rgb(0x6fb6e8)},
              {1.0, Rgb(0xd8f4ff)}},
             true);
  cairo_set_line_width(cr, size * 0.018);
  SetColor(cr, Rgb(0xe8f8ff), 0.9);
  cairo_stroke(cr);
}

void DrawKeyCap(cairo_t* cr, double x, double y, double w, double h, const std::string& label) {
  ShapeGlow(cr, 3, Rgb(0x000000), 0.7, [&](cairo_t* g) {
    RoundRectPath(g, x, y + 2, w, h, 5);
    cairo_fill(g);
  });
  RoundRectPath(cr, x, y, w, h, 5);
  FillLinear(cr, 0, y, 0, y + h, {{0, Rgb(0x4d6c92)}, {1, Rgb(0x1d3350)}});
  // The top face leaves 2 px above and 5 below, so more of the body shows at the bottom and the
  // key looks raised.
  RoundRectPath(cr, x + 3, y + 2, w - 6, h - 7, 4);
  FillLinear(cr, 0, y, 0, y + h, {{0, Rgb(0x5e82ad)}, {1, Rgb(0x2b4a70)}});
  RoundRectPath(cr, x + 0.5, y + 0.5, w - 1, h - 1, 5);
  cairo_set_line_width(cr, 1);
  SetColor(cr, Cyan, 0.6);
  cairo_stroke(cr);
  // Leaves the label face at 14 selected on cr, so text drawn after a key needs its own UseFont.
  UseFont(cr, TFace::Label, 14);
  ShowTextCentered(cr, label, x + w / 2, y + h / 2 + 3.5, Text);
}

}  // namespace assets::artmenu
