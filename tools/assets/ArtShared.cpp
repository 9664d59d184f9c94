// The images both data files carry: loading card, pointer, lights, yes/no buttons,
// the space backdrop, small planets and the three weapon prizes.
#include <cmath>

#include "AssetTypes.h"
#include "art_menu/Prizes.h"
#include "art_menu/Space.h"
#include "art_menu/Ui.h"
#include "kit/Kit.h"

namespace assets {

namespace {

using namespace artmenu;
using namespace kit;

TArtImage Loading() {
  return DrawSingle("loading", 800, 600, [](cairo_t* cr) {
    PaintNebula(cairo_get_target(cr), 800, 600, 0, 4242);
    DrawStars(cr, 800, 600, 700, 0.3, 0, 4243);
    // Darken the middle band so the lettering reads well.
    cairo_rectangle(cr, 0, 180, 800, 280);
    FillLinear(cr, 0, 180, 0, 460, {{0, Rgb(0x000000), 0}, {0.5, Rgb(0x000000), 0.55}, {1, Rgb(0x000000), 0}});
    DrawDivider(cr, 100, 218, 600, palette::Cyan);
    DrawDivider(cr, 100, 388, 600, palette::Cyan);
    DrawTitleLettering(cr, 400, 330, 104);
    UseFont(cr, TFace::Label, 22);
    DrawHeadline(cr, "LOADING\u2026", 400, 440, 24, palette::Amber, 6);
    // Segmented progress strip.
    for (int i = 0; i < 24; ++i) {
      const double x = 280 + i * 10;
      const double lit = 1.0 - std::fabs(i - 11.5) / 14.0;
      cairo_rectangle(cr, x, 462, 7, 6);
      SetColor(cr, palette::Cyan, 0.25 + 0.75 * lit);
      cairo_fill(cr);
    }
    UseFont(cr, TFace::Body, 13);
    ShowTextCentered(cr, "PREPARING THE HANGAR", 400, 500, palette::TextSoft, 0.8);
  }, TRim::Keep);
}

// Arrow pointer with its tip on pixel (0, 0); the glow breathes over the five frames.
TArtImage Cursor() {
  return DrawSheet("cursor", 32, 32, 5, 5, [](cairo_t* cr, int i) {
    const double pulse = 0.5 + 0.5 * std::cos(i * 2 * M_PI / 5);
    auto arrow = [](cairo_t* g) {
      cairo_move_to(g, 0.3, 0.3);
      cairo_line_to(g, 0.3, 21);
      cairo_line_to(g, 5.5, 16.2);
      cairo_line_to(g, 9.6, 25);
      cairo_line_to(g, 13.4, 23.3);
      cairo_line_to(g, 9.4, 14.8);
      cairo_line_to(g, 16.2, 14.8);
      cairo_close_path(g);
    };
    ShapeGlow(cr, 4, palette::Cyan, 0.45 + 0.5 * pulse, [&](cairo_t* g) {
      arrow(g);
      cairo_set_line_width(g, 3);
      cairo_stroke_preserve(g);
      cairo_fill(g);
    });
    arrow(cr);
    FillLinear(cr, 0, 0, 12, 22,
               {{0, Rgb(0xffffff)}, {0.5, Mix(Rgb(0xbdf0ff), palette::Cyan, 0.3 * pulse)}, {1, Rgb(0x2a9ad0)}}, true);
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    SetColor(cr, Rgb(0x06223a), 1.0);
    cairo_stroke(cr);
    // Tip pixel kept solid so the hot spot is visible.
    cairo_rectangle(cr, 0, 0, 1, 1);
    SetColor(cr, Rgb(0xffffff), 1.0);
    cairo_fill(cr);
    // The tip needs the top-left pixel, so only the right and bottom rims are cleared;
    // the pointer is never scaled.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 31, 0, 1, 32);
    cairo_rectangle(cr, 0, 31, 31, 1);
    cairo_fill(cr);
  }, TRim::Keep);
}

// Small blinking lamp: hot core in a soft halo.
TArtImage Lamp(const char* name, int size, TRgba c) {
  return DrawSingle(name, size, size, [&](cairo_t* cr) {
    const double cx = size / 2.0, cy = size / 2.0, r = size / 2.0 - 1;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    FillRadial(cr, cx, cy, 0, cx, cy, r,
               {{0, Rgb(0xffffff), 1.0},
                {0.18, Mix(c, Rgb(0xffffff), 0.6), 1.0},
                {0.35, c, 0.75},
                {0.65, c, 0.25},
                {1, c, 0}});
  });
}

// Erases what is drawn more and more along (x0, y0)-(x1, y1), by `amount` at the far end.
void FadeAlong(cairo_t* cr, double x0, double y0, double x1, double y1, double amount) {
  cairo_pattern_t* fade = cairo_pattern_create_linear(x0, y0, x1, y1);
  AddStop(fade, 0, Rgb(0xffffff), 0);
  AddStop(fade, 1, Rgb(0xffffff), 1);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_set_source(cr, fade);
  cairo_paint_with_alpha(cr, amount);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_pattern_destroy(fade);
}

// Floodlight cone falling from the top centre of a w x h tile.
TArtImage TopBeam() {
  return DrawSingle("light3", 230, 60, [](cairo_t* cr) {
    ShapeGlow(cr, 10, Rgb(0xbfe8ff), 0.5, [](cairo_t* g) {
      PolyPath(g, {90, 3, 140, 3, 200, 50, 30, 50});
      cairo_fill(g);
    });
    FadeAlong(cr, 0, 0, 0, 60, 0.75);
    // The lens strip.
    ShapeGlow(cr, 4, Rgb(0xffffff), 0.9, [](cairo_t* g) {
      cairo_rectangle(g, 92, 3, 46, 4);
      cairo_fill(g);
    });
    cairo_rectangle(cr, 96, 4, 38, 2);
    SetColor(cr, Rgb(0xffffff), 1.0);
    cairo_fill(cr);
  });
}

// Beam leaving the left frame edge, slanting down to the right.
TArtImage SideBeam() {
  return DrawSingle("light5", 64, 96, [](cairo_t* cr) {
    ShapeGlow(cr, 8, Rgb(0xffd9a0), 0.55, [](cairo_t* g) {
      PolyPath(g, {14, 34, 14, 50, 58, 88, 60, 40});
      cairo_fill(g);
    });
    FadeAlong(cr, 12, 0, 64, 0, 0.8);
    RadialSpot(cr, 14, 42, 10, Rgb(0xffe8c0), 0.9);
    RadialSpot(cr, 14, 42, 4, Rgb(0xffffff), 1.0);
  });
}

TArtImage More() {
  return DrawSingle("more", 1218, 600, [](cairo_t* cr) {
    PaintNebula(cairo_get_target(cr), 1218, 600, 599, 777);
    DrawStars(cr, 1218, 600, 1500, 0.45, 599, 778, 0.6);
  }, TRim::Keep);
}

TArtImage Planets() {
  const double radii[8] = {44, 52, 42, 48, 50, 33, 46, 40};
  TArtImage planets =
      DrawSheet("planets2", 128, 128, 8, 4, [&](cairo_t* cr, int i) { DrawPlanet(cr, i, 64, 64, radii[i]); });
  Recede(planets.Picture);  // the grey moon must not read as a meteorite
  return planets;
}

}  // namespace

std::vector<TArtImage> DrawSharedImages() {
  std::vector<TArtImage> images;
  images.push_back(Loading());
  images.push_back(Cursor());
  images.push_back(Lamp("light1", 16, Rgb(0x58e0ff)));
  images.push_back(Lamp("light2", 16, Rgb(0xffb040)));
  images.push_back(TopBeam());
  images.push_back(Lamp("light4", 24, Rgb(0xff5040)));
  images.push_back(SideBeam());
  images.push_back(ButtonImage("b_yes", 64, 40, "YES", palette::Green, 15));
  images.push_back(ButtonImage("b_no", 64, 40, "NO", palette::Red, 15));
  images.push_back(More());
  images.push_back(Planets());
  images.push_back(PrizeImage("priz1", TPrizeKind::DoubleGun, 9));
  images.push_back(PrizeImage("priz2", TPrizeKind::Plasma, 9));
  images.push_back(PrizeImage("priz3", TPrizeKind::TwinLaser, 9));
  return images;
}

}  // namespace assets
