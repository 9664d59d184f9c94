// Backdrop and decoration pictures of the menu file.
#include <cmath>

#include "art_menu/MenuParts.h"
#include "art_menu/Space.h"
#include "art_menu/Ui.h"
#include "kit/Kit.h"

namespace assets::artmenu {

using namespace kit;

using namespace palette;

namespace {

// Paints five menu pictures: a studio logo, the 800 x 600 window frame, a foreground with planet
// and fighter, the title lettering and a star layer. Each public function hands a drawing callback
// to DrawSingle and returns the resulting image. The helpers paint onto one shared cairo context,
// so call order decides what covers what, and each path has to be used up before the next begins.
// SteelFill gives the frame parts their common look: it expects a finished path, shades it from
// (x0, y0) to (x1, y1), outlines it and leaves the path empty.
void SteelFill(cairo_t* cr, double x0, double y0, double x1, double y1) {
  FillLinear(cr, x0, y0, x1, y1, {{0, Rgb(0x5a7090)}, {0.2, Rgb(0x34465f)}, {0.8, Rgb(0x1e2a3c)}, {1, Rgb(0x141c28)}},
             true);
  cairo_set_line_width(cr, 1.2);
  SetColor(cr, Rgb(0x05080e), 1.0);
  cairo_stroke(cr);
}

// The corner piece of the top-left corner; the others are mirror images.
void CornerPiece(cairo_t* cr) {
  // The arms reach 170 along the top and 144 down the side, 14 and 28 thick, which is enough to
  // cover the 6-pixel top band, the 12-pixel bottom band and the 12-pixel rails beneath. The cut
  // ends slope at 45 degrees.
  PolyPath(cr, {0, 0, 170, 0, 156, 14, 48, 14, 28, 34, 28, 130, 14, 144, 0, 144});
  SteelFill(cr, 0, 0, 30, 40);
  // Cyan trim along the inner edge.
  cairo_move_to(cr, 152, 17);
  cairo_line_to(cr, 50, 17);
  cairo_line_to(cr, 31, 36);
  cairo_line_to(cr, 31, 126);
  cairo_set_line_width(cr, 2);
  SetColor(cr, Cyan, 0.85);
  cairo_stroke(cr);
  // Hazard stripes in the corner.
  cairo_save(cr);
  PolyPath(cr, {4, 4, 40, 4, 22, 22, 4, 22});
  // The clip also consumes its path, so the stripes start from an empty one. Without the restore
  // further down, the rivets would be cut off by this clip.
  cairo_clip(cr);
  // Stripe i covers the points where x + y lies between 10 * i and 10 * i + 5. The clip spans sums
  // from 8 to 44, so stripes 1 to 4 show, and the loop runs past both ends to leave no gap.
  for (int i = -2; i < 8; ++i) {
    PolyPath(cr, {i * 10.0, 0, i * 10.0 + 5, 0, i * 10.0 - 20, 25, i * 10.0 - 25, 25});
  }
  SetColor(cr, Amber, 0.8);
  cairo_fill(cr);
  cairo_restore(cr);
  DrawRivet(cr, 60, 7);
  DrawRivet(cr, 140, 7);
  DrawRivet(cr, 8, 60);
  DrawRivet(cr, 8, 120);
}

// Maps x to w - x and y to h - y when flipped, so in an 800-wide picture x 170 lands on 630. The
// translate has to come before the scale, or the offset would be negated as well. Gradients are
// mirrored with the shapes. As draw is a plain function pointer, a lambda with captures cannot be
// passed.
void Mirrored(cairo_t* cr, bool flipX, bool flipY, double w, double h, void (*draw)(cairo_t*)) {
  cairo_save(cr);
  cairo_translate(cr, flipX ? w : 0, flipY ? h : 0);
  cairo_scale(cr, flipX ? -1 : 1, flipY ? -1 : 1);
  draw(cr);
  cairo_restore(cr);
}

void SideRails(cairo_t* cr) {
  // Left and right rails with an inner cyan line and a soft shadow into the window.
  for (int side = 0; side < 2; ++side) {
    const double x = side == 0 ? 0 : 788;
    cairo_rectangle(cr, x, 0, 12, 600);
    // Both gradients run from the outer edge inwards, 0 to 12 and 800 to 788, so the light side
    // faces outwards on either rail.
    SteelFill(cr, side == 0 ? 0 : 800, 0, side == 0 ? 12 : 788, 0);
    const double lx = side == 0 ? 13 : 787;
    cairo_move_to(cr, lx, 0);
    cairo_line_to(cr, lx, 600);
    cairo_set_line_width(cr, 1);
    SetColor(cr, Cyan, 0.45);
    cairo_stroke(cr);
    // The shadow starts at the cyan line and fades out 26 pixels into the window: x 13 to 39 on
    // the left, 787 back to 761 on the right.
    cairo_rectangle(cr, side == 0 ? lx : lx - 26, 0, 26, 600);
    FillLinear(cr, lx, 0, side == 0 ? lx + 26 : lx - 26, 0, {{0, Rgb(0x000000), 0.45}, {1, Rgb(0x000000), 0}});
    // Rivets sit at y 180 to 540 in steps of 60; the first clears the top corner pieces, which end
    // at y 144.
    for (double y = 180; y < 560; y += 60) DrawRivet(cr, x + 6, y);
  }
  // Top and bottom bands.
  cairo_rectangle(cr, 0, 0, 800, 6);
  SteelFill(cr, 0, 0, 0, 6);
  cairo_rectangle(cr, 0, 588, 800, 12);
  SteelFill(cr, 0, 588, 0, 600);
  cairo_move_to(cr, 0, 587);
  cairo_line_to(cr, 800, 587);
  cairo_set_line_width(cr, 1);
  SetColor(cr, Cyan, 0.45);
  cairo_stroke(cr);
}

// Everything here is symmetric about x 410, ten pixels right of the picture's middle: slot 384 to
// 436, trim 352 to 468, rivets at 345 and 475. Shift all of it together.
void TopFixture(cairo_t* cr) {
  // Floodlight housing over the centre; its lens slot sits where the beam starts.
  PolyPath(cr, {330, 0, 490, 0, 470, 20, 350, 20});
  SteelFill(cr, 0, 0, 0, 20);
  RoundRectPath(cr, 384, 3, 52, 8, 3);
  SetColor(cr, Rgb(0x04080f), 1.0);
  cairo_fill(cr);
  RoundRectPath(cr, 388, 5, 44, 3, 1.5);
  SetColor(cr, Rgb(0x9fdcff), 0.5);
  cairo_fill(cr);
  cairo_move_to(cr, 352, 17);
  cairo_line_to(cr, 468, 17);
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, Cyan, 0.7);
  cairo_stroke(cr);
  DrawRivet(cr, 345, 7);
  DrawRivet(cr, 475, 7);
}

// Both housings end at x 788, where the right rail begins. They overlap the rail's shadow and the
// top right corner piece, so they must be drawn after both.
void RightLampHousings(cairo_t* cr) {
  // Twin status lamps (light1, light2) and the single lamp below (light4).
  PolyPath(cr, {716, 30, 788, 30, 788, 59, 724, 59, 716, 52});
  SteelFill(cr, 0, 30, 0, 59);
  DrawLampSocket(cr, 738, 48, 8);
  DrawLampSocket(cr, 756, 48, 8);
  UseFont(cr, TFace::Label, 7);
  ShowTextCentered(cr, "SYS", 774, 51, TextSoft, 0.8);
  PolyPath(cr, {733, 104, 788, 104, 788, 142, 740, 142, 733, 135});
  SteelFill(cr, 0, 104, 0, 142);
  DrawLampSocket(cr, 752, 123, 11);
  cairo_move_to(cr, 768, 110);
  cairo_line_to(cr, 768, 136);
  cairo_set_line_width(cr, 2);
  SetColor(cr, Amber, 0.7);
  cairo_stroke(cr);
}

// The housing is symmetric about y 94, the height of both circles. The small warm disc goes over
// the dark one, one pixel closer to the picture's edge.
void LeftLampHousing(cairo_t* cr) {
  // The side beam (light5) leaves this lamp at about (3, 94).
  PolyPath(cr, {0, 74, 22, 80, 26, 94, 22, 108, 0, 114});
  SteelFill(cr, 0, 74, 26, 114);
  cairo_arc(cr, 6, 94, 6, 0, 2 * M_PI);
  SetColor(cr, Rgb(0x04080f), 1.0);
  cairo_fill(cr);
  cairo_arc(cr, 5, 94, 3, 0, 2 * M_PI);
  SetColor(cr, Rgb(0xffe0b0), 0.5);
  cairo_fill(cr);
}

void BottomConsole(cairo_t* cr) {
  PolyPath(cr, {290, 600, 306, 578, 494, 578, 510, 600});
  SteelFill(cr, 0, 578, 0, 600);
  // Nine cells of 8 pixels at a pitch of 14 run from x 340 to 460, centred on 400. Cells 0, 4 and
  // 8 are amber, that is both ends and the middle.
  for (int i = 0; i < 9; ++i) {
    cairo_rectangle(cr, 340 + i * 14, 586, 8, 4);
    SetColor(cr, i % 4 == 0 ? Amber : Cyan, i % 4 == 0 ? 0.8 : 0.55);
    cairo_fill(cr);
  }
  cairo_move_to(cr, 308, 581);
  cairo_line_to(cr, 492, 581);
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, Cyan, 0.7);
  cairo_stroke(cr);
}

