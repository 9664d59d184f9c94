/*
 * Turns vector drawing into finished picture data. SingleImage and SheetImage own the canvas, run
 * the caller's draw callback on its context, clear the rim if asked, and hand over to MakeImage,
 * which converts Cairo's premultiplied pixels to straight alpha. Callbacks build paths, glows and
 * text on that same context, so transform, clip, font and source colour are shared state that
 * saves and restores must bracket. Text helpers measure and draw with whatever font is current, so
 * UseFont has to come first. The generator and noise functions depend only on their seeds and
 * arguments, so the same input repeats the same picture.
 */
#include "art_menu/Kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace artmenu {

// Bits above the low 24 are ignored, so an alpha byte in hex has no effect. 0xFF8000 gives 1.0,
// about 0.502, and 0.
TRgb Rgb(std::uint32_t hex) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate beyond both
// colours.
TRgb Mix(TRgb a, TRgb b, double t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

void SetColor(cairo_t* cr, TRgb c, double alpha) { cairo_set_source_rgba(cr, c.R, c.G, c.B, alpha); }

void AddStop(cairo_pattern_t* p, double offset, TRgb c, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.R, c.G, c.B, alpha);
}

// The shifts update State, while the multiplication only scrambles the returned value. A zero
// State would stay zero forever; the constructor's + 1 turns seed 0 into State 1. Changing a shift
// or their order changes every picture drawn from the sequence.
std::uint64_t TMenuArtXorshift::NextBits() {
  State ^= State >> 12;
  State ^= State << 25;
  State ^= State >> 27;
  return State * 0x2545F4914F6CDD1Dull;
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53. The largest
// result is just under 1, so Below(n) stays within 0..n-1 for positive n.
double TMenuArtXorshift::Unit() { return double(NextBits() >> 11) * (1.0 / 9007199254740992.0); }

namespace {

// Negative coordinates convert to unsigned modulo 2^32, and the products wrap the same way, so
// every lattice point has a defined, repeatable value.
std::uint32_t Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

// C++ remainders keep the sign of the dividend, hence the correction: with period 4, -1 % 4 is -1
// and becomes 3. A period of zero or less turns wrapping off.
int Wrap(int v, int period) {
  if (period <= 0) return v;
  v %= period;
  return v < 0 ? v + period : v;
}

// Wrapping happens before hashing, so points a whole period apart get identical values. The low 24
// bits are scaled to 0..1 with both ends included.
double Lattice(int x, int y, std::uint32_t seed, int px, int py) {
  return (Hash(Wrap(x, px), Wrap(y, py), seed) & 0xFFFFFF) / double(0xFFFFFF);
}

// The slope is zero at t = 0 and t = 1, so neighbouring noise cells meet without a visible crease.
double Smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

// Blends the four lattice corners around the point, first along x, then along y. floor, unlike a
// plain cast, keeps negative input continuous: x = -0.25 falls in cell -1 with fraction 0.75.
double ValueNoise(double x, double y, std::uint32_t seed, int periodX, int periodY) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  const double tx = Smooth(x - fx), ty = Smooth(y - fy);
  const double a = Lattice(ix, iy, seed, periodX, periodY), b = Lattice(ix + 1, iy, seed, periodX, periodY);
  const double c = Lattice(ix, iy + 1, seed, periodX, periodY), d = Lattice(ix + 1, iy + 1, seed, periodX, periodY);
  const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

// octaves must be at least 1, because norm is the divisor. Dividing by it brings the sum back to
// 0..1: three octaves add weights 0.5 + 0.25 + 0.125 = 0.875.
double FractalNoise(double x, double y, std::uint32_t seed, int octaves, int periodX, int periodY) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave gets its own seed, otherwise all of them would sample the same lattice.
    sum += amp * ValueNoise(x, y, seed + std::uint32_t(i) * 101u, periodX, periodY);
    norm += amp;
    x *= 2;
    y *= 2;
    // The periods double together with the coordinates, so each octave still repeats over the same
    // distance in the original x and y. Zero stays zero and remains unwrapped.
    periodX *= 2;
    periodY *= 2;
    amp *= 0.5;
  }
  return sum / norm;
}

