// Space scenery of the menu art: nebula fields, star fields, planets.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <functional>

#include "art_menu/Kit.h"

namespace artmenu {

// Straight-alpha colour of one pixel, every channel 0..1.
struct TPixel {
  double R = 0, G = 0, B = 0, A = 0;
};

// Overwrites the device-space rectangle (x, y, w, h) of the surface with shade(px, py),
// where px, py are coordinates inside the rectangle.
void PaintPixels(cairo_surface_t* surface, int x, int y, int w, int h,
                 const std::function<TPixel(int, int)>& shade);

// Opaque deep-space nebula of w x h; periodY > 0 makes it tile seamlessly with that period.
void PaintNebula(cairo_surface_t* surface, int w, int h, int periodY, std::uint32_t seed);
// Transparent wisps and dust over the centre; fades out towards every edge.
void PaintWisps(cairo_surface_t* surface, int w, int h, std::uint32_t seed);

// Stars scattered over (0, 0, w, h), denser towards the horizontal centre when centreBias > 0.
// periodY > 0 repeats every star one period above and below so the field tiles.
void DrawStars(cairo_t* cr, int w, int h, int count, double centreBias, int periodY, std::uint64_t seed);
// A bright star with a soft halo and four spikes.
void DrawFlareStar(cairo_t* cr, double x, double y, double size, TRgb c);

// Planet look 0..7, drawn into the tile of cr centred on (cx, cy) with radius r.
void DrawPlanet(cairo_t* cr, int look, double cx, double cy, double r);

}  // namespace artmenu