// Player's fighter seen close, nose up, in local units (about 230 x 200).
void CloseFighter(cairo_t* cr) {
  // Engine flames first, under the hull.
  for (int s = -1; s <= 1; s += 2) {
    ShapeGlow(cr, 14, Rgb(0x40b0ff), 0.9, [&](cairo_t* g) {
      PolyPath(g, {s * 32.0 - 7, 78, s * 32.0 + 7, 78, s * 32.0, 150});
      cairo_fill(g);
    });
    PolyPath(cr, {s * 32.0 - 6, 76, s * 32.0 + 6, 76, s * 32.0, 132});
    // The colour reaches zero alpha at y 130, just before the tip at 132, so the flame has no hard
    // point. Its start at 76 is later hidden by the engine pod, which reaches down to 80.
    FillLinear(cr, 0, 76, 0, 130, {{0, Rgb(0xffffff), 1}, {0.3, Rgb(0x9ee6ff), 0.9}, {1, Rgb(0x2a70ff), 0}});
  }
  // Wings.
  for (int s = -1; s <= 1; s += 2) {
    // The wing root at x 16 lies inside the fuselage's half width of 20, so the hull drawn later
    // hides the joint.
    PolyPath(cr, {s * 16.0, -20, s * 112.0, 46, s * 116.0, 66, s * 96.0, 70, s * 30.0, 58});
    // This gradient is not mirrored by s: it spans both wings, which makes the left one light and
    // the right one dark, as if lit from one side.
    FillLinear(cr, -110, -20, 110, 70, {{0, Rgb(0xdfe8f0)}, {0.5, Rgb(0x8c9cb0)}, {1, Rgb(0x3c4a5e)}}, true);
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, Rgb(0x141c28), 1.0);
    cairo_stroke(cr);
    // Blue stripe and wing-tip gun.
    PolyPath(cr, {s * 60.0, 18, s * 96.0, 42, s * 98.0, 50, s * 58.0, 28});
    SetColor(cr, Rgb(0x2a7ad8), 1.0);
    cairo_fill(cr);
    // Wing cannon: a pod with a short barrel.
    cairo_rectangle(cr, s * 100.0 - 2.5, 4, 5, 24);
    SetColor(cr, Rgb(0x2a3442), 1.0);
    cairo_fill_preserve(cr);
    SetColor(cr, Rgb(0x0c121c), 1.0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    RoundRectPath(cr, s * 100.0 - 6, 22, 12, 36, 5);
    FillLinear(cr, s * 100.0 - 6, 0, s * 100.0 + 6, 0, {{0, Rgb(0xd8e2ec)}, {1, Rgb(0x4a586c)}}, true);
    SetColor(cr, Rgb(0x0c121c), 1.0);
    // Still uses the line width of 1 set for the barrel above.
    cairo_stroke(cr);
    cairo_rectangle(cr, s * 100.0 - 6, 30, 12, 3);
    SetColor(cr, Amber, 1.0);
    cairo_fill(cr);
  }
  // Engine pods.
  for (int s = -1; s <= 1; s += 2) {
    RoundRectPath(cr, s * 32.0 - 10, 0, 20, 80, 8);
    FillLinear(cr, s * 32.0 - 10, 0, s * 32.0 + 10, 0, {{0, Rgb(0xc8d4e0)}, {0.6, Rgb(0x6a7a90)}, {1, Rgb(0x2a3444)}},
               true);
    SetColor(cr, Rgb(0x141c28), 1.0);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, s * 32.0 - 8, 72, 16, 6);
    SetColor(cr, Rgb(0x9ee6ff), 1.0);
    cairo_fill(cr);
  }
  // Fuselage.
  cairo_move_to(cr, 0, -118);
  cairo_curve_to(cr, 12, -90, 20, -50, 20, -10);
  cairo_line_to(cr, 20, 62);
  cairo_line_to(cr, 10, 84);
  cairo_line_to(cr, -10, 84);
  cairo_line_to(cr, -20, 62);
  cairo_line_to(cr, -20, -10);
  cairo_curve_to(cr, -20, -50, -12, -90, 0, -118);
  cairo_close_path(cr);
  FillLinear(cr, -20, 0, 20, 0, {{0, Rgb(0xf4f8fc)}, {0.45, Rgb(0xb8c6d6)}, {1, Rgb(0x4a586c)}}, true);
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, Rgb(0x141c28), 1.0);
  cairo_stroke(cr);
  // Nose stripe and panel lines.
  cairo_move_to(cr, -9, -86);
  cairo_line_to(cr, 9, -86);
  cairo_line_to(cr, 12, -78);
  cairo_line_to(cr, -12, -78);
  cairo_close_path(cr);
  SetColor(cr, Amber, 1.0);
  cairo_fill(cr);
  cairo_set_line_width(cr, 0.8);
  SetColor(cr, Rgb(0x304050), 0.7);
  for (double y : {-4.0, 24.0, 50.0}) {
    cairo_move_to(cr, -19, y);
    cairo_line_to(cr, 19, y);
  }
  cairo_stroke(cr);
  // Canopy.
  cairo_save(cr);
  cairo_translate(cr, 0, -44);
  cairo_scale(cr, 1, 2.5);
  cairo_arc(cr, 0, 0, 9.5, 0, 2 * M_PI);
  // Restoring before the fill and stroke keeps the outline an even 1.5 wide; under the scale it
  // would be 2.5 times thicker at top and bottom. The path itself stays an ellipse, from about y
  // -68 to -20.
  cairo_restore(cr);
  FillLinear(cr, -8, -66, 8, -20, {{0, Rgb(0xd8f6ff)}, {0.35, Rgb(0x3fb8f0)}, {1, Rgb(0x0a2a50)}}, true);
  SetColor(cr, Rgb(0x101820), 1.0);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, -3, -54);
  cairo_scale(cr, 1, 3);
  cairo_arc(cr, 0, 0, 2.2, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, Rgb(0xffffff), 0.8);
  cairo_fill(cr);
}

}  // namespace



