// Space scenery of the menu art: nebula fields, star fields, planets.
#pragma once
#include <cairo.h>

#include <cstdint>

#include "kit/Kit.h"

namespace assets::artmenu {

// Opaque deep-space nebula of w x h; periodY > 0 makes it tile seamlessly with that period.
void PaintNebula(cairo_surface_t* surface, int w, int h, int periodY, std::uint32_t seed);
// Transparent wisps and dust over the centre; fades out towards every edge.
void PaintWisps(cairo_surface_t* surface, int w, int h, std::uint32_t seed);

// Stars scattered over (0, 0, w, h), denser towards the horizontal centre when centreBias > 0.
// periodY > 0 repeats every star one period above and below so the field tiles. faint < 1
// shrinks and dims every star and drops glows and flares, so nothing in the field looks like a
// bullet.
void DrawStars(cairo_t* cr, int w, int h, int count, double centreBias, int periodY, std::uint64_t seed,
               double faint = 1.0);
// A bright star with a soft halo and four spikes.
void DrawFlareStar(cairo_t* cr, double x, double y, double size, kit::TRgba c);

// Planet look 0..7, drawn into the tile of cr centred on (cx, cy) with radius r.
void DrawPlanet(cairo_t* cr, int look, double cx, double cy, double r);

}  // namespace assets::artmenu