TCanvas::TCanvas(int width, int height) : W(width), H(height) {
  // Cairo starts a new image surface fully transparent, so untouched areas end up as alpha 0.
  Target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  Context = cairo_create(Target);
  cairo_set_antialias(Context, CAIRO_ANTIALIAS_GOOD);
}

TCanvas::~TCanvas() {
  cairo_destroy(Context);
  cairo_surface_destroy(Target);
}

orlix::TPixelImage TCanvas::ToPicture() const {
  // Pending drawing must reach the pixel buffer before it is read directly.
  cairo_surface_flush(Target);
  orlix::TPixelImage out;
  out.Width = W;
  out.Height = H;
  out.Pixels.resize(std::size_t(W) * H);
  const unsigned char* data = cairo_image_surface_get_data(Target);
  const int stride = cairo_image_surface_get_stride(Target);
  for (int y = 0; y < H; ++y) {
    // Rows are found through the stride, which is in bytes and may be larger than W * 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < W; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      std::uint32_t value = 0;
      if (a == 255) {
        value = p;
      } else if (a != 0) {
        // Undoes the premultiplication with rounding to nearest. With a = 128, a stored 64 becomes
        // (64 * 255 + 64) / 128 = 128. The clamp keeps a result above 255 from spilling into the
        // next channel.
        auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        value = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
      }
      out.Pixels[std::size_t(y) * W + x] = value;
    }
  }
  return out;
}

assets::TArtImage MakeImage(const std::string& name, const TCanvas& canvas, int tileWidth, int tileHeight) {
  assets::TArtImage image;
  image.Name = name;
  image.Picture = canvas.ToPicture();
  image.TileWidth = tileWidth;
  image.TileHeight = tileHeight;
  return image;
}

// Works in cr's current transform and clip, which lets SheetImage clear each tile separately.
// Saving and restoring keeps the CLEAR operator from affecting later drawing.
void ClearRim(cairo_t* cr, int w, int h) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, 0, 0, w, 1);
  cairo_rectangle(cr, 0, h - 1, w, 1);
  // The side strips skip the rows already covered: for h = 48 they span rows 1 to 46.
  cairo_rectangle(cr, 0, 1, 1, h - 2);
  cairo_rectangle(cr, w - 1, 1, 1, h - 2);
  cairo_fill(cr);
  cairo_restore(cr);
}

assets::TArtImage SingleImage(const std::string& name, int width, int height, const std::function<void(cairo_t*)>& draw,
                              TRim rim) {
  TCanvas canvas(width, height);
  // Undoes any transform or clip the callback leaves behind, so the rim is cleared at the true
  // picture edge.
  cairo_save(canvas.Cr());
  draw(canvas.Cr());
  cairo_restore(canvas.Cr());
  if (rim == TRim::Clear) ClearRim(canvas.Cr(), width, height);
  return MakeImage(name, canvas, width, height);
}

assets::TArtImage SheetImage(const std::string& name, int tileWidth, int tileHeight, int count, int cols,
                             const std::function<void(cairo_t*, int)>& draw, TRim rim) {
  // Rounds up: 7 tiles in 3 columns need 3 rows. The unused cells stay transparent.
  const int rows = (count + cols - 1) / cols;
  TCanvas canvas(tileWidth * cols, tileHeight * rows);
  cairo_t* cr = canvas.Cr();
  for (int i = 0; i < count; ++i) {
    cairo_save(cr);
    // Tiles fill row by row; with 3 columns, tile 4 lands in column 1, row 1.
    cairo_translate(cr, (i % cols) * tileWidth, (i / cols) * tileHeight);
    cairo_rectangle(cr, 0, 0, tileWidth, tileHeight);
    cairo_clip(cr);
    // The inner save discards the callback's state changes but keeps the tile's translation and
    // clip, which ClearRim still needs.
    cairo_save(cr);
    draw(cr, i);
    cairo_restore(cr);
    if (rim == TRim::Clear) ClearRim(cr, tileWidth, tileHeight);
    cairo_restore(cr);
  }
  return MakeImage(name, canvas, tileWidth, tileHeight);
}