// The emblem is built up around (256, 96) in layers: glow, two hexagon outlines, back of the ring,
// orb, front of the ring. The two text lines sit below it at y 214 and 240.
TArtImage StudioLogo() {
  return DrawSingle("logo", 512, 256, [](cairo_t* cr) {
    const double cx = 256, cy = 96;
    // Emblem: a ringed orb inside a hexagon.
    auto hex = [&](cairo_t* g, double r) {
      cairo_new_sub_path(g);
      for (int i = 0; i < 6; ++i) {
        // Starting at 30 degrees puts corners straight up and down and leaves the left and right
        // sides vertical. With r = 66 the hexagon runs from y 30 to 162.
        const double a = M_PI / 6 + i * M_PI / 3;
        if (i == 0) cairo_move_to(g, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(g, cx + r * std::cos(a), cy + r * std::sin(a));
      }
      cairo_close_path(g);
    };
    ShapeGlow(cr, 16, Cyan, 0.8, [&](cairo_t* g) {
      hex(g, 66);
      cairo_set_line_width(g, 6);
      cairo_stroke(g);
    });
    hex(cr, 66);
    cairo_set_line_width(cr, 5);
    SetColor(cr, Rgb(0xcfeeff), 1.0);
    cairo_stroke(cr);
    hex(cr, 57);
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, Cyan, 0.8);
    cairo_stroke(cr);
    // The ring passes behind the orb at the top and in front of it at the bottom.
    for (int front = 0; front < 2; ++front) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, -0.4);
      cairo_scale(cr, 1, 0.3);
      // With y pointing down, angles 0 to pi trace the lower half of the ring, which is the near
      // side.
      if (front) cairo_arc(cr, 0, 0, 48, 0, M_PI);
      else cairo_arc(cr, 0, 0, 48, M_PI, 2 * M_PI);
      cairo_restore(cr);
      cairo_set_line_width(cr, 3);
      SetColor(cr, Rgb(0xffffff), 0.95);
      cairo_stroke(cr);
      // The orb is painted between the two passes, so it covers the back half and the front half
      // then crosses over it.
      if (!front) {
        cairo_arc(cr, cx, cy, 28, 0, 2 * M_PI);
        FillRadial(cr, cx - 12, cy - 12, 2, cx, cy, 30, {{0, Rgb(0xffffff)}, {0.4, Rgb(0xffc060)}, {1, Rgb(0xc04a10)}});
      }
    }
    DrawHeadline(cr, "ORLIX WORKS", 256, 214, 40, Cyan, 6);
    UseFont(cr, TFace::Label, 13);
    // Clears any path left over from the headline, so the fill below paints the tagline alone.
    cairo_new_path(cr);
    TextPathCentered(cr, "INDEPENDENT  GAME  STUDIO", 256, 240, 3);
    SetColor(cr, TextSoft, 1.0);
    cairo_fill(cr);
  });
}

