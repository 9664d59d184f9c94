// Colours of the drawing kit: straight RGBA in 0..1, set on a Cairo context or a gradient.
#pragma once
#include <cairo.h>

#include <cstdint>

namespace assets::kit {

struct TRgba {
  double R = 0, G = 0, B = 0, A = 1;
};

TRgba Rgb(int r, int g, int b, double a = 1.0);  // channels 0..255
TRgba Rgb(std::uint32_t hex);                    // 0xRRGGBB, opaque
TRgba Mix(const TRgba& a, const TRgba& b, double t);
TRgba Shade(const TRgba& c, double factor);  // scales RGB, keeps alpha
TRgba WithAlpha(const TRgba& c, double a);

// The alpha overloads ignore c.A and use alpha instead.
void SetColor(cairo_t* cr, const TRgba& c);
void SetColor(cairo_t* cr, const TRgba& c, double alpha);
void AddStop(cairo_pattern_t* p, double offset, const TRgba& c);
void AddStop(cairo_pattern_t* p, double offset, const TRgba& c, double alpha);

}  // namespace assets::kit
