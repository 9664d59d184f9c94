/*
 * Selects fonts on a Cairo context, measures text, and lays it out as paths or shown glyphs.
 * UseFont leaves the face, size and options in the context, and the measuring and path functions
 * read them from there, so it has to run before them. Drawing goes through TextPath, which places
 * the whole string at once or one character at a time when tracking is set, and TextWidth measures
 * in the same two ways so that centred text stays centred. AlignedText selects its own face and
 * size, replacing what UseFont chose.
 */
#include "kit/Text.h"

#include <vector>

namespace assets::kit {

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
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  // Keeps advances unrounded, so widths summed character by character do not gather rounding
  // errors.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  // Cairo copied the options into the context, so this object can go at once.
  cairo_font_options_destroy(options);
}

namespace {

// Splits UTF-8 text into whole characters.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xE2 makes n = 3, which keeps a euro sign in one piece. If
    // the text ends inside a character, substr just returns the bytes that are left.
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Uses the pen advance rather than the inked width, so spaces count too.
double Advance(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}

}  // namespace

// Tracking goes between characters, so the one added after the last is taken off again: three
// advances of 10 with tracking 2 give 36 - 2 = 34. Empty text gives 0, not -tracking.
double TextWidth(cairo_t* cr, const std::string& text, double tracking) {
  if (tracking == 0) return Advance(cr, text);
  const auto chars = Characters(text);
  double w = 0;
  for (const auto& ch : chars) w += Advance(cr, ch) + tracking;
  return chars.empty() ? 0 : w - tracking;
}

// Adds to the context's current path without clearing or filling it; that is left to the caller.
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

void ShowText(cairo_t* cr, const std::string& text, double x, double baseline, const TRgba& c, double alpha) {
  // Drops any path left in the context, which the fill below would otherwise paint as well.
  cairo_new_path(cr);
  TextPath(cr, text, x, baseline);
  SetColor(cr, c, alpha);
  cairo_fill(cr);
}

void ShowTextCentered(cairo_t* cr, const std::string& text, double cx, double baseline, const TRgba& c,
                      double alpha) {
  ShowText(cr, text, cx - TextWidth(cr, text) / 2, baseline, c, alpha);
}

// Breaks greedily and at spaces only, and runs of spaces collapse to one. Three lines starting at
// baseline 100 with lineHeight 20 return 160; text without words returns the baseline unchanged.
double Paragraph(cairo_t* cr, const std::string& text, double x, double baseline, double width, double lineHeight,
                 const TRgba& c) {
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
    // A word wider than the paragraph still gets a line of its own and sticks out, because an
    // empty line takes any word.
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

void AlignedText(cairo_t* cr, const std::string& s, double x, double y, double size, const TRgba& c, TAlign align,
                 bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  double left = x;
  if (align == TAlign::Centre) left = x - e.x_advance / 2;
  else if (align == TAlign::Right) left = x - e.x_advance;
  SetColor(cr, c);
  cairo_move_to(cr, left, y);
  cairo_show_text(cr, s.c_str());
  // Showing text leaves a current point behind the last glyph; clearing it keeps later path calls
  // from starting there.
  cairo_new_path(cr);
}

}  // namespace assets::kit