// Rails and bands come first, corner pieces cover their ends, and the lamp housings and console go
// on top. Reordering these calls would let the rails and their shadows cut across the fittings.
TArtImage MainFrame() {
  return DrawSingle("mainback", 800, 600, [](cairo_t* cr) {
    SideRails(cr);
    Mirrored(cr, false, false, 800, 600, CornerPiece);
    Mirrored(cr, true, false, 800, 600, CornerPiece);
    Mirrored(cr, false, true, 800, 600, CornerPiece);
    Mirrored(cr, true, true, 800, 600, CornerPiece);
    TopFixture(cr);
    RightLampHousings(cr);
    LeftLampHousing(cr);
    BottomConsole(cr);
  }, TRim::Keep);
}

TArtImage Foreground() {
  return DrawSingle("before", 800, 400, [](cairo_t* cr) {
    // Planet horizon at the lower left.
    const double pcx = 120, pcy = 1370, pr = 1000;
    ShapeGlow(cr, 24, Rgb(0x58b8ff), 0.9, [&](cairo_t* g) {
      // The centre is far below the 400-pixel picture, so only a shallow cap shows: the planet's
      // top is at y 370 and its edge leaves the bottom near x 363.
      cairo_arc(g, pcx, pcy, pr + 4, 0, 2 * M_PI);
      cairo_fill(g);
    });
    cairo_arc(cr, pcx, pcy, pr, 0, 2 * M_PI);
    // The small light circle around (320, 270) lies wholly inside the big one, so the gradient
    // covers the entire visible cap.
    FillRadial(cr, pcx + 200, pcy - pr - 100, 10, pcx, pcy - pr + 300, 500,
               {{0, Rgb(0x6aa8e0)}, {0.25, Rgb(0x1f4c88)}, {1, Rgb(0x060e1e)}});
    // The fighter, tilted towards the buttons, with a soft shadow.
    cairo_save(cr);
    cairo_translate(cr, 250, 196);
    cairo_rotate(cr, 0.32);
    // The fighter's origin lands on (250, 196). Its nose at (0, -118) is scaled to 171 units and
    // tilted right, ending near (304, 34), still inside the picture.
    cairo_scale(cr, 1.45, 1.45);
    ShapeGlow(cr, 10, Rgb(0x000000), 0.6, [](cairo_t* g) {
      cairo_translate(g, 8, 12);
      // A simplified silhouette that repeats CloseFighter's nose, wing tip and tail coordinates;
      // adjust it when the hull changes.
      PolyPath(g, {0, -118, 20, -10, 116, 50, 116, 66, 20, 70, 10, 84, -10, 84, -20, 70, -116, 66, -116, 50, -20, -10});
      cairo_fill(g);
    });
    CloseFighter(cr);
    cairo_restore(cr);
  }, TRim::Keep);
}

