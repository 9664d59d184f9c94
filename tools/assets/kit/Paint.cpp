/*
 * Paints gradients, strokes and lights on Cairo contexts and blurs surfaces. The gradient fills
 * all end in FillWith and use the current path, while the ellipse and the discs add their own.
 * ShapeGlow draws on a separate layer, softens it with BlurSurface and uses it as a mask for a
 * single colour.
 */
#include "kit/Paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/Paths.h"
#include "kit/Shaping.h"

namespace assets::kit {

namespace {

// Takes over p: the context holds its own reference while p is its source, so p is released here
// and the caller must not touch it again. The gradient stays the context's source afterwards.
void FillWith(cairo_t* cr, cairo_pattern_t* p, std::initializer_list<TStop> stops, bool preserve) {
  for (const TStop& stop : stops) AddStop(p, stop.Offset, stop.Color);
  cairo_set_source(cr, p);
  if (preserve) cairo_fill_preserve(cr);
  else cairo_fill(cr);
  cairo_pattern_destroy(p);
}

}  // namespace

void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<TStop> stops,
                bool preserve) {
  FillWith(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops, preserve);
}

void FillRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                std::initializer_list<TStop> stops, bool preserve) {
  FillWith(cr, cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1), stops, preserve);
}

void FillVertical(cairo_t* cr, double y0, double y1, const TRgba& top, const TRgba& bottom, bool preserve) {
  // Only the y difference shapes this gradient, so x can be 0 wherever the path lies. Outside
  // y0..y1 the end colours continue.
  FillLinear(cr, 0, y0, 0, y1, {{0, top}, {1, bottom}}, preserve);
}

void FillHorizontal(cairo_t* cr, double x0, double x1, const TRgba& left, const TRgba& right, bool preserve) {
  FillLinear(cr, x0, 0, x1, 0, {{0, left}, {1, right}}, preserve);
}

void Stroke(cairo_t* cr, double width, const TRgba& c, bool preserve) {
  cairo_set_line_width(cr, width);
  SetColor(cr, c);
  if (preserve) cairo_stroke_preserve(cr);
  else cairo_stroke(cr);
}

void ShadedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, const TRgba& c) {
  const double r = std::max(rx, ry);
  // The small inner circle sits up and to the left of the centre, which puts the highlight there.
  // The outer one reaches 5 % past the longer radius.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - rx * 0.35, cy - ry * 0.4, r * 0.05, cx, cy, r * 1.05);
  // White takes the alpha of c, so the highlight gets lighter without getting more opaque.
  AddStop(p, 0, Mix(c, Rgb(255, 255, 255, c.A), 0.55));
  AddStop(p, 0.45, c);
  AddStop(p, 1, Shade(c, 0.35));
  cairo_set_source(cr, p);
  EllipsePath(cr, cx, cy, rx, ry);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void RadialGlow(cairo_t* cr, double cx, double cy, double radius, const TRgba& c) {
  if (radius <= 0) return;
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  AddStop(p, 0, c);
  AddStop(p, 0.35, WithAlpha(c, c.A * 0.55));
  AddStop(p, 0.7, WithAlpha(c, c.A * 0.15));
  AddStop(p, 1, WithAlpha(c, 0));
  cairo_set_source(cr, p);
  // The arc joins any path already on cr and would be filled with it, so the current path should
  // be empty on entry.
  cairo_arc(cr, cx, cy, radius, 0, 2 * Pi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void RadialSpot(cairo_t* cr, double cx, double cy, double radius, const TRgba& c, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  AddStop(p, 0, c, alpha);
  AddStop(p, 0.35, c, alpha * 0.45);
  AddStop(p, 1, c, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, radius, 0, 2 * Pi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void ShapeGlow(cairo_t* cr, double radius, const TRgba& c, double alpha, const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* target = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* lc = cairo_create(layer);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // With the same size and matrix as cr, the layer receives the shape exactly where cr would have
  // it.
  cairo_set_matrix(lc, &m);
  cairo_set_source_rgba(lc, 1, 1, 1, 1);
  draw(lc);
  cairo_destroy(lc);
  BlurSurface(layer, int(std::lround(radius)));
  cairo_save(cr);
  // The layer is already in device pixels, so leaving the transform on would apply it twice. The
  // clip of cr still holds, and only the layer's alpha counts, not the colours draw() used.
  cairo_identity_matrix(cr);
  SetColor(cr, c, alpha);
  cairo_mask_surface(cr, layer, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(layer);
}

namespace {

// One box pass along a line of n premultiplied pixels with the given step between them.
void BoxLine(std::uint32_t* p, int n, int step, int radius, std::vector<std::uint32_t>& line) {
  line.resize(n);
  // Copied first, because p is overwritten while the window still needs the old values.
  for (int i = 0; i < n; ++i) line[i] = p[std::size_t(i) * step];
  const int span = 2 * radius + 1;
  std::uint32_t sum[4] = {0, 0, 0, 0};
  auto add = [&](int i, int sign) {
    if (i < 0 || i >= n) return;
    const std::uint32_t v = line[i];
    // A sign of -1 wraps to the largest unsigned value, and adding that product subtracts modulo
    // 2^32.
    for (int c = 0; c < 4; ++c) sum[c] += std::uint32_t(sign) * ((v >> (8 * c)) & 0xFF);
  };
  for (int i = -radius; i <= radius; ++i) add(i, 1);
  for (int i = 0; i < n; ++i) {
    std::uint32_t v = 0;
    // The divisor stays the full span at the ends of the line, so pixels outside count as clear.
    // With radius 1, an end pixel of 255 beside another 255 becomes (510 + 1) / 3 = 170.
    for (int c = 0; c < 4; ++c) v |= ((sum[c] + span / 2) / span) << (8 * c);
    p[std::size_t(i) * step] = v;
    // The window slides by one pixel, so the cost per pixel does not grow with the radius.
    add(i - radius, -1);
    add(i + radius + 1, 1);
  }
}

}  // namespace

void BlurSurface(cairo_surface_t* surface, int radius) {
  if (radius <= 0) return;
  cairo_surface_flush(surface);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  // Each pass spreads by r, so a radius of 8 gives r = 4 and a total reach of 12 pixels.
  const int r = std::max(1, radius / 2);
  std::vector<std::uint32_t> line;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) BoxLine(data + std::size_t(y) * stride, w, 1, r, line);
    for (int x = 0; x < w; ++x) BoxLine(data + x, h, stride, r, line);
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace assets::kit
