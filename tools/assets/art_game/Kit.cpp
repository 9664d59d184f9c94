/*
 * Drawing toolkit on top of cairo: colour arithmetic, path builders, gradient fills, repeatable
 * noise, per-pixel fields, text and tile sheets. Path builders only add to the current path; the
 * fill and stroke helpers set the source and consume that path unless told to preserve it. Colours
 * are straight-alpha values from 0 to 1, while cairo surfaces hold premultiplied pixels, so
 * MakeField multiplies on the way in and ToStraight divides on the way out. DrawSheet runs a
 * callback once per tile in its own clipped coordinates and returns the converted picture.
 */
#include "art_game/Kit.h"

#include <algorithm>
#include <cmath>

namespace assets::artgame {

TRgba Rgb(int r, int g, int b, double a) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

// Blends alpha too and does not clamp t, so values outside 0 to 1 extrapolate.
TRgba Mix(const TRgba& a, const TRgba& b, double t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

// Scales the colour and leaves alpha alone; factors above 1 brighten until a channel hits its
// limit.
TRgba Shade(const TRgba& c, double f) {
  return {std::clamp(c.R * f, 0.0, 1.0), std::clamp(c.G * f, 0.0, 1.0), std::clamp(c.B * f, 0.0, 1.0), c.A};
}

TRgba WithAlpha(const TRgba& c, double a) { return {c.R, c.G, c.B, a}; }

void SetColor(cairo_t* cr, const TRgba& c) { cairo_set_source_rgba(cr, c.R, c.G, c.B, c.A); }

void AddStop(cairo_pattern_t* p, double offset, const TRgba& c) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.R, c.G, c.B, c.A);
}

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // A zero scale would put the cairo context into an error state. Nothing is added to the path in
  // this case.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
  cairo_close_path(cr);
  // The path survives the restore, so a later stroke has an even width instead of one stretched by
  // the scale.
  cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side: a 40 by 12 box asked for 10 gets 6.
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -Pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, Pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, Pi / 2, Pi);
  cairo_arc(cr, x + r, y + r, r, Pi, 3 * Pi / 2);
  cairo_close_path(cr);
}

void PolyPath(cairo_t* cr, const std::vector<double>& xy) {
  cairo_new_sub_path(cr);
  // After a new sub-path the first line_to acts as a move. An odd trailing value is ignored.
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
  cairo_close_path(cr);
}

void MirrorPath(cairo_t* cr, double axis, const std::vector<double>& half) {
  cairo_new_sub_path(cr);
  for (std::size_t i = 0; i + 1 < half.size(); i += 2) cairo_line_to(cr, half[i], half[i + 1]);
  // Walks the points backwards so the outline returns along the mirrored side without crossing
  // itself: with axis 16, (20, 5) becomes (12, 5). Pairs are counted from the end, so half must
  // hold an even number of values.
  for (std::size_t i = half.size(); i >= 2; i -= 2) cairo_line_to(cr, 2 * axis - half[i - 2], half[i - 1]);
  cairo_close_path(cr);
}