TArtImage GameName() {
  return DrawSingle("name", 660, 120, [](cairo_t* cr) {
    // A light streak behind the lettering.
    cairo_rectangle(cr, 10, 62, 640, 2);
    // Transparent at both ends and brightest at x 330, the middle of the picture, where the glow
    // and the lettering are centred too.
    FillLinear(cr, 10, 0, 650, 0, {{0, Cyan, 0}, {0.5, Rgb(0xcff4ff), 0.9}, {1, Cyan, 0}});
    RadialSpot(cr, 330, 63, 60, Cyan, 0.25);
    DrawTitleLettering(cr, 330, 93, 96);
  });
}

TArtImage StarWisps() {
  return DrawSingle("more1", 1218, 600, [](cairo_t* cr) {
    PaintWisps(cairo_get_target(cr), 1218, 600, 919);
    // One generator with a fixed seed feeds the clusters and the flare stars, so adding or
    // dropping a single draw changes every star placed after it.
    TMenuArtXorshift rng(920);
    // Star clusters around the middle, none near the edges.
    for (int c = 0; c < 7; ++c) {
      const double cx = rng.Range(330, 890), cy = rng.Range(140, 460), spread = rng.Range(25, 60);
      const int n = 25 + rng.Below(35);
      for (int i = 0; i < n; ++i) {
        // Adding three draws and subtracting 1.5 centres the offset and bunches the stars towards
        // the cluster's middle. With Unit between 0 and 1, a star strays at most 2.4 times spread
        // along each axis.
        const double x = cx + (rng.Unit() + rng.Unit() + rng.Unit() - 1.5) * spread * 1.6;
        const double y = cy + (rng.Unit() + rng.Unit() + rng.Unit() - 1.5) * spread * 1.6;
        const double r = rng.Range(0.4, 1.2);
        SetColor(cr, Mix(Rgb(0xffffff), Rgb(0x9fd8ff), rng.Unit()), rng.Range(0.5, 1.0));
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
      }
      // Painted after the cluster's stars, so the faint haze tints them as well as the space
      // between.
      RadialSpot(cr, cx, cy, spread * 1.5, Rgb(0x8fc8ff), 0.12);
    }
    for (int i = 0; i < 6; ++i) DrawFlareStar(cr, rng.Range(250, 970), rng.Range(100, 500), rng.Range(1.2, 2.0), Rgb(0xd8f0ff));
  });
}

}  // namespace assets::artmenu
