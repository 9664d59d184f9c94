// The images of the menu file only: backdrop layers, title, menu buttons, option widgets,
// panels and the help-page prizes.
#include <cmath>

#include "AssetTypes.h"
#include "art_menu/MenuParts.h"
#include "art_menu/Prizes.h"
#include "art_menu/Ui.h"
#include "kit/Kit.h"

namespace assets {

namespace {

using namespace artmenu;
using namespace kit;

// Fixes size, colour and lettering size in one place so that the main menu's buttons match;
// ButtonImage does the drawing.
TArtImage MenuButton(const char* name, const char* label) {
  return ButtonImage(name, 240, 50, label, palette::Cyan, 19);
}

// As tall as MenuButton but 40 pixels narrower, with lettering one step smaller.
TArtImage SmallButton(const char* name, const char* label) {
  return ButtonImage(name, 200, 50, label, palette::Cyan, 18);
}

// Publisher link: a badge with a globe and two lines of text.
TArtImage WebsiteBadge() {
  return DrawSheet("b_logo", 160, 84, 2, 2, [](cairo_t* cr, int i) {
    // Frame 0 is the resting look and frame 1 the hover look; both share one geometry, so the
    // badge does not shift when the frame changes.
    const bool hover = i == 1;
    const TRgba accent = hover ? palette::Amber : palette::Cyan;
    if (hover) {
      // The glow goes down before the body and uses the same outline, so the body covers its
      // middle and the halo shows around the edge. Change both ChamferPath calls together.
      ShapeGlow(cr, 6, accent, 0.8, [](cairo_t* g) {
        ChamferPath(g, 6, 8, 148, 70, 16);
        cairo_fill(g);
      });
    }
    ChamferPath(cr, 6, 8, 148, 70, 16);
    FillLinear(cr, 0, 8, 0, 78, {{0, hover ? Rgb(0x2f5f92) : Rgb(0x1f3b60)}, {1, Rgb(0x0a1830)}});
    // Inset by half the 1.5 line width: the stroke's outer edge falls at 6.75 - 0.75 = 6, exactly
    // on the edge of the filled body.
    ChamferPath(cr, 6.75, 8.75, 146.5, 68.5, 15.5);
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, hover ? Mix(accent, Rgb(0xffffff), 0.4) : palette::CyanDim, 1.0);
    cairo_stroke(cr);
    // Globe.
    const double gx = 38, gy = 43, r = 17;
    cairo_arc(cr, gx, gy, r, 0, 2 * M_PI);
    SetColor(cr, Rgb(0x0a2038), 1.0);
    // Keeps the circle as the current path, so the stroke below can outline it without building it
    // again.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    SetColor(cr, accent, 1.0);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.2);
    // Meridians are circles squeezed sideways, with half-widths of 17 * 0.45 = 7.65 and 17 * 0.85
    // = 14.45. The scale is undone before the stroke, since otherwise the line would be squeezed
    // too and come out thinner at the sides.
    for (double s : {0.45, 0.85}) {
      cairo_save(cr);
      cairo_translate(cr, gx, gy);
      cairo_scale(cr, s, 1);
      cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
      cairo_restore(cr);
      cairo_stroke(cr);
    }
    cairo_move_to(cr, gx - r, gy);
    cairo_line_to(cr, gx + r, gy);
    // At 8 above or below the centre the circle is sqrt(17 * 17 - 8 * 8) = 15 wide to each side,
    // so a half-length of 14.45 stays inside the rim.
    cairo_move_to(cr, gx - r * 0.85, gy - 8);
    cairo_line_to(cr, gx + r * 0.85, gy - 8);
    cairo_move_to(cr, gx - r * 0.85, gy + 8);
    cairo_line_to(cr, gx + r * 0.85, gy + 8);
    cairo_stroke(cr);
    UseFont(cr, TFace::Label, 14);
    ShowText(cr, "VISIT OUR", 64, 39, hover ? Rgb(0xfff4e0) : palette::Text);
    UseFont(cr, TFace::Label, 17);
    ShowText(cr, "WEBSITE", 64, 58, hover ? palette::Amber : palette::Cyan);
  });
}

// The two frames differ only in their label, whereas OnOffToggle also changes the colour and the
// last argument. Frame 0 is full screen, frame 1 windowed.
TArtImage ScreenModeToggle() {
  return DrawSheet("b_scrmode", 200, 50, 2, 2, [](cairo_t* cr, int i) {
    DrawToggle(cr, 200, 50, i == 0 ? "FULL SCREEN" : "WINDOWED", palette::Cyan, true);
  });
}

TArtImage OnOffToggle() {
  return DrawSheet("b_on", 110, 50, 2, 2, [](cairo_t* cr, int i) {
    if (i == 0) DrawToggle(cr, 110, 50, "ON", palette::Green, true);
    else DrawToggle(cr, 110, 50, "OFF", palette::Red, false);
  });
}

// Dark text plate; the game writes white text from x 3, so the rim stays thin on the left.
TArtImage NameField() {
  return DrawSingle("Edit", 220, 40, [](cairo_t* cr) {
    RoundRectPath(cr, 1, 1, 218, 38, 5);
    FillLinear(cr, 0, 1, 0, 39, {{0, Rgb(0x02050b)}, {1, Rgb(0x0a1628)}});
    // A shadow under the top edge, fading from 0.8 to nothing at y 9, makes the plate look sunken.
    cairo_rectangle(cr, 2, 2, 216, 8);
    FillLinear(cr, 0, 1, 0, 9, {{0, Rgb(0x000000), 0.8}, {1, Rgb(0x000000), 0}});
    // Half-pixel coordinates centre the 1-pixel line on whole pixels, which keeps the straight
    // edges sharp.
    RoundRectPath(cr, 1.5, 1.5, 217, 37, 4.5);
    cairo_set_line_width(cr, 1);
    SetColor(cr, palette::Cyan, 0.75);
    cairo_stroke(cr);
    // A dim bar near the right end, centred in height with 12 pixels above and below.
    cairo_rectangle(cr, 206, 12, 4, 16);
    SetColor(cr, palette::CyanDim, 0.6);
    cairo_fill(cr);
  });
}

}  // namespace

