// Packing the drawn images into data files, and pictures to review them by.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "AssetTypes.h"
#include "engine/OrlixDataFile.h"
#include "engine/OrlixPicture.h"

namespace assets {

namespace {

// Turns drawn images into an image-list data file, a labelled contact sheet or single PNGs.
// Packing clears the colour under transparent pixels in a copy and encodes every picture before
// the file is written; the single PNGs are encoded as the pictures come. The sheet takes two
// passes: the layout places all panels and finds the height, then a surface of that height is
// created and the panels are painted. Pixels are straight ARGB outside cairo and premultiplied
// inside it, so they are converted on the way in and again on the way out.
bool EncodeImage(const TArtImage& image, std::vector<std::uint8_t>& png, std::string& error) {
  if (orlix::EncodePng(image.Picture, png, error)) return true;
  error = image.Name + ": " + error;
  return false;
}

// Contact-sheet layout: panels flow left to right in rows; each panel is a label line
// above the picture, shrunk (never enlarged) to fit a square box.
constexpr int kSheetWidth = 2400;
constexpr int kMargin = 12;
constexpr int kLabelHeight = 16;
constexpr int kMaxSheetHeight = 30000;  // well inside cairo's 32767

// Image points into the caller's vector, which must outlive the panel and not be resized
// meanwhile. Width and Height are at least 1, even for an empty picture.
struct TPanel {
  const TArtImage* Image;
  double Scale;
  int X, Y, Width, Height;  // the picture's place on the sheet
};

// A tile size below 1 means the whole picture is one pattern. The divisions drop partial tiles:
// 100x50 with 30x25 tiles counts 3 * 2 = 6. Text beyond 255 characters is cut off.
std::string LabelText(const TArtImage& image) {
  const int tw = image.TileWidth < 1 ? image.Picture.Width : image.TileWidth;
  const int th = image.TileHeight < 1 ? image.Picture.Height : image.TileHeight;
  const int count = (tw > 0 && th > 0) ? (image.Picture.Width / tw) * (image.Picture.Height / th) : 0;
  char text[256];
  std::snprintf(text, sizeof text, "%s  %dx%d  tile %dx%d  x%d", image.Name.c_str(), image.Picture.Width,
                image.Picture.Height, tw, th, count);
  return text;
}

// Used for measuring as well as drawing, so the width reserved for a label matches the text shown
// later.
void SetLabelFont(cairo_t* cr) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 11);
}

// Fills rows from the left and starts a new one when a panel would cross the right margin. Returns
// panels in image order and sets sheetHeight to include the bottom margin; with no images that is
// 12 + 0 + 12 = 24.
std::vector<TPanel> LayOut(cairo_t* measure, const std::vector<TArtImage>& images, int box, int& sheetHeight) {
  SetLabelFont(measure);
  std::vector<TPanel> panels;
  int x = kMargin, y = kMargin, rowHeight = 0;
  for (const TArtImage& image : images) {
    const int w = std::max(1, image.Picture.Width), h = std::max(1, image.Picture.Height);
    const double scale = std::min(1.0, double(box) / std::max(w, h));
    // A long thin picture could shrink to nothing: 2000x2 in a box of 600 has scale 0.3, and
    // int(0.6) is 0. The lower bound of 1 keeps it visible.
    const int pw = std::max(1, int(w * scale)), ph = std::max(1, int(h * scale));
    cairo_text_extents_t label;
    cairo_text_extents(measure, LabelText(image).c_str(), &label);
    // A label may be wider than its picture, and then it sets the panel's width. The + 1 makes up
    // for the fraction that int() drops.
    const int panelWidth = std::max(pw, int(label.x_advance) + 1);
    // The first test keeps a panel that is too wide for any row in the row it starts, instead of
    // leaving an empty row above it.
    if (x > kMargin && x + panelWidth > kSheetWidth - kMargin) {
      x = kMargin;
      y += rowHeight + kMargin;
      rowHeight = 0;
    }
    panels.push_back({&image, scale, x, y + kLabelHeight, pw, ph});
    x += panelWidth + kMargin;
    rowHeight = std::max(rowHeight, kLabelHeight + ph);
  }
  sheetHeight = y + rowHeight + kMargin;
  return panels;
}

