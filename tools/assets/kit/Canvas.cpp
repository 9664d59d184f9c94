/*
 * Draws pictures on a fresh Cairo surface and returns them as straight-alpha images. DrawSingle
 * and DrawSheet run the caller's function on a TCanvas and pass the result to MakeImage, which
 * converts the pixels and, for TRim::Clear, empties the outer ring of each tile.
 */
#include "kit/Canvas.h"

#include "kit/Pixels.h"

namespace assets::kit {

TCanvas::TCanvas(int width, int height) : W(width), H(height) {
  Target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  Context = cairo_create(Target);
}

TCanvas::~TCanvas() {
  cairo_destroy(Context);
  cairo_surface_destroy(Target);
}

namespace {

TArtImage MakeImage(const std::string& name, const TCanvas& canvas, int tileWidth, int tileHeight, TRim rim) {
  TArtImage image;
  image.Name = name;
  image.Picture = ToStraight(canvas.Surface());
  image.TileWidth = tileWidth;
  image.TileHeight = tileHeight;
  if (rim == TRim::Clear) {
    auto& pixels = image.Picture.Pixels;
    const int w = image.Picture.Width;
    for (int y = 0; y < image.Picture.Height; ++y)
      for (int x = 0; x < w; ++x) {
        // Position inside the tile: with 32-pixel tiles, x = 31 and x = 32 give u = 31 and u = 0,
        // so both sides of a seam are cleared.
        const int u = x % tileWidth, v = y % tileHeight;
        if (u == 0 || v == 0 || u == tileWidth - 1 || v == tileHeight - 1) pixels[std::size_t(y) * w + x] = 0u;
      }
  }
  return image;
}

}  // namespace

TArtImage DrawSingle(const std::string& name, int width, int height, const TDrawFunc& draw, TRim rim) {
  TCanvas canvas(width, height);
  draw(canvas.Cr());
  return MakeImage(name, canvas, width, height, rim);
}

TArtImage DrawSheet(const std::string& name, int tileWidth, int tileHeight, int count, int cols, const TTileFunc& draw,
                    TRim rim) {
  // Rounds up so that a part-filled last row gets its space: 10 tiles in 4 columns need 3 rows.
  const int rows = (count + cols - 1) / cols;
  TCanvas canvas(tileWidth * cols, tileHeight * rows);
  cairo_t* cr = canvas.Cr();
  for (int i = 0; i < count; ++i) {
    // Without save and restore the translations would add up and the clips intersect, leaving
    // later tiles nothing to draw on.
    cairo_save(cr);
    cairo_translate(cr, (i % cols) * tileWidth, (i / cols) * tileHeight);
    cairo_rectangle(cr, 0, 0, tileWidth, tileHeight);
    cairo_clip(cr);
    draw(cr, i);
    cairo_restore(cr);
  }
  return MakeImage(name, canvas, tileWidth, tileHeight, rim);
}

}  // namespace assets::kit
