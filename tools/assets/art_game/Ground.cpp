// Ground targets: stations and mega-stations with their turret sockets, the turret, the
// island deck (an invisible crash zone) and the floating island bases.
#include <algorithm>
#include <cmath>
#include <string>

#include "art_game/Parts.h"
#include "kit/Kit.h"

namespace assets::artgame {

using namespace kit;

namespace {

// Plate colours the hull surfaces, Trim the rims, struts and sockets, Accent the lights.
struct TLook {
  TRgba Plate, Trim, Accent;
};

// The index is the look number. Station and MegaStation also branch on it, so reordering the rows
// would pair colours with the wrong structure details.
const TLook StationLooks[3] = {
    {Rgb(150, 160, 172), Rgb(80, 88, 100), Rgb(90, 255, 120)},   // steel, green lights
    {Rgb(168, 132, 100), Rgb(96, 70, 50), Rgb(255, 160, 40)},    // bronze, amber lights
    {Rgb(118, 104, 150), Rgb(60, 50, 84), Rgb(70, 220, 255)},    // violet alloy, cyan lights
};

struct TPoint {
  double X, Y;
};

// Armour plate: bevelled polygon lit from the upper left, with a riveted panel grid.
void Plate(cairo_t* cr, const std::vector<double>& xy, const TLook& look, double y0, double y1) {
  // y0 and y1 should be the top and bottom of the polygon: they place both the gradient and the
  // panel seams.
  PolyPath(cr, xy);
  FillVertical(cr, y0, y1, Shade(look.Plate, 0.95), Shade(look.Plate, 0.45));
  cairo_new_path(cr);
  cairo_save(cr);
  // The seams below run straight across the tile up to x = 400, wider than the 360 px
  // mega-station; this clip trims them to the plate.
  PolyPath(cr, xy);
  cairo_clip(cr);
  for (double y = y0 + 14; y < y1; y += 18) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, 400, y);
  }
  // Vertical seams sit at fixed tile positions (10, 36, 62 and so on), so overlapping plates share
  // them, while horizontal seams start 14 px below the top of each plate.
  for (double x = 10; x < 400; x += 26) {
    cairo_move_to(cr, x, y0);
    cairo_line_to(cr, x, y1);
  }
  // All seams are stroked as one path, so the translucent lines do not get darker where they
  // cross.
  Stroke(cr, 0.8, Rgb(20, 20, 30, 0.35));
  // The clip has to go before the outline is drawn, or the outer half of the rim would be cut off.
  cairo_restore(cr);
  PolyPath(cr, xy);
  Stroke(cr, 3, Shade(look.Trim, 0.8));
  PolyPath(cr, xy);
  // The 1 px dark line runs down the middle of the 3 px rim and leaves 1 px of trim on either
  // side.
  Stroke(cr, 1, Rgb(15, 15, 22));
}

