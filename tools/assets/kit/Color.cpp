/*
 * Builds and blends colours as plain doubles and hands them to Cairo with straight alpha. Shade is
 * the one that clamps its result; Mix extrapolates when t leaves 0..1.
 */
#include "kit/Color.h"

#include <algorithm>

namespace assets::kit {

TRgba Rgb(int r, int g, int b, double a) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

TRgba Rgb(std::uint32_t hex) {
  // Bits above the lowest 24 are masked off, so an alpha byte in hex has no effect.
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, 1.0};
}

TRgba Mix(const TRgba& a, const TRgba& b, double t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

// Factors above 1 brighten until a channel saturates: 0.8 at 1.5 stops at 1.0, which can shift the
// hue.
TRgba Shade(const TRgba& c, double f) {
  return {std::clamp(c.R * f, 0.0, 1.0), std::clamp(c.G * f, 0.0, 1.0), std::clamp(c.B * f, 0.0, 1.0), c.A};
}

TRgba WithAlpha(const TRgba& c, double a) { return {c.R, c.G, c.B, a}; }

void SetColor(cairo_t* cr, const TRgba& c) { cairo_set_source_rgba(cr, c.R, c.G, c.B, c.A); }

void SetColor(cairo_t* cr, const TRgba& c, double alpha) { cairo_set_source_rgba(cr, c.R, c.G, c.B, alpha); }

void AddStop(cairo_pattern_t* p, double offset, const TRgba& c) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.R, c.G, c.B, c.A);
}

void AddStop(cairo_pattern_t* p, double offset, const TRgba& c, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.R, c.G, c.B, alpha);
}

}  // namespace assets::kit
