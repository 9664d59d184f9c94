/*
 * Moves pixels between the kit's straight colours and Cairo's premultiplied ARGB32 surfaces.
 * PaintField and PaintPixels call a function for each pixel, the first painting through a context
 * and the second writing straight into surface memory. ToStraight goes the other way, and Recede
 * recolours such a straight image in place. Direct access to a surface needs a flush before it
 * and, after writing, a mark-dirty call, or Cairo may work with stale pixels.
 */
#include "kit/Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/Shaping.h"

namespace assets::kit {

namespace {

std::uint32_t Byte(double v) { return std::uint32_t(std::lround(Clamp01(v) * 255.0)); }

cairo_surface_t* MakeField(int w, int h, const TPixelFunc& shade) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const TRgba c = shade(x, y);
      const double a = std::clamp(c.A, 0.0, 1.0);
      const auto channel = [a](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * a * 255)); };
      // Colour is stored already scaled by alpha: pure red at alpha 0.5 becomes 0x80800000.
      row[x] = (std::uint32_t(std::lround(a * 255)) << 24) | (channel(c.R) << 16) | (channel(c.G) << 8) | channel(c.B);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

// Drawn through the context, so its transform, clip and operator apply, and clear parts of the
// field let the picture below show with the default operator.
void PaintField(cairo_t* cr, int w, int h, const TPixelFunc& shade) {
  cairo_surface_t* field = MakeField(w, h, shade);
  cairo_set_source_surface(cr, field, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(field);
}

// Replaces the pixels, alpha included, instead of blending, and ignores transform and clip; x0 and
// y0 are surface pixels.
void PaintPixels(cairo_surface_t* surface, int x0, int y0, int w, int h, const TPixelFunc& shade) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
  for (int py = 0; py < h; ++py) {
    const int y = y0 + py;
    if (y < 0 || y >= sh) continue;
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    for (int px = 0; px < w; ++px) {
      const int x = x0 + px;
      if (x < 0 || x >= sw) continue;
      // shade counts from the block's own corner, so a block over the edge is cut and not shifted:
      // with x0 = -3 the first call in a row is shade(3, py).
      const TRgba p = shade(px, py);
      const double a = Clamp01(p.A);
      row[x] = (Byte(a) << 24) | (Byte(p.R * a) << 16) | (Byte(p.G * a) << 8) | Byte(p.B * a);
    }
  }
  cairo_surface_mark_dirty(surface);
}

orlix::TPixelImage ToStraight(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  orlix::TPixelImage img;
  img.Width = cairo_image_surface_get_width(surface);
  img.Height = cairo_image_surface_get_height(surface);
  img.Pixels.assign(std::size_t(img.Width) * img.Height, 0u);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < img.Height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < img.Width; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      // Also keeps the division below away from zero.
      if (a == 0) continue;  // stays 0x00000000
      // a / 2 rounds to nearest: 128 at alpha 128 gives 32704 / 128 = 255. The limit keeps a
      // channel larger than its alpha from spilling into the neighbouring byte.
      const auto un = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
      img.Pixels[std::size_t(y) * img.Width + x] =
          (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
    }
  }
  return img;
}

void Recede(orlix::TPixelImage& image) {
  for (std::uint32_t& p : image.Pixels) {
    // Black comes out of the steps below as 19 per channel, so without this clear pixels would
    // pick up colour.
    if ((p >> 24) == 0) continue;
    const double r = ((p >> 16) & 0xFF) / 255.0, g = ((p >> 8) & 0xFF) / 255.0, b = (p & 0xFF) / 255.0;
    const double grey = 0.3 * r + 0.59 * g + 0.11 * b;
    // The grey is tinted cold by lowering red and raising blue; blue may pass 1 here and is
    // clamped at the end.
    const double cool[3] = {grey * 0.8, grey * 0.92, grey * 1.2};
    const double in[3] = {r, g, b};
    std::uint32_t out = p & 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
      const double half = in[k] + (cool[k] - in[k]) * 0.5;      // half the colour gone
      // White has grey 1, so half is 0.9, 0.96, 1.1 and flat is 0.69, 0.729, 0.82; darkened by 0.7
      // it ends as 123, 130, 146.
      const double flat = 0.3 + (half - 0.3) * 0.65;            // contrast down about a dark middle
      const double v = std::clamp(flat * 0.7, 0.0, 1.0);        // and darker overall
      out |= std::uint32_t(std::lround(v * 255.0)) << (16 - 8 * k);
    }
    p = out;
  }
}

}  // namespace assets::kit
