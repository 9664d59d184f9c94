// Text through Cairo's toy API (fontconfig picks the face).
#pragma once
#include <cairo.h>

#include <string>

#include "kit/Color.h"

namespace assets::kit {

// Faces with grey antialiasing and no hinting, so text looks the same at every position.
enum class TFace { Title, Label, Body, BodyBold, Mono };
void UseFont(cairo_t* cr, TFace face, double size);
double TextWidth(cairo_t* cr, const std::string& text, double tracking = 0);
// Text path with extra space between letters, starting at (x, baseline).
void TextPath(cairo_t* cr, const std::string& text, double x, double baseline, double tracking = 0);
void TextPathCentered(cairo_t* cr, const std::string& text, double cx, double baseline, double tracking = 0);
// Fills the text in colour c.
void ShowText(cairo_t* cr, const std::string& text, double x, double baseline, const TRgba& c, double alpha = 1.0);
void ShowTextCentered(cairo_t* cr, const std::string& text, double cx, double baseline, const TRgba& c,
                      double alpha = 1.0);
// Word-wrapped paragraph; returns the baseline below the last line.
double Paragraph(cairo_t* cr, const std::string& text, double x, double baseline, double width, double lineHeight,
                 const TRgba& c);

// Shown glyphs (not a filled path) in DejaVu Sans with the context's font options, aligned on x at baseline y.
enum class TAlign { Left, Centre, Right };
void AlignedText(cairo_t* cr, const std::string& s, double x, double y, double size, const TRgba& c,
                 TAlign align = TAlign::Centre, bool bold = true);

}  // namespace assets::kit