namespace {

// One box pass along a line of n premultiplied pixels with the given step between them.
void BoxLine(std::uint32_t* p, int n, int step, int radius, std::vector<std::uint32_t>& line) {
  line.resize(n);
  // Reads come from this copy because the results overwrite the same pixels that later windows
  // still need.
  for (int i = 0; i < n; ++i) line[i] = p[std::size_t(i) * step];
  const int span = 2 * radius + 1;
  std::uint32_t sum[4] = {0, 0, 0, 0};
  auto add = [&](int i, int sign) {
    if (i < 0 || i >= n) return;
    const std::uint32_t v = line[i];
    // A sign of -1 converts to 0xFFFFFFFF, and multiplying by it subtracts modulo 2^32. A value is
    // removed only after it was added, so the sums come out right.
    for (int c = 0; c < 4; ++c) sum[c] += std::uint32_t(sign) * ((v >> (8 * c)) & 0xFF);
  };
  for (int i = -radius; i <= radius; ++i) add(i, 1);
  for (int i = 0; i < n; ++i) {
    std::uint32_t v = 0;
    // The divisor stays the full span even where the window hangs over the end, so missing pixels
    // count as transparent. With radius 1, the first pixel of a solid 255 line becomes (510 + 1) /
    // 3 = 170.
    for (int c = 0; c < 4; ++c) v |= ((sum[c] + span / 2) / span) << (8 * c);
    p[std::size_t(i) * step] = v;
    // Slides the window one pixel, so the cost per pixel does not depend on the radius.
    add(i - radius, -1);
    add(i + radius + 1, 1);
  }
}

}  // namespace

// Blurs all four premultiplied channels alike, so transparent pixels add no colour of their own. A
// radius of zero or less leaves the surface untouched.
void BlurSurface(cairo_surface_t* surface, int radius) {
  if (radius <= 0) return;
  cairo_surface_flush(surface);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  // Three passes add up their reach: radius 5 gives r = 2 and spreads up to 6 pixels each way.
  const int r = std::max(1, radius / 2);
  std::vector<std::uint32_t> line;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) BoxLine(data + std::size_t(y) * stride, w, 1, r, line);
    for (int x = 0; x < w; ++x) BoxLine(data + x, h, stride, r, line);
  }
  // Tells Cairo the pixels were changed behind its back, so it drops anything it cached.
  cairo_surface_mark_dirty(surface);
}

void Glow(cairo_t* cr, double radius, TRgb c, double alpha, const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* target = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* lc = cairo_create(layer);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The layer matches the target's size and transform, so the shape lands on the same pixels as if
  // drawn directly.
  cairo_set_matrix(lc, &m);
  cairo_set_source_rgba(lc, 1, 1, 1, 1);
  draw(lc);
  cairo_destroy(lc);
  // The radius counts device pixels and ignores any scaling in cr. Below 0.5 it rounds to 0 and
  // the shape stays sharp.
  BlurSurface(layer, int(std::lround(radius)));
  cairo_save(cr);
  // The layer is already in device pixels, so applying cr's transform again would shift it. The
  // clip still holds, which keeps a glow inside its sheet tile. Only the layer's alpha matters to
  // the mask.
  cairo_identity_matrix(cr);
  SetColor(cr, c, alpha);
  cairo_mask_surface(cr, layer, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(layer);
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Caps the radius so opposite corners cannot overlap: a 40 x 10 box with r = 8 uses 5.
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void ChamferPath(cairo_t* cr, double x, double y, double w, double h, double cut) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x + cut, y);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w, y + h - cut);
  cairo_line_to(cr, x + w - cut, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_line_to(cr, x, y + cut);
  cairo_close_path(cr);
}