void Glow(cairo_t* cr, double cx, double cy, double radius, const TRgba& c) {
  if (radius <= 0) return;
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  AddStop(p, 0, c);
  AddStop(p, 0.35, WithAlpha(c, c.A * 0.55));
  AddStop(p, 0.7, WithAlpha(c, c.A * 0.15));
  AddStop(p, 1, WithAlpha(c, 0));
  cairo_set_source(cr, p);
  // Expects an empty path; with a current point cairo would draw a line from it to the arc.
  cairo_arc(cr, cx, cy, radius, 0, 2 * Pi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void ShadedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, const TRgba& c) {
  const double r = std::max(rx, ry);
  // The inner circle sits up and to the left, which places the highlight there. The outer one is 5
  // % larger than the shape, so the rim stops just short of the darkest tone.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - rx * 0.35, cy - ry * 0.4, r * 0.05, cx, cy, r * 1.05);
  AddStop(p, 0, Mix(c, Rgb(255, 255, 255, c.A), 0.55));
  AddStop(p, 0.45, c);
  AddStop(p, 1, Shade(c, 0.35));
  cairo_set_source(cr, p);
  EllipsePath(cr, cx, cy, rx, ry);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// y0 and y1 position the gradient, not the shape; beyond them the end colours continue. Preserve
// keeps the path for an outline.
void FillVertical(cairo_t* cr, double y0, double y1, const TRgba& top, const TRgba& bottom, bool preserve) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  AddStop(p, 0, top);
  AddStop(p, 1, bottom);
  cairo_set_source(cr, p);
  if (preserve) cairo_fill_preserve(cr);
  else cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void FillHorizontal(cairo_t* cr, double x0, double x1, const TRgba& left, const TRgba& right, bool preserve) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
  AddStop(p, 0, left);
  AddStop(p, 1, right);
  cairo_set_source(cr, p);
  if (preserve) cairo_fill_preserve(cr);
  else cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Stroke(cairo_t* cr, double width, const TRgba& c, bool preserve) {
  cairo_set_line_width(cr, width);
  SetColor(cr, c);
  if (preserve) cairo_stroke_preserve(cr);
  else cairo_stroke(cr);
}

namespace {

double Lattice(int ix, int iy, std::uint32_t seed, int px, int py) {
  // The double modulo also wraps negative cells: -1 with period 6 becomes 5. A period of 0 means
  // no wrapping.
  if (px > 0) ix = ((ix % px) + px) % px;
  if (py > 0) iy = ((iy % py) + py) % py;
  std::uint32_t h = std::uint32_t(ix) * 374761393u + std::uint32_t(iy) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return double(h & 0xFFFF) / 65535.0;
}

// The slope is zero at both ends, which hides creases along the cell borders.
double Smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double ValueNoise(double x, double y, std::uint32_t seed, int px, int py) {
  // Floor, unlike a cast, also works below zero: -0.3 falls in cell -1 with fraction 0.7.
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  const double tx = Smooth(x - fx), ty = Smooth(y - fy);
  const double a = Lattice(ix, iy, seed, px, py), b = Lattice(ix + 1, iy, seed, px, py);
  const double c = Lattice(ix, iy + 1, seed, px, py), d = Lattice(ix + 1, iy + 1, seed, px, py);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double Fbm(double x, double y, std::uint32_t seed, int octaves, int px, int py) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise(x, y, seed + std::uint32_t(o) * 101u, px, py);
    norm += amp;
    x *= 2;
    y *= 2;
    // The period doubles with the coordinates, so all octaves repeat over the same distance.
    px *= 2;
    py *= 2;
    amp *= 0.5;
  }
  return sum / norm;
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t* MakeField(int w, int h, const TPixelFunc& fn) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const TRgba c = fn(x, y);
      const double a = std::clamp(c.A, 0.0, 1.0);
      // Premultiplies as ARGB32 requires: value 0.5 at alpha 0.5 is stored as 64.
      const auto channel = [a](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * a * 255)); };
      row[x] = (std::uint32_t(std::lround(a * 255)) << 24) | (channel(c.R) << 16) | (channel(c.G) << 8) | channel(c.B);
    }
  }
  // Cairo must be told about pixels written behind its back before it uses the surface again.
  cairo_surface_mark_dirty(s);
  return s;
}

void Text(cairo_t* cr, const std::string& s, double x, double y, double size, const TRgba& c, TAlign align,
          bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  double left = x;
  // Alignment uses the advance width, so trailing spaces count; y is the baseline.
  if (align == TAlign::Centre) left = x - e.x_advance / 2;
  else if (align == TAlign::Right) left = x - e.x_advance;
  SetColor(cr, c);
  cairo_move_to(cr, left, y);
  cairo_show_text(cr, s.c_str());
  cairo_new_path(cr);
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
      // Also avoids a division by zero in un.
      if (a == 0) continue;  // stays 0x00000000
      // Rounded division, capped at 255: 64 at alpha 128 gives 128.
      const auto un = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
      img.Pixels[std::size_t(y) * img.Width + x] =
          (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
    }
  }
  return img;
}

TArtImage DrawSheet(const std::string& name, int tileW, int tileH, int count, int cols, const TTileFunc& draw,
                    bool margin) {
  // Rounds up, so 10 tiles in 4 columns take 3 rows; cols must be positive.
  const int rows = (count + cols - 1) / cols;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tileW * cols, tileH * rows);
  cairo_t* cr = cairo_create(surface);
  for (int i = 0; i < count; ++i) {
    // Save and restore drop the clip, operator and cap a tile leaves behind, but not its path, so
    // draw has to finish with an empty one.
    cairo_save(cr);
    cairo_translate(cr, (i % cols) * tileW, (i / cols) * tileH);
    cairo_rectangle(cr, 0, 0, tileW, tileH);
    cairo_clip(cr);
    cairo_new_path(cr);
    draw(cr, i);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  TArtImage out;
  out.Name = name;
  out.Picture = ToStraight(surface);
  out.TileWidth = tileW;
  out.TileHeight = tileH;
  cairo_surface_destroy(surface);
  if (margin) {
    auto& px = out.Picture.Pixels;
    const int w = out.Picture.Width;
    for (int y = 0; y < out.Picture.Height; ++y)
      for (int x = 0; x < w; ++x) {
        const int u = x % tileW, v = y % tileH;
        // Clears a one pixel frame inside each tile, overwriting whatever was drawn there.
        if (u == 0 || v == 0 || u == tileW - 1 || v == tileH - 1) px[std::size_t(y) * w + x] = 0u;
      }
  }
  return out;
}

}  // namespace assets::artgame