// Three strokes over the same segment, each narrower than the last: outline, body, highlight.
// Width 10 gives 12, 10 and 3.5 px.
void Strut(cairo_t* cr, TPoint a, TPoint b, double width, const TLook& look) {
  cairo_move_to(cr, a.X, a.Y);
  cairo_line_to(cr, b.X, b.Y);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Stroke(cr, width + 2, Rgb(15, 15, 22));
  cairo_move_to(cr, a.X, a.Y);
  cairo_line_to(cr, b.X, b.Y);
  Stroke(cr, width, look.Trim);
  cairo_move_to(cr, a.X, a.Y);
  cairo_line_to(cr, b.X, b.Y);
  Stroke(cr, width * 0.35, Mix(look.Trim, Rgb(255, 255, 255), 0.35));
  // The cap style stays in the cairo state. Left round, it would lengthen each hazard mark that
  // Socket draws later by 1.25 px at both ends.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// Turret socket: a dark ring with hazard marks where a 32 px turret sits.
void Socket(cairo_t* cr, TPoint p, const TLook& look) {
  cairo_arc(cr, p.X, p.Y, 15, 0, 2 * Pi);
  FillVertical(cr, p.Y - 15, p.Y + 15, Mix(look.Trim, Rgb(255, 255, 255), 0.3), Shade(look.Trim, 0.5), true);
  Stroke(cr, 1, Rgb(15, 15, 22));
  for (int k = 0; k < 8; ++k) {
    // Each mark covers half of its 45 degree step. Stroking inside the loop clears the path, so no
    // line joins one arc to the next.
    cairo_arc(cr, p.X, p.Y, 12.5, k * Pi / 4, k * Pi / 4 + Pi / 8);
    Stroke(cr, 2.5, Rgb(250, 200, 40, 0.9));
  }
  // The dark well ends at radius 10, inside the hazard marks, which cover 11.25 to 13.75.
  cairo_arc(cr, p.X, p.Y, 10, 0, 2 * Pi);
  SetColor(cr, Rgb(30, 30, 38));
  cairo_fill(cr);
}

// The wider trim disc goes down first and stays visible as a 3 px collar around the dome.
void Dome(cairo_t* cr, TPoint p, double r, const TLook& look) {
  cairo_arc(cr, p.X, p.Y, r + 3, 0, 2 * Pi);
  SetColor(cr, Shade(look.Trim, 0.7));
  cairo_fill(cr);
  ShadedEllipse(cr, p.X, p.Y, r, r, Mix(look.Plate, Rgb(200, 220, 255), 0.2));
  RadialGlow(cr, p.X, p.Y, r * 0.7, WithAlpha(look.Accent, 0.9));
  RadialGlow(cr, p.X, p.Y, r * 0.25, Rgb(255, 255, 255, 0.95));
  cairo_arc(cr, p.X, p.Y, r, 0, 2 * Pi);
  Stroke(cr, 1.2, Rgb(15, 15, 22));
}

// Raised modules, vents and dishes scattered over a plate, clear of the sockets.
void Greebles(cairo_t* cr, TPoint c, double rx, double ry, int count, std::uint32_t seed, const TLook& look,
              const TPoint* avoid, int avoidCount) {
  // The seed depends on the look and not on the damage stage, so the modules stay in place from
  // pattern to pattern. Count is the number of attempts; blocked ones are dropped, not retried.
  TGameArtLcg rng(seed);
  for (int i = 0; i < count; ++i) {
    // Position, size and kind are drawn before the socket test, so moving a socket hides or
    // reveals modules without reshuffling the rest.
    const double x = c.X + rng.Range(-rx, rx), y = c.Y + rng.Range(-ry, ry);
    const double w = rng.Range(8, 22), h = rng.Range(6, 16);
    const int kind = rng.Below(3);
    bool blocked = false;
    // The clearance grows with the longer side: a 20 by 10 module must keep its centre 32 px from
    // each socket.
    for (int k = 0; k < avoidCount; ++k)
      blocked = blocked || std::hypot(x - avoid[k].X, y - avoid[k].Y) < 22 + std::max(w, h) / 2;
    if (blocked) continue;
    if (kind == 0) {  // raised module
      cairo_rectangle(cr, x - w / 2 + 2, y - h / 2 + 2, w, h);
      SetColor(cr, Rgb(0, 0, 0, 0.35));
      cairo_fill(cr);
      cairo_rectangle(cr, x - w / 2, y - h / 2, w, h);
      FillVertical(cr, y - h / 2, y + h / 2, Mix(look.Plate, Rgb(255, 255, 255), 0.25), Shade(look.Plate, 0.6), true);
      Stroke(cr, 0.8, Rgb(15, 15, 22, 0.8));
    } else if (kind == 1) {  // vent grille
      cairo_rectangle(cr, x - w / 2, y - h / 2, w, h);
      SetColor(cr, Rgb(20, 20, 28, 0.85));
      cairo_fill(cr);
      for (double u = x - w / 2 + 2; u < x + w / 2 - 1; u += 3) {
        cairo_move_to(cr, u, y - h / 2 + 1.5);
        cairo_line_to(cr, u, y + h / 2 - 1.5);
      }
      Stroke(cr, 1, WithAlpha(Shade(look.Plate, 0.8), 0.9));
    } else {  // dish
      const double r = h / 2 + 1;
      ShadedEllipse(cr, x, y, r, r, Mix(look.Plate, Rgb(255, 255, 255), 0.3));
      cairo_arc(cr, x, y, r, 0, 2 * Pi);
      Stroke(cr, 0.8, Rgb(15, 15, 22, 0.8));
      RadialGlow(cr, x, y, 1.5, WithAlpha(look.Accent, 0.9));
    }
  }
}

void Lamp(cairo_t* cr, TPoint p, const TLook& look) {
  RadialGlow(cr, p.X, p.Y, 4, WithAlpha(look.Accent, 0.95));
  RadialGlow(cr, p.X, p.Y, 1.5, Rgb(255, 255, 255));
}

// Damage over the structure only: the silhouette stays, so the hit shape of every stage is the same.
void Damage(cairo_t* cr, int stage, int lastStage, TPoint centre, double spread, std::uint32_t seed) {
  // Stage 0 is the intact structure. Returning here also means lastStage only has to be non-zero
  // for damaged stages.
  if (stage <= 0) return;
  const double level = double(stage) / lastStage;
  cairo_save(cr);
  // ATOP paints only where something is already drawn and keeps the existing alpha. Damage must
  // therefore come after all the structure parts.
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  SetColor(cr, Rgb(20, 12, 8, 0.28 * level));  // soot over everything
  cairo_paint(cr);
  // The same seed at each stage repeats the earlier marks exactly, so a later stage only adds to
  // them.
  TGameArtLcg rng(seed);
  const int marks = 4 + lastStage * 6;
  for (int i = 0; i < marks; ++i) {
    const double x = centre.X + rng.Range(-spread, spread), y = centre.Y + rng.Range(-spread * 0.8, spread * 0.8);
    const double r = rng.Range(0.08, 0.16) * spread;
    // Integer division spreads the marks over the stages. With lastStage 3 there are 22 marks:
    // indices 0 to 7 appear at stage 1, 8 to 14 at stage 2 and 15 to 21 at stage 3.
    const int appears = 1 + i * lastStage / marks;  // marks accumulate from stage to stage
    const bool hole = rng.Unit() < 0.45, fire = rng.Unit() < 0.5;
    // Leaving the loop is enough because appears does not decrease as i grows.
    if (appears > stage) break;  // later marks belong to later stages
    RadialGlow(cr, x, y, r * 2.0, Rgb(25, 15, 10, 0.8));
    if (hole) {  // torn plating with embers inside
      for (int k = 0; k < 5; ++k) {
        cairo_arc(cr, x + rng.Range(-r, r) * 0.5, y + rng.Range(-r, r) * 0.5, r * rng.Range(0.35, 0.55), 0, 2 * Pi);
        SetColor(cr, Rgb(12, 8, 6, 0.95));
        cairo_fill(cr);
      }
      RadialGlow(cr, x, y, r * 0.8, Rgb(255, 90, 20, 0.55));
    }
    if (fire) {
      RadialGlow(cr, x, y + r * 0.8, r * 2.2, Rgb(70, 66, 66, 0.45));  // smoke
      RadialGlow(cr, x, y, r * 1.3, Rgb(255, 100, 20, 0.85));
      RadialGlow(cr, x, y - r * 0.2, r * 0.6, Rgb(255, 230, 120, 0.95));
    }
    for (int k = 0; k < 2; ++k) {  // cracks
      // A crack is a walk of four steps of r / 2, each turning by at most 0.6 radians, so it ends
      // no further than 2r from the mark.
      double cx = x, cy = y, a = rng.Range(0, 2 * Pi);
      cairo_move_to(cr, cx, cy);
      for (int s = 0; s < 4; ++s) {
        a += rng.Range(-0.6, 0.6);
        cx += std::cos(a) * r * 0.5;
        cy += std::sin(a) * r * 0.5;
        cairo_line_to(cr, cx, cy);
      }
      Stroke(cr, 0.8, Rgb(20, 10, 6, 0.45));
    }
  }
  cairo_restore(cr);
}

// ---- stations 200x160 ---------------------------------------------------------------------

// Turret sockets (centres of the 32 px turrets at the fixed offsets).
const TPoint StationSockets[4] = {{153, 139}, {91, 21}, {177, 77}, {13, 36}};

// Parts are painted back to front: struts, plate, modules, dome, sockets, lamps, then damage over
// the lot. Stage runs from 0 to 3 and look from 0 to 2.
void Station(cairo_t* cr, int stage, int look) {
  const TLook& L = StationLooks[look];
  const TPoint hub = {100, 84};
  // The sockets lie at or beyond the edge of the plate. The struts carry them, and the plate drawn
  // next hides the inner ends.
  for (const TPoint& s : StationSockets) Strut(cr, hub, s, 10, L);
  Plate(cr, {62, 22, 138, 22, 170, 52, 170, 114, 138, 146, 62, 146, 30, 114, 30, 52}, L, 22, 146);
  // inner deck ring
  PolyPath(cr, {72, 38, 128, 38, 154, 62, 154, 106, 128, 130, 72, 130, 46, 106, 46, 62});
  Stroke(cr, 2, Rgb(20, 20, 30, 0.5));
  if (look == 1) {  // bronze: twin silos
    for (double x : {62.0, 138.0}) ShadedEllipse(cr, x, 84, 10, 10, L.Trim);
  } else if (look == 2) {  // violet: energy ring
    cairo_arc(cr, hub.X, hub.Y, 40, 0, 2 * Pi);
    Stroke(cr, 4, WithAlpha(L.Accent, 0.6));
  } else {  // steel: hangar bays
    for (double y : {56.0, 112.0}) {
      RoundRectPath(cr, 80, y - 6, 40, 12, 3);
      SetColor(cr, Rgb(25, 28, 36));
      cairo_fill(cr);
    }
  }
  // The spread of 58 by 50 stays below the hull's half size of 70 by 62.
  Greebles(cr, hub, 58, 50, 26, 710 + look, L, StationSockets, 4);
  Dome(cr, hub, 22, L);
  for (const TPoint& s : StationSockets) Socket(cr, s, L);
  for (TPoint p : {TPoint{62, 26}, TPoint{138, 26}, TPoint{166, 56}, TPoint{34, 110}, TPoint{62, 142}, TPoint{34, 56}})
    Lamp(cr, p, L);
  // The 3 is the highest stage and goes with the four patterns per sheet in AddGroundImages;
  // change them together.
  Damage(cr, stage, 3, hub, 70, 700 + look);
}

// ---- mega-stations 360x280 ----------------------------------------------------------------

const TPoint MegaSockets[6] = {{146, 92}, {149, 139}, {196, 186}, {246, 156}, {251, 98}, {202, 116}};

// Same layering as Station, with stages 0 to 4. The spar and its end blocks keep their place in
// all looks, while the citadel, sockets, domes and corner lamps move with shift.
void MegaStation(cairo_t* cr, int stage, int look) {
  const TLook& L = StationLooks[look];
  const double shift = look == 2 ? -50 : 0;  // the third look carries its turrets 50 px further left
  const TPoint core = {198 + shift, 139};
  // long spar with engine blocks at both ends
  Plate(cr, {14, 118, 346, 118, 346, 162, 14, 162}, L, 118, 162);
  // These blocks are drawn before the citadel, which overlaps one of them: the right one from x =
  // 300 to 306 normally, the left one from 40 to 60 when shifted.
  for (double x : {12.0, 300.0}) {
    Plate(cr, {x + 4, 96, x + 44, 96, x + 48, 104, x + 48, 176, x + 44, 184, x + 4, 184, x, 176, x, 104}, L, 96, 184);
    for (double y : {114.0, 140.0, 166.0}) Lamp(cr, {x + 24, y}, L);
  }
  // citadel around the turret cluster
  const double cx = core.X, cy = core.Y;
  Plate(cr, {cx - 62, cy - 118, cx + 62, cy - 118, cx + 108, cy - 72, cx + 108, cy + 72, cx + 62, cy + 118,
             cx - 62, cy + 118, cx - 108, cy + 72, cx - 108, cy - 72},
        L, cy - 118, cy + 118);
  PolyPath(cr, {cx - 48, cy - 96, cx + 48, cy - 96, cx + 86, cy - 58, cx + 86, cy + 58, cx + 48, cy + 96, cx - 48,
                cy + 96, cx - 86, cy + 58, cx - 86, cy - 58});
  Stroke(cr, 2, Rgb(20, 20, 30, 0.5));
  TPoint sockets[6];
  // Greebles needs the shifted positions, or it would keep modules clear of the wrong spots in the
  // third look.
  for (int i = 0; i < 6; ++i) sockets[i] = {MegaSockets[i].X + shift, MegaSockets[i].Y};
  Greebles(cr, core, 90, 100, 60, 730 + look, L, sockets, 6);
  // A second scatter along the spar. The vertical spread of 14 keeps module centres between y =
  // 126 and 154, inside the spar's 118 to 162.
  Greebles(cr, {180, 140}, 170, 14, 24, 740 + look, L, sockets, 6);
  // Struts fan out from the last socket. For i = 5 both ends coincide and the round cap leaves a
  // dot, which the socket drawn later covers.
  for (int i = 0; i < 6; ++i) Strut(cr, {MegaSockets[5].X + shift, MegaSockets[5].Y}, {MegaSockets[i].X + shift, MegaSockets[i].Y}, 9, L);
  // command domes off the turret cluster
  Dome(cr, {cx - 58, cy + 70}, 16, L);
  Dome(cr, {cx + 62, cy - 70}, 14, L);
  for (const TPoint& s : MegaSockets) Socket(cr, {s.X + shift, s.Y}, L);
  for (int k = 0; k < 8; ++k) {
    // The half-step offset puts the lamps between the axes rather than on them.
    const double a = k * Pi / 4 + Pi / 8;
    Lamp(cr, {cx + std::cos(a) * 100, cy + std::sin(a) * 100}, L);
  }
  Damage(cr, stage, 4, core, 120, 720 + look);
}

// ---- turret and islands -------------------------------------------------------------------

// Compact turret, barrel east at angle 0; the pivot is the tile centre.
void Turret(cairo_t* cr, int stage) {
  // Darkens the metal with each stage: 1, 0.82, 0.64, 0.46.
  const double dim = 1.0 - 0.18 * stage;
  cairo_arc(cr, 16, 16, 11.5, 0, 2 * Pi);
  FillVertical(cr, 4, 28, Shade(Rgb(170, 176, 186), dim), Shade(Rgb(70, 74, 84), dim), true);
  Stroke(cr, 1, Rgb(15, 15, 22));
  const double barrel = stage == 3 ? 9 : 14;  // the last stage has a shattered barrel
  RoundRectPath(cr, 16, 13, barrel, 6, 1.5);
  FillVertical(cr, 13, 19, Shade(Rgb(220, 224, 230), dim), Shade(Rgb(80, 84, 92), dim), true);
  Stroke(cr, 0.8, Rgb(15, 15, 22));
  // The muzzle band is measured back from the barrel's end, so it follows the shorter barrel: x =
  // 27.5 to 30 normally, 22.5 to 25 at stage 3.
  cairo_rectangle(cr, 16 + barrel - 2.5, 12, 2.5, 8);
  SetColor(cr, Shade(Rgb(60, 62, 70), dim));
  cairo_fill(cr);
  // Drawn after the barrel to cover its root at the pivot.
  cairo_arc(cr, 16, 16, 6.5, 0, 2 * Pi);
  FillVertical(cr, 10, 22, Shade(Rgb(200, 206, 214), dim), Shade(Rgb(90, 94, 104), dim), true);
  Stroke(cr, 0.8, Rgb(15, 15, 22));
  // Only the intact turret has the red light; the other stages go on to soot and fire.
  if (stage == 0) {
    RadialGlow(cr, 16, 16, 3, Rgb(255, 70, 50, 0.95));
    return;
  }
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  TGameArtLcg rng(900);
  // Two more soot spots per stage, from a fixed seed: 2, 4, then 6.
  for (int i = 0; i < stage * 2; ++i)
    RadialGlow(cr, rng.Range(8, 24), rng.Range(8, 24), rng.Range(4, 6), Rgb(20, 12, 8, 0.8));
  if (stage >= 2) RadialGlow(cr, 13, 19, 4, Rgb(255, 120, 30, 0.9));
  if (stage >= 3) RadialGlow(cr, 20, 12, 4, Rgb(255, 200, 80, 0.9));
  cairo_restore(cr);
}

void DeckZone(cairo_t* cr) {  // invisible: a solid ellipse is the crash zone
  // The ellipse stops 1.5 px short of each side of the 160 by 180 tile.
  EllipsePath(cr, 80, 90, 78.5, 88.5);
  SetColor(cr, Rgb(200, 80, 80));
  cairo_fill(cr);
}

struct TIslandLook {
  TRgba Cliff, Ground, Lush, Tree;
  std::uint32_t Seed;
};

const TIslandLook IslandLooks[3] = {
    {Rgb(110, 92, 76), Rgb(110, 160, 70), Rgb(60, 130, 50), Rgb(30, 90, 40), 801},      // jungle
    {Rgb(150, 110, 70), Rgb(220, 190, 130), Rgb(190, 160, 100), Rgb(120, 140, 60), 802},  // desert
    {Rgb(90, 80, 120), Rgb(150, 120, 200), Rgb(100, 200, 190), Rgb(60, 150, 170), 803},   // alien
};

// Gun pad centres: every placement of one, two or three guns lands on one of these.
const TPoint IslandPads[6] = {{76, 91}, {48, 91}, {98, 91}, {76, 111}, {48, 66}, {98, 66}};

// Terrain first, then trees, then concrete, so the emplacement covers any foliage that reaches
// over it.
void Island(cairo_t* cr, int look) {
  const TIslandLook& L = IslandLooks[look];
  const double cx = 78, cy = 88;
  auto edge = [&](double a) {
    // A full turn is spread over 6 noise units and the same 6 is passed last. Change both
    // together, or the coastline may show a seam where atan2 jumps from Pi to -Pi.
    return 1.0 + 0.22 * (FractalNoise(TLattice::GameArt, (a + Pi) / (2 * Pi) * 6, 0.5 + look, L.Seed, 3, 6) - 0.5) * 2;
  };
  PaintField(cr, 160, 180, [&](int x, int y) -> TRgba {
    const double px = (x + 0.5 - cx) / 72, py = (y + 0.5 - cy) / 84;
    const double d = std::hypot(px, py);
    const double e = edge(std::atan2(py, px)) * 0.98;
    // One unit of d is 72 to 84 px, so the factor 70 makes the coast fade over roughly one pixel.
    // A point exactly on the edge gets 0.5.
    const double cover = Clamp01((e - d) * 70 + 0.5);
    if (cover <= 0) return {0, 0, 0, 0};
    const double n = FractalNoise(TLattice::GameArt, x / 14.0, y / 14.0, L.Seed + 1, 4);
    // rim band is cliff, seen from above and a little south
    const double rim = Clamp01((d - (e - 0.2 - 0.1 * std::max(0.0, py))) / 0.12);
    TRgba top = Mix(L.Ground, L.Lush, Clamp01((n - 0.35) * 2.2));
    // Rock layers follow the distance from the centre, about 0.105 apart; the noise term bends
    // them.
    const double strata = 0.5 + 0.5 * std::sin(d * 60 + n * 8);
    TRgba cliff = Shade(Mix(L.Cliff, Rgb(40, 34, 30), Clamp01(py * 0.6 + 0.3)), 0.6 + 0.5 * n + 0.2 * strata);
    TRgba c = Mix(top, cliff, rim);
    // Light comes from the upper left: px and py of -0.7 reach the full 1, while +0.7 gives 0.4.
    const double light = Clamp01(0.75 - 0.25 * px - 0.25 * py);
    c = Shade(c, 0.6 + 0.6 * light);
    c.A = cover;
    return c;
  });
  // trees and rocks away from the pads
  TGameArtLcg rng(L.Seed + 5);
  for (int i = 0; i < 70; ++i) {
    const double a = rng.Range(0, 2 * Pi), r = rng.Range(0.2, 0.78);
    const double x = cx + std::cos(a) * r * 72, y = cy + std::sin(a) * r * 84;
    bool nearPad = false;
    for (const TPoint& p : IslandPads) nearPad = nearPad || std::hypot(x - p.X, y - p.Y) < 19;
    // Size and tint are drawn after this skip, so moving a pad also changes the trees that follow
    // in the sequence.
    if (nearPad) continue;
    const double s = rng.Range(3, 6.5);
    const TRgba leaf = Shade(L.Tree, rng.Range(0.75, 1.15));
    RadialGlow(cr, x + 2, y + 2.5, s * 1.5, Rgb(0, 0, 0, 0.4));
    for (int k = 0; k < 3; ++k)
      ShadedEllipse(cr, x + std::cos(k * 2.1) * s * 0.45, y + std::sin(k * 2.1) * s * 0.45, s * 0.7, s * 0.7, leaf);
  }
  // one concrete emplacement under all gun placements, with a ringed pad at each
  for (int pass = 0; pass < 2; ++pass) {
    for (const TPoint& p : IslandPads) {
      // Starts a separate outline for each disc; without it cairo would join the arcs with
      // straight lines.
      cairo_new_sub_path(cr);
      cairo_arc(cr, p.X + (pass ? 0 : 2), p.Y + (pass ? 0 : 3), 17, 0, 2 * Pi);
    }
    // Overlapping discs drawn in the same direction merge into one shape under this rule; even-odd
    // would punch holes in the overlaps. A single fill also keeps the shadow's alpha even.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (pass == 0) {
      SetColor(cr, Rgb(0, 0, 0, 0.35));
      cairo_fill(cr);
    } else {
      // 49 and 128 are the top and bottom of the merged discs: pad centres from 66 to 111, plus
      // the radius of 17.
      FillVertical(cr, 49, 128, Rgb(196, 192, 182), Rgb(128, 124, 116));
    }
  }
  for (const TPoint& p : IslandPads) {
    cairo_arc(cr, p.X, p.Y, 11.5, 0, 2 * Pi);
    SetColor(cr, Rgb(100, 98, 92));
    cairo_fill_preserve(cr);
    Stroke(cr, 1.5, Rgb(230, 190, 40, 0.85));
  }
}

}  // namespace

// The pattern index means the damage stage for stations, mega-stations and the turret, but the
// look for the islands. Sheets are appended to out, and the order here is their order in the list.
void AddGroundImages(std::vector<TArtImage>& out) {
  for (int look = 0; look < 3; ++look)
    out.push_back(DrawSheet("station" + std::to_string(look + 1), 200, 160, 4, 4,
                            [look](cairo_t* cr, int i) { Station(cr, i, look); }));
  for (int look = 0; look < 3; ++look)
    out.push_back(DrawSheet("megastation" + std::to_string(look + 1), 360, 280, 5, 5,
                            [look](cairo_t* cr, int i) { MegaStation(cr, i, look); }));
  out.push_back(DrawSheet("fortpushki", 32, 32, 4, 4, Turret));
  out.push_back(DrawSingle("islandround", 160, 180, DeckZone));
  out.push_back(DrawSheet("ostrovbok", 160, 180, 3, 3, Island));
}

}  // namespace assets::artgame
