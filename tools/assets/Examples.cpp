// The pictures of the sample publisher screen (examples/wdata/config.ini).
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "AssetTypes.h"
#include "engine/OrlixDataFile.h"

namespace assets {

namespace {

// Draws the pictures of a sample screen with cairo: a starry backdrop with a title, and a set of
// button plates taken from a table. The drawing functions return a new surface that the caller
// owns, and WritePng takes it over, encodes it into memory and passes the bytes to the atomic
// writer. The first picture that fails ends the run.
void Label(cairo_t* cr, const char* text, double cx, double cy, double size) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  // Centres the inked box, not the advance. The bearings lead from the pen to the ink's top left
  // corner: with height 16 and y_bearing -16, cy 30 puts the baseline at 30 - 8 + 16 = 38.
  cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, cy - extents.height / 2 - extents.y_bearing);
  cairo_show_text(cr, text);
}

// A 200x60 plate: bevelled steel, an accent edge and its label. look: 0 normal, 1 hover, 2 disabled.
cairo_surface_t* Button(const char* text, double hue, int look) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 60);
  cairo_t* cr = cairo_create(surface);
  cairo_pattern_t* plate = cairo_pattern_create_linear(0, 0, 0, 60);
  // Hover lifts only the top colour stop, so red there goes from 0.16 to 0.28 while the bottom
  // stays dark.
  const double lift = look == 1 ? 0.12 : 0.0;
  const double grey = look == 2 ? 0.35 : 1.0;
  cairo_pattern_add_color_stop_rgb(plate, 0, (0.16 + lift) * grey, (0.22 + lift) * grey, (0.32 + lift) * grey);
  cairo_pattern_add_color_stop_rgb(plate, 1, 0.05 * grey, 0.08 * grey, 0.13 * grey);
  cairo_set_source(cr, plate);
  cairo_paint(cr);
  cairo_pattern_destroy(plate);
  // Hue blends from blue towards orange: 0.2 gives (0.42, 0.7, 0.9) and 1.0 gives (0.9, 0.7, 0.5).
  // A disabled plate ignores it.
  const double r = look == 2 ? 0.4 : 0.3 + 0.6 * hue, g = look == 2 ? 0.4 : 0.7, b = look == 2 ? 0.4 : 1.0 - 0.5 * hue;
  cairo_set_source_rgb(cr, r, g, b);
  cairo_set_line_width(cr, 3);
  // Inset by half the line width, so the 3-unit stroke ends exactly at the plate's edges: 1.5 +
  // 197 + 1.5 = 200.
  cairo_rectangle(cr, 1.5, 1.5, 197, 57);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, look == 2 ? 0.5 : 0.95, look == 2 ? 0.5 : 0.97, look == 2 ? 0.5 : 1.0);
  Label(cr, text, 100, 30, 22);
  cairo_destroy(cr);
  return surface;
}

cairo_surface_t* Background() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
  cairo_t* cr = cairo_create(surface);
  // The corners lie 500 from (400, 300), inside the outer radius of 520, so the gradient spans the
  // whole picture.
  cairo_pattern_t* sky = cairo_pattern_create_radial(400, 260, 20, 400, 300, 520);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.20, 0.12, 0.35);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.01, 0.01, 0.05);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // A fixed seed gives the same stars on every run. The shifts below skip the low bits, which
  // repeat quickly in this kind of generator.
  std::uint32_t seed = 1234;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double x = (seed >> 8) % 800;
    seed = seed * 1664525u + 1013904223u;
    const double y = (seed >> 8) % 600;
    const double bright = 0.4 + 0.6 * ((seed >> 4) % 100) / 100.0;
    cairo_set_source_rgb(cr, bright, bright, bright);
    cairo_arc(cr, x, y, (i % 9 == 0) ? 1.4 : 0.7, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0.85, 0.92, 1.0);
  Label(cr, "THANKS FOR PLAYING", 400, 200, 52);
  cairo_set_source_rgb(cr, 0.55, 0.75, 1.0);
  Label(cr, "QUENRAX", 400, 270, 30);
  cairo_destroy(cr);
  return surface;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Encodes with cairo's PNG writer and writes through the atomic writer; destroys the surface.
bool WritePng(cairo_surface_t* surface, const std::filesystem::path& path, std::string& error) {
  std::vector<std::uint8_t> png;
  const bool encoded = cairo_surface_write_to_png_stream(surface, AppendBytes, &png) == CAIRO_STATUS_SUCCESS;
  // Released before the result is tested, so both outcomes free it.
  cairo_surface_destroy(surface);
  if (!encoded) {
    error = "cannot encode " + path.string();
    return false;
  }
  return orlix::WriteFileAtomically(path.string(), png, error);
}

// Hue is a blend factor from 0 to 1, not an angle; Look takes the values that Button expects.
struct TButtonPicture {
  const char* File;
  const char* Text;
  double Hue;
  int Look;
};

const TButtonPicture kButtons[] = {
    {"more_n.png", "MORE GAMES", 0.2, 0}, {"more_h.png", "MORE GAMES", 0.2, 1}, {"site_n.png", "OUR WEBSITE", 0.6, 0},
    {"site_h.png", "OUR WEBSITE", 0.6, 1}, {"exit_n.png", "EXIT", 1.0, 0},      {"exit_h.png", "EXIT", 1.0, 1},
    {"exit_d.png", "EXIT", 1.0, 2},
};

}  // namespace

bool WriteExamplePictures(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!WritePng(Background(), dir / "share_back.png", error)) return false;
  for (const TButtonPicture& button : kButtons)
    if (!WritePng(Button(button.Text, button.Hue, button.Look), dir / button.File, error)) return false;
  return true;
}

}  // namespace assets