// Cairo wants premultiplied pixels.
cairo_surface_t* MakeSurface(const orlix::TPixelImage& picture) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.Width, picture.Height);
  // Cairo asks for a flush before its pixel memory is touched directly and for mark_dirty
  // afterwards.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < picture.Height; ++y) {
    // The stride counts bytes, so the row offset is added to the byte pointer before the cast.
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < picture.Width; ++x) {
      const std::uint32_t p = picture.Pixels[std::size_t(y) * picture.Width + x];
      const std::uint32_t a = p >> 24;
      // Multiplies by alpha / 255, rounded to nearest: 200 at alpha 128 is (25600 + 127) / 255 =
      // 100. The result never exceeds alpha, as premultiplied pixels require.
      const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

orlix::TPixelImage SurfacePixels(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  orlix::TPixelImage out;
  out.Width = cairo_image_surface_get_width(surface);
  out.Height = cairo_image_surface_get_height(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  out.Pixels.resize(std::size_t(out.Width) * out.Height);
  for (int y = 0; y < out.Height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < out.Width; ++x) {
      const std::uint32_t p = row[x], a = p >> 24;
      // Undoes the premultiplication with rounding and avoids dividing by zero alpha. The trip is
      // not exact: 200 at alpha 128 became 100 and returns as (25500 + 64) / 128 = 199.
      const auto div = [a](std::uint32_t c) { return a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
      out.Pixels[std::size_t(y) * out.Width + x] =
          (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
    }
  }
  return out;
}

// The pattern shows through wherever the picture is transparent. Cells at the right and bottom are
// cut to the panel, so a width of 20 is split into 8, 8 and 4.
void DrawChecker(cairo_t* cr, const TPanel& panel) {
  const int cell = 8;
  for (int cy = 0; cy < panel.Height; cy += cell) {
    for (int cx = 0; cx < panel.Width; cx += cell) {
      const bool dark = ((cx / cell) + (cy / cell)) % 2 != 0;
      cairo_set_source_rgb(cr, dark ? 0.55 : 0.7, dark ? 0.55 : 0.7, dark ? 0.6 : 0.75);
      cairo_rectangle(cr, panel.X + cx, panel.Y + cy, std::min(cell, panel.Width - cx), std::min(cell, panel.Height - cy));
      cairo_fill(cr);
    }
  }
}

// Lines between patterns, in the panel's scale.
void DrawTileGrid(cairo_t* cr, const TPanel& panel) {
  const TArtImage& image = *panel.Image;
  const int tw = image.TileWidth < 1 ? image.Picture.Width : image.TileWidth;
  const int th = image.TileHeight < 1 ? image.Picture.Height : image.TileHeight;
  cairo_set_source_rgba(cr, 0.0, 1.0, 1.0, 0.8);
  cairo_set_line_width(cr, 1.0);
  // Steps in picture pixels and scales only the position, so rounding does not add up. DrawPanel
  // rejects empty pictures before this runs, so tw and th are at least 1 and both loops advance.
  for (int x = tw; x < image.Picture.Width; x += tw) {
    const double sx = panel.X + x * panel.Scale + 0.5;
    cairo_move_to(cr, sx, panel.Y);
    cairo_line_to(cr, sx, panel.Y + panel.Height);
  }
  for (int y = th; y < image.Picture.Height; y += th) {
    const double sy = panel.Y + y * panel.Scale + 0.5;
    cairo_move_to(cr, panel.X, sy);
    cairo_line_to(cr, panel.X + panel.Width, sy);
  }
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 1.0, 1.0, 0.0, 0.9);
  // The offset of half a pixel puts the frame on the pixels just outside the picture, hiding none
  // of it.
  cairo_rectangle(cr, panel.X - 0.5, panel.Y - 0.5, panel.Width + 1, panel.Height + 1);
  cairo_stroke(cr);
}

void DrawLabel(cairo_t* cr, const TPanel& panel) {
  SetLabelFont(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, panel.X, panel.Y - 4);
  cairo_show_text(cr, LabelText(*panel.Image).c_str());
}

bool DrawPanel(cairo_t* cr, const TPanel& panel, std::string& error) {
  const orlix::TPixelImage& picture = panel.Image->Picture;
  DrawLabel(cr, panel);
  DrawChecker(cr, panel);
  // MakeSurface reads Width * Height pixels without checking, so a mismatch must be caught before
  // it is called.
  if (picture.Width <= 0 || picture.Height <= 0 ||
      picture.Pixels.size() != std::size_t(picture.Width) * std::size_t(picture.Height)) {
    error = panel.Image->Name + ": the picture has no pixels or a wrong pixel count";
    return false;
  }
  cairo_surface_t* source = MakeSurface(picture);
  cairo_save(cr);
  cairo_translate(cr, panel.X, panel.Y);
  cairo_scale(cr, panel.Scale, panel.Scale);
  // The source is fixed to the coordinates in force when it is set, so the translation and scaling
  // have to come first.
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), panel.Scale < 1.0 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(source);
  DrawTileGrid(cr, panel);
  return true;
}

}  // namespace