// cut is not limited here; keep it to half the shorter side or less, or the edges cross.
void OctPath(cairo_t* cr, double x, double y, double w, double h, double cut) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x + cut, y);
  cairo_line_to(cr, x + w - cut, y);
  cairo_line_to(cr, x + w, y + cut);
  cairo_line_to(cr, x + w, y + h - cut);
  cairo_line_to(cr, x + w - cut, y + h);
  cairo_line_to(cr, x + cut, y + h);
  cairo_line_to(cr, x, y + h - cut);
  cairo_line_to(cr, x, y + cut);
  cairo_close_path(cr);
}

void RadialSpot(cairo_t* cr, double cx, double cy, double radius, TRgb c, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  AddStop(p, 0, c, alpha);
  // The early middle stop gives a bright core with a long faint tail instead of an even fade.
  AddStop(p, 0.35, c, alpha * 0.45);
  AddStop(p, 1, c, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void UseFont(cairo_t* cr, TFace face, double size) {
  switch (face) {
    case TFace::Title: cairo_select_font_face(cr, "URW Gothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD); break;
    case TFace::Label:
      cairo_select_font_face(cr, "DejaVu Sans Condensed", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      break;
    case TFace::Body: cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL); break;
    case TFace::BodyBold: cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD); break;
    case TFace::Mono:
      cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      break;
  }
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  // Without hinting, letter widths are not snapped to whole pixels, so measured and drawn
  // positions agree at fractional sizes.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

namespace {

// Splits UTF-8 text into whole characters.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  // The lead byte gives the length, so the two bytes of an accented letter stay together. A stray
  // continuation byte counts as one character, and substr shortens a sequence cut off at the end.
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

double Advance(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

}  // namespace

double TextWidth(cairo_t* cr, const std::string& text, double tracking) {
  if (tracking == 0) return Advance(cr, text);
  const auto chars = Characters(text);
  double w = 0;
  for (const auto& ch : chars) w += Advance(cr, ch) + tracking;
  // Tracking goes between letters only, so the last one is taken off: three letters of advance 10
  // with tracking 2 measure 34.
  return chars.empty() ? 0 : w - tracking;
}

// Adds outlines to the current path without painting, leaving fill or stroke to the caller. The
// tracked steps match those of TextWidth, which centring relies on.
void TextPath(cairo_t* cr, const std::string& text, double x, double baseline, double tracking) {
  if (tracking == 0) {
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, text.c_str());
    return;
  }
  for (const auto& ch : Characters(text)) {
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, ch.c_str());
    x += Advance(cr, ch) + tracking;
  }
}

void TextPathCentered(cairo_t* cr, const std::string& text, double cx, double baseline, double tracking) {
  TextPath(cr, text, cx - TextWidth(cr, text, tracking) / 2, baseline, tracking);
}

void ShowText(cairo_t* cr, const std::string& text, double x, double baseline, TRgb c, double alpha) {
  // Drops any leftover path, which would otherwise be filled along with the text.
  cairo_new_path(cr);
  TextPath(cr, text, x, baseline);
  SetColor(cr, c, alpha);
  cairo_fill(cr);
}

void ShowTextCentered(cairo_t* cr, const std::string& text, double cx, double baseline, TRgb c, double alpha) {
  ShowText(cr, text, cx - TextWidth(cr, text) / 2, baseline, c, alpha);
}

// Fills lines greedily, breaking only at spaces and collapsing runs of them. Two lines starting at
// baseline 100 with height 14 return 128; empty text returns the baseline unchanged.
double Paragraph(cairo_t* cr, const std::string& text, double x, double baseline, double width, double lineHeight,
                 TRgb c) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : text) {
    if (ch == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  if (!word.empty()) words.push_back(word);
  std::string line;
  for (const auto& w : words) {
    const std::string candidate = line.empty() ? w : line + " " + w;
    // The empty-line check lets a word wider than width stand on its own line instead of producing
    // a blank one.
    if (!line.empty() && TextWidth(cr, candidate) > width) {
      ShowText(cr, line, x, baseline, c);
      baseline += lineHeight;
      line = w;
    } else {
      line = candidate;
    }
  }
  if (!line.empty()) {
    ShowText(cr, line, x, baseline, c);
    baseline += lineHeight;
  }
  return baseline;
}

}  // namespace artmenu