// Each image carries the name it is stored under, so a label can change freely but a name cannot
// without changing whatever looks it up.
std::vector<TArtImage> DrawMenuImages() {
  std::vector<TArtImage> images;
  images.push_back(StudioLogo());
  images.push_back(MainFrame());
  images.push_back(Foreground());
  images.push_back(GameName());
  images.push_back(StarWisps());
  images.push_back(MenuButton("b_stgame", "NEW GAME"));
  images.push_back(MenuButton("b_opt", "OPTIONS"));
  images.push_back(MenuButton("b_hiscr", "HIGH SCORES"));
  images.push_back(MenuButton("b_help", "HELP"));
  images.push_back(MenuButton("b_visit", "MORE GAMES"));
  images.push_back(MenuButton("b_exit", "EXIT"));
  images.push_back(WebsiteBadge());
  images.push_back(SmallButton("b_apply", "APPLY"));
  images.push_back(SmallButton("b_cancel", "CANCEL"));
  images.push_back(ScreenModeToggle());
  images.push_back(OnOffToggle());
  images.push_back(NameField());
  images.push_back(SmallButton("b_back", "BACK"));
  images.push_back(SmallButton("b_next", "NEXT  >"));
  images.push_back(SmallButton("b_prev", "<  PREV"));
  // These two call ButtonImage directly because their long labels need wider, lower plates and
  // smaller lettering than the helpers give.
  images.push_back(ButtonImage("b_clrhiscr", 250, 36, "CLEAR HIGH SCORES", palette::Amber, 15));
  images.push_back(ButtonImage("b_viewwhiscr", 340, 36, "VIEW ONLINE HIGH SCORES", palette::Cyan, 15));
  // Same look as "b_back", but a separate image under its own name.
  images.push_back(SmallButton("b_back1", "BACK"));
  images.push_back(OptionsPanel());
  images.push_back(HelpMission());
  images.push_back(HelpControls());
  images.push_back(HelpPrizes());
  images.push_back(HelpScoring());
  images.push_back(HiScorePanel());
  // Title and question are drawn into the panel picture; the "b_yes" and "b_no" buttons come from
  // DrawSharedImages.
  images.push_back(DialogPanel("scr_ExitTheGame", "EXIT THE GAME?", "Really quit Quenrax?", TDialogIcon::Power));
  images.push_back(DialogPanel("scr_clearhiscr", "CLEAR THE HIGH-SCORE TABLE?", "All ten entries will be reset.",
                                   TDialogIcon::Erase));
  // Numbering starts at 4 because DrawSharedImages supplies "priz1" to "priz3".
  images.push_back(PrizeImage("priz4", TPrizeKind::Shield, 9));
  images.push_back(PrizeImage("priz5", TPrizeKind::Repair, 9));
  images.push_back(PrizeImage("priz6", TPrizeKind::ExtraLife, 9));
  images.push_back(PrizeImage("priz7", TPrizeKind::Money, 6));
  return images;
}

}  // namespace assets
