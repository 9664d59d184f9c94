// The game's icon: the player's fighter climbing over a dark disc of space. One vector
// drawing, written as SVG and as PNGs for the desktop's icon theme and the window.
#include <cairo-svg.h>

#include <cmath>
#include <system_error>

#include "AssetTypes.h"
#include "engine/OrlixDataFile.h"
#include "engine/OrlixPicture.h"
#include "kit/Kit.h"

namespace assets {

using namespace kit;

namespace {

constexpr double kSide = 256;  // the drawing's own units; every output scales them

const TRgba HullLight = Rgb(226, 232, 242);
const TRgba HullDark = Rgb(70, 80, 98);
const TRgba Outline = Rgb(24, 30, 46);
const TRgba Accent = Rgb(255, 138, 36);
const TRgba Cyan = Rgb(80, 210, 255);

void SpaceDisc(cairo_t* cr) {
  cairo_arc(cr, 128, 128, 122, 0, 2 * Pi);
  FillRadial(cr, 100, 96, 0, 128, 128, 122, {{0, Rgb(26, 36, 78)}, {0.7, Rgb(10, 14, 34)}, {1, Rgb(4, 6, 16)}});
  cairo_save(cr);
  cairo_arc(cr, 128, 128, 120, 0, 2 * Pi);
  cairo_clip(cr);
  RadialGlow(cr, 70, 78, 70, Rgb(120, 60, 170, 0.45));  // nebula
  RadialGlow(cr, 196, 190, 56, Rgb(40, 110, 190, 0.35));
  // Stars on a sunflower spiral: spread evenly without a random generator.
  for (int i = 0; i < 34; ++i) {
    const double angle = i * 2.39996, radius = 114 * std::sqrt((i + 0.5) / 34.0);
    const double x = 128 + std::cos(angle) * radius, y = 128 + std::sin(angle) * radius;
    const double size = i % 5 == 0 ? 2.6 : (i % 2 ? 1.2 : 1.7);
    RadialGlow(cr, x, y, size * 2.2, Rgb(220, 235, 255, 0.9));
  }
  cairo_restore(cr);
  cairo_arc(cr, 128, 128, 121, 0, 2 * Pi);
  Stroke(cr, 3, Rgb(110, 170, 255, 0.55));
}

// The fighter in the player sprite's own units (120 wide, nose at the top), fewer panel lines:
// at 48 pixels only the silhouette and the colours read.
void Fighter(cairo_t* cr) {
  // engine flame under the nozzle
  cairo_move_to(cr, 53, 92);
  cairo_curve_to(cr, 53, 108, 58, 118, 60, 126);
  cairo_curve_to(cr, 62, 118, 67, 108, 67, 92);
  cairo_close_path(cr);
  FillVertical(cr, 92, 126, Rgb(255, 240, 170), Rgb(255, 90, 20, 0));
  RadialGlow(cr, 60, 94, 12, Rgb(140, 220, 255, 0.9));
  // wings with orange tips
  MirrorPath(cr, 60, {60, 34, 98, 50, 116, 64, 117, 77, 104, 81, 60, 78});
  FillVertical(cr, 34, 82, Rgb(120, 136, 164), Rgb(62, 72, 96), true);
  Stroke(cr, 2, Outline);
  for (int side = -1; side <= 1; side += 2) {
    const auto x = [side](double u) { return 60 + side * (u - 60); };
    PolyPath(cr, {x(88), 52, x(98), 57, x(98), 79, x(88), 79});
    SetColor(cr, Accent);
    cairo_fill(cr);
    RadialGlow(cr, x(112), 70, 6, WithAlpha(Cyan, 0.9));
    // tail fins
    PolyPath(cr, {x(67), 68, x(84), 85, x(85), 95, x(69), 90});
    FillVertical(cr, 68, 95, Rgb(140, 152, 175), Rgb(60, 68, 90), true);
    Stroke(cr, 2, Outline);
  }
  // fuselage, spine stripe and canopy
  MirrorPath(cr, 60, {60, 3, 64, 10, 68, 22, 71, 38, 72, 60, 71, 78, 67, 90, 60, 94});
  FillLinear(cr, 48, 0, 72, 0, {{0, HullDark}, {0.38, HullLight}, {0.6, Rgb(170, 180, 198)}, {1, Rgb(60, 68, 84)}},
             true);
  Stroke(cr, 2, Outline);
  cairo_rectangle(cr, 57.5, 46, 5, 32);
  SetColor(cr, Accent);
  cairo_fill(cr);
  EllipsePath(cr, 60, 29, 6, 13);
  FillLinear(cr, 0, 16, 0, 42, {{0, Rgb(150, 235, 255)}, {0.5, Rgb(30, 110, 170)}, {1, Rgb(10, 30, 60)}}, true);
  Stroke(cr, 1.5, Outline);
  EllipsePath(cr, 58, 23, 1.8, 5.5);
  SetColor(cr, Rgb(255, 255, 255, 0.75));
  cairo_fill(cr);
}

// The whole icon in a kSide x kSide square.
void DrawIcon(cairo_t* cr) {
  SpaceDisc(cr);
  cairo_save(cr);
  constexpr double scale = 1.5;
  cairo_translate(cr, 128 - 60 * scale, 30);
  cairo_scale(cr, scale, scale);
  Fighter(cr);
  cairo_restore(cr);
}

bool WritePngIcon(int size, const std::filesystem::path& path, std::string& error) {
  TCanvas canvas(size, size);
  cairo_scale(canvas.Cr(), size / kSide, size / kSide);
  DrawIcon(canvas.Cr());
  cairo_surface_flush(canvas.Surface());
  std::vector<std::uint8_t> png;
  return orlix::EncodePng(ToStraight(canvas.Surface()), png, error) &&
         orlix::WriteFileAtomically(path.string(), png, error);
}

bool WriteSvgIcon(const std::filesystem::path& path, std::string& error) {
  cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), kSide, kSide);
  cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);  // an icon is sized in pixels
  cairo_t* cr = cairo_create(surface);
  DrawIcon(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);  // writes the file
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = path.string() + ": " + cairo_status_to_string(status);
  return false;
}

}  // namespace

bool WriteIcons(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir.string() + ": " + ec.message();
    return false;
  }
  for (int size : kIconSizes) {
    if (!WritePngIcon(size, dir / IconFileName(size), error)) return false;
  }
  return WriteSvgIcon(dir / "quenrax.svg", error);
}

}  // namespace assets
