// The menu look: buttons, toggles, panels, lamp housings and title lettering.
#pragma once
#include <cairo.h>

#include <string>

#include "kit/Kit.h"

namespace assets::artmenu {

enum class TButtonState { Normal, Hover };

// A chamfered command button filling the tile (w x h), label baked in.
void DrawButton(cairo_t* cr, int w, int h, const std::string& label, TButtonState state, kit::TRgba accent,
                double fontSize);
// Two tiles: normal, hover.
TArtImage ButtonImage(const std::string& name, int w, int h, const std::string& label, kit::TRgba accent,
                              double fontSize);
// A toggle plate showing a state label and a lamp (lit in accent colour).
void DrawToggle(cairo_t* cr, int w, int h, const std::string& label, kit::TRgba lamp, bool lit);

// An opaque panel of w x h with a title bar; returns nothing, draws into cr at (0, 0).
void DrawPanel(cairo_t* cr, int w, int h, const std::string& title);
// Recessed dark slot where a widget or text sits.
void DrawRecess(cairo_t* cr, double x, double y, double w, double h, double r);
// A lamp socket (ring with a dark lens) centred on (cx, cy).
void DrawLampSocket(cairo_t* cr, double cx, double cy, double r);
// Thin cyan corner brackets around a rectangle.
void DrawBrackets(cairo_t* cr, double x, double y, double w, double h, double len, kit::TRgba c, double alpha);
// Glowing headline lettering, centred.
void DrawHeadline(cairo_t* cr, const std::string& text, double cx, double baseline, double size, kit::TRgba glow,
                  double tracking = 2);
// The game's name as chrome lettering, centred on cx.
void DrawTitleLettering(cairo_t* cr, double cx, double baseline, double size);
// A horizontal divider with a bright centre.
void DrawDivider(cairo_t* cr, double x, double y, double w, kit::TRgba c);
// A small rivet.
void DrawRivet(cairo_t* cr, double x, double y);
// A keyboard key cap with a label.
void DrawKeyCap(cairo_t* cr, double x, double y, double w, double h, const std::string& label);

}  // namespace assets::artmenu