bool PackDataFile(const std::vector<TArtImage>& images, const std::filesystem::path& path, std::string& error) {
  std::set<std::string> names;
  for (const TArtImage& image : images) {
    if (!names.insert(image.Name).second) {
      error = "image \"" + image.Name + "\" appears twice; the game would only ever find the first";
      return false;
    }
  }
  std::vector<orlix::TDataFileItem> items(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    orlix::TDataFileItem& item = items[i];
    item.Name = images[i].Name;
    item.Picture.ClassName = "TPNGObject";
    // The pixel test counts any non-zero value as solid, so fully transparent pixels must be
    // stored as 0 whatever colour the drawing left in them.
    TArtImage cleared = images[i];
    for (std::uint32_t& pixel : cleared.Picture.Pixels)
      if ((pixel >> 24) == 0) pixel = 0;
    if (!EncodeImage(cleared, item.Picture.Data, error)) return false;
    item.TileWidth = images[i].TileWidth;
    item.TileHeight = images[i].TileHeight;
    // Transparency comes from the pictures' alpha: no colour key.
    item.Transparent = false;
    item.TransparentColor = 0;
  }
  // Turns a TDataFileError into the false-and-error result that the other writers give.
  try {
    return orlix::WriteFileAtomically(path.string(), orlix::WriteDataFile(items), error);
  } catch (const orlix::TDataFileError& e) {
    error = e.what();
    return false;
  }
}

bool WriteContactSheet(const std::vector<TArtImage>& images, const std::filesystem::path& path, std::string& error) {
  int sheetHeight = 0;
  std::vector<TPanel> panels;
  // This 1x1 surface exists only because cairo needs a context to measure text, and the sheet's
  // height is not known yet.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* measure = cairo_create(scratch);
  // Tries smaller boxes until the sheet fits. Each try replaces both panels and sheetHeight, so
  // after the loop they belong to the same box.
  for (int box : {600, 400, 256, 128}) {
    panels = LayOut(measure, images, box, sheetHeight);
    if (sheetHeight <= kMaxSheetHeight) break;
  }
  cairo_destroy(measure);
  cairo_surface_destroy(scratch);
  if (sheetHeight > kMaxSheetHeight) {
    error = "too many images for one contact sheet";
    return false;
  }
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetWidth, sheetHeight);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.12, 0.12, 0.16);
  cairo_paint(cr);
  // A failed panel leaves through this flag rather than a return, so the context and the sheet are
  // still released below.
  bool ok = true;
  for (const TPanel& panel : panels) {
    if (!DrawPanel(cr, panel, error)) {
      ok = false;
      break;
    }
  }
  cairo_destroy(cr);
  std::vector<std::uint8_t> png;
  if (ok) ok = orlix::EncodePng(SurfacePixels(sheet), png, error);
  cairo_surface_destroy(sheet);
  return ok && orlix::WriteFileAtomically(path.string(), png, error);
}

bool WriteImagePngs(const std::vector<TArtImage>& images, const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir.string() + ": " + ec.message();
    return false;
  }
  for (const TArtImage& image : images) {
    std::vector<std::uint8_t> png;
    if (!EncodeImage(image, png, error)) return false;
    if (!orlix::WriteFileAtomically((dir / (image.Name + ".png")).string(), png, error)) return false;
  }
  return true;
}

}  // namespace assets
