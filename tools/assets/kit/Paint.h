// Filling and stroking with the kit's colours: gradient fills, lit ellipses and glows.
#pragma once
#include <cairo.h>

#include <functional>
#include <initializer_list>

#include "kit/Color.h"

namespace assets::kit {

// One colour stop of a gradient; the three-argument form takes alpha instead of the colour's.
struct TStop {
  TStop(double offset, const TRgba& color) : Offset(offset), Color(color) {}
  TStop(double offset, const TRgba& color, double alpha) : Offset(offset), Color(WithAlpha(color, alpha)) {}
  double Offset;
  TRgba Color;
};

// Fill the current path with a gradient along (x0, y0)-(x1, y1), or between two circles.
void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<TStop> stops,
                bool preserve = false);
void FillRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                std::initializer_list<TStop> stops, bool preserve = false);
// Two-stop gradients from top to bottom, or from left to right.
void FillVertical(cairo_t* cr, double y0, double y1, const TRgba& top, const TRgba& bottom, bool preserve = false);
void FillHorizontal(cairo_t* cr, double x0, double x1, const TRgba& left, const TRgba& right, bool preserve = false);
void Stroke(cairo_t* cr, double width, const TRgba& c, bool preserve = false);
// Ellipse filled with a radial gradient lit from the upper left.
void ShadedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, const TRgba& c);

// A disc of light: colour c at the centre fading to nothing at radius over four stops.
void RadialGlow(cairo_t* cr, double cx, double cy, double radius, const TRgba& c);
// A smaller-cored disc of light: alpha at the centre, falling to 45 % of it a third of the way out.
void RadialSpot(cairo_t* cr, double cx, double cy, double radius, const TRgba& c, double alpha);
// The glow of any shape: fills what draw() paints (in cr's current transform), blurs it and
// paints it in colour c onto cr's target. Used for glows and soft shadows.
void ShapeGlow(cairo_t* cr, double radius, const TRgba& c, double alpha, const std::function<void(cairo_t*)>& draw);
// Gaussian-like blur (three box passes) of a premultiplied ARGB32 surface.
void BlurSurface(cairo_surface_t* surface, int radius);

}  // namespace assets::kit
