// Pictures painted pixel by pixel, and Cairo surfaces turned into straight-alpha pictures.
#pragma once
#include <cairo.h>

#include <functional>

#include "engine/OrlixDevice.h"
#include "kit/Color.h"

namespace assets::kit {

// The straight colour of pixel (x, y) of a field, every channel 0..1.
using TPixelFunc = std::function<TRgba(int x, int y)>;

// Paints a w x h field over cr at its origin. Each channel is clamped, then weighted by alpha.
void PaintField(cairo_t* cr, int w, int h, const TPixelFunc& shade);
// Overwrites the device-space rectangle (x, y, w, h) of the surface with shade(px, py), where
// px, py count from the rectangle's corner. Each channel is weighted by alpha, then clamped.
void PaintPixels(cairo_surface_t* surface, int x, int y, int w, int h, const TPixelFunc& shade);

// Pushes scenery back behind play: darker, flatter and cooler (towards a blue grey), alpha kept.
void Recede(orlix::TPixelImage& image);

// Premultiplied Cairo pixels to straight ARGB; every alpha-0 pixel becomes 0x00000000.
orlix::TPixelImage ToStraight(cairo_surface_t* surface);

}  // namespace assets::kit
