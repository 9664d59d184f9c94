// Panels of the menu file: options, help pages, high-score frame and yes/no dialogs.
#include <cmath>
#include <string>

#include "art_menu/MenuParts.h"
#include "art_menu/Ui.h"
#include "kit/Kit.h"

namespace assets::artmenu {

using namespace kit;

using namespace palette;

namespace {

// Used by the MONEY prize, the points column of the score table and the first-place bar of the
// high-score panel, so a change here recolours all three.
const TRgba kGold = Rgb(0xffd060);

// Right-aligns the page number by measuring it: the text starts at w - 32 - width, so on a 700
// wide page it ends at x 668. The font has to be selected before TextWidth, because the
// measurement depends on it. The total of 4 is part of the text, so another help page means
// editing it here too.
void PageMark(cairo_t* cr, int w, int page) {
  UseFont(cr, TFace::Label, 13);
  const std::string text = std::to_string(page) + " / 4";
  ShowText(cr, text, w - 32 - TextWidth(cr, text), 36, TextSoft, 0.9);
  UseFont(cr, TFace::Label, 13);
  ShowText(cr, "HELP", 32, 36, TextSoft, 0.9);
}

// Draws a triangle pointing right, 5 wide and 8 tall, with y as its vertical centre. Callers that
// place it beside text pass the baseline minus 5, which lifts it to the middle of the letters. The
// font is left alone, so a caller may set it once before a loop.
void Bullet(cairo_t* cr, double x, double y, TRgba c) {
  cairo_move_to(cr, x, y - 4);
  cairo_line_to(cr, x + 5, y);
  cairo_line_to(cr, x, y + 4);
  cairo_close_path(cr);
  SetColor(cr, c, 1.0);
  cairo_fill(cr);
}

// Label on the left, dotted leader towards the widget on the right.
void OptionRow(cairo_t* cr, const char* label, double centreY, double leaderEnd) {
  // The row is laid out around centreY: the bullet is centred on it, and the label's baseline lies
  // 7.5 below so that 21 px letters look centred as well.
  Bullet(cr, 44, centreY, Cyan);
  UseFont(cr, TFace::Label, 21);
  const double width = TextWidth(cr, label, 1.5);
  cairo_new_path(cr);
  TextPath(cr, label, 58, centreY + 7.5, 1.5);
  SetColor(cr, Text, 1.0);
  cairo_fill(cr);
  // Dots are 3 wide on a pitch of 8, starting 14 after the measured label. With leaderEnd 364 the
  // last dot starts before 354 and ends before 357, so the widget keeps a gap of at least 7. A
  // label that reaches too far gives no dots, and the fill below then has an empty path.
  for (double x = 58 + width + 14; x < leaderEnd - 10; x += 8) {
    cairo_rectangle(cr, x, centreY, 3, 2);
  }
  SetColor(cr, CyanDim, 0.7);
  cairo_fill(cr);
}

// A transparent window of at least 48 x 48 at (x, y) with a glowing rim around it.
void PrizeHole(cairo_t* cr, double x, double y, TRgba rim) {
  // Layers go from the outside in: glow, solid plate, bright rim and finally the cut. The cut must
  // come last, since anything painted over the opening afterwards would close it again.
  ShapeGlow(cr, 6, rim, 0.8, [&](cairo_t* g) {
    RoundRectPath(g, x - 6, y - 6, 60, 60, 10);
    cairo_set_line_width(g, 3);
    cairo_stroke(g);
  });
  RoundRectPath(cr, x - 6, y - 6, 60, 60, 10);
  SetColor(cr, Rgb(0x2c4566), 1.0);
  cairo_fill(cr);
  RoundRectPath(cr, x - 5, y - 5, 58, 58, 9);
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, Mix(rim, Rgb(0xffffff), 0.3), 0.9);
  cairo_stroke(cr);
  // CLEAR sets the covered pixels to fully transparent whatever the source colour is. The save and
  // restore pair confines the operator to this one fill; without it, later drawing on cr would
  // erase instead of paint.
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  // The opening runs from x - 3 to x + 51, which leaves 3 px free around a 48 px sprite. The plate
  // runs from x - 6 to x + 54, so a 3 px frame of it remains.
  RoundRectPath(cr, x - 3, y - 3, 54, 54, 8);
  cairo_fill(cr);
  cairo_restore(cr);
}

void PrizeLabel(cairo_t* cr, double x, double y, const char* title, const char* text, TRgba c, double width) {
  UseFont(cr, TFace::Label, 17);
  cairo_new_path(cr);
  TextPath(cr, title, x, y + 18, 1);
  SetColor(cr, c, 1.0);
  cairo_fill(cr);
  UseFont(cr, TFace::Body, 12.5);
  Paragraph(cr, text, x, y + 36, width, 16, TextSoft);
}

// The height is fixed at 64 and only the width varies. The brackets are inset by 4, hence their
// height of 56, and both texts are centred on x + w / 2.
void StatBox(cairo_t* cr, double x, double y, double w, const char* value, const char* label, TRgba c) {
  DrawRecess(cr, x, y, w, 64, 8);
  DrawBrackets(cr, x + 4, y + 4, w - 8, 56, 8, c, 0.8);
  // The title face has no symbols such as the infinity sign.
  const bool symbol = static_cast<unsigned char>(value[0]) >= 0x80;
  // The infinity sign starts with byte 0xE2 in UTF-8 and so gets the body face, while "100" starts
  // with 0x31 and gets the title face. The cast to unsigned char matters because plain char may be
  // signed, and 0xE2 would then compare as -30. An empty value reads the terminating zero and
  // counts as ordinary text.
  if (symbol) UseFont(cr, TFace::BodyBold, 36);
  else UseFont(cr, TFace::Title, 28);
  cairo_new_path(cr);
  // The symbol is set larger, 36 against 28, so its baseline is 3 px lower to keep it visually
  // centred above the label.
  TextPathCentered(cr, value, x + w / 2, y + (symbol ? 37 : 34), 1);
  SetColor(cr, c, 1.0);
  cairo_fill(cr);
  UseFont(cr, TFace::Label, 12);
  cairo_new_path(cr);
  TextPathCentered(cr, label, x + w / 2, y + 53, 2);
  SetColor(cr, TextSoft, 1.0);
  cairo_fill(cr);
}

// Changes the font of cr to the label face, so body text that follows has to select its own font
// again. The new path keeps leftover outlines out of the fill.
void SectionTitle(cairo_t* cr, const char* text, double x, double baseline, TRgba c) {
  UseFont(cr, TFace::Label, 16);
  cairo_new_path(cr);
  TextPath(cr, text, x, baseline, 2);
  SetColor(cr, c, 1.0);
  cairo_fill(cr);
}

// Small lamp fixtures where the dialog layout places the five lights.
void DialogLampFixtures(cairo_t* cr) {
  // All coordinates here are fixed positions in the 560 x 360 dialog and must move together with
  // the lights they belong to. This first fixture hangs from the top edge, 68 wide narrowing to
  // 52, with a 32 x 4 dark slot centred on the same x of 274.
  cairo_move_to(cr, 240, 0);
  cairo_line_to(cr, 308, 0);
  cairo_line_to(cr, 300, 10);
  cairo_line_to(cr, 248, 10);
  cairo_close_path(cr);
  SetColor(cr, Rgb(0x4a6080), 1.0);
  cairo_fill(cr);
  cairo_rectangle(cr, 258, 2, 32, 4);
  SetColor(cr, Rgb(0x05080e), 1.0);
  cairo_fill(cr);
  // One plate carries two sockets. Their centres are 11 apart, twice the radius of 5.5, so they
  // touch at x 486.5 without overlapping.
  RoundRectPath(cr, 470, 23, 34, 17, 4);
  SetColor(cr, Rgb(0x3a4e68), 1.0);
  cairo_fill(cr);
  DrawLampSocket(cr, 481, 31, 5.5);
  DrawLampSocket(cr, 492, 31, 5.5);
  DrawLampSocket(cr, 492, 65, 7);
  // A wedge on the left edge, symmetrical about y 61, which is also the centre of the dark hole
  // drawn into it.
  cairo_move_to(cr, 12, 52);
  cairo_line_to(cr, 26, 55);
  cairo_line_to(cr, 28, 61);
  cairo_line_to(cr, 26, 67);
  cairo_line_to(cr, 12, 70);
  cairo_close_path(cr);
  SetColor(cr, Rgb(0x3a4e68), 1.0);
  cairo_fill(cr);
  cairo_arc(cr, 21, 61, 3.5, 0, 2 * M_PI);
  SetColor(cr, Rgb(0x05080e), 1.0);
  cairo_fill(cr);
}

// A round badge with a power symbol or a reset arrow.
void DrawIcon(cairo_t* cr, TDialogIcon icon, double cx, double cy) {
  ShapeGlow(cr, 8, Cyan, 0.6, [&](cairo_t* g) {
    cairo_arc(g, cx, cy, 30, 0, 2 * M_PI);
    cairo_set_line_width(g, 3);
    cairo_stroke(g);
  });
  cairo_arc(cr, cx, cy, 30, 0, 2 * M_PI);
  SetColor(cr, Rgb(0x081426), 1.0);
  // The circle is kept after the fill so that the rim can be stroked along the same path. That
  // stroke then clears the path, which the power arc relies on: cairo_arc would otherwise add a
  // line from the old current point.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.5);
  SetColor(cr, Cyan, 1.0);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, Text, 1.0);
  if (icon == TDialogIcon::Power) {
    // Angles grow clockwise because y points down. Starting 0.7 after the top and ending 0.7
    // before it leaves a gap of 1.4 radians, about 80 degrees, and the vertical bar passes through
    // it.
    cairo_arc(cr, cx, cy + 2, 14, -M_PI / 2 + 0.7, 3 * M_PI / 2 - 0.7);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, cy - 16);
    cairo_line_to(cr, cx, cy);
    cairo_stroke(cr);
  } else {
    // Waste bin: lid, handle, tapered body with ribs.
    cairo_set_line_width(cr, 3);
    // Lid and handle are separate pieces of one path, split by the second move_to, so a single
    // stroke draws both.
    cairo_move_to(cr, cx - 14, cy - 11);
    cairo_line_to(cr, cx + 14, cy - 11);
    cairo_move_to(cr, cx - 5, cy - 15);
    cairo_line_to(cr, cx + 5, cy - 15);
    cairo_stroke(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - 11, cy - 6);
    cairo_line_to(cr, cx - 8, cy + 16);
    cairo_line_to(cr, cx + 8, cy + 16);
    cairo_line_to(cr, cx + 11, cy - 6);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    // The ribs lean inwards like the sides of the bin: the outer ones go from 4 away from the
    // centre at the top to 3.2 at the bottom.
    for (double dx : {-4.0, 0.0, 4.0}) {
      cairo_move_to(cr, cx + dx, cy - 2);
      cairo_line_to(cr, cx + dx * 0.8, cy + 11);
    }
    cairo_stroke(cr);
    // Join and cap belong to the state of cr and would carry over into whatever is stroked next,
    // so both go back to cairo's defaults. The line width is not reset, and later strokes have to
    // set their own.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

}  // namespace

// The sockets and labels are baked into the picture, while the widgets themselves are placed over
// it, so a widget that moves needs its recess and its row moved too.
TArtImage OptionsPanel() {
  return DrawSingle("scr_opt", 660, 510, [](cairo_t* cr) {
    DrawPanel(cr, 660, 510, "OPTIONS");
    UseFont(cr, TFace::Body, 14);
    ShowTextCentered(cr, "Set up the game to your liking. Changes take effect when you press APPLY.", 330, 96,
                     TextSoft);
    DrawDivider(cr, 40, 124, 580, Cyan);
    // Sockets behind the widgets (panel-relative widget boxes).
    DrawRecess(cr, 364, 164, 212, 62, 9);
    DrawRecess(cr, 454, 227, 122, 62, 9);
    DrawRecess(cr, 454, 290, 122, 62, 9);
    DrawRecess(cr, 376, 352, 230, 50, 7);
    // Each row follows from its recess: leaderEnd is the recess's left edge and centreY its
    // middle. For the first, 364 is the left edge and 164 + 62 / 2 = 195; for the name field, 352
    // + 50 / 2 = 377.
    OptionRow(cr, "SCREEN MODE", 195, 364);
    OptionRow(cr, "MUSIC", 258, 454);
    OptionRow(cr, "SOUND EFFECTS", 321, 454);
    OptionRow(cr, "PLAYER NAME", 377, 376);
    UseFont(cr, TFace::Body, 12);
    ShowText(cr, "Sent with your online scores. Latin or Cyrillic letters,", 58, 412, TextSoft, 0.9);
    ShowText(cr, "digits and punctuation; up to 12 characters.", 58, 428, TextSoft, 0.9);
    // Status lamps beside the Apply/Cancel row.
    for (int i = 0; i < 8; ++i) {
      // Eight lamps in two rows of four. The division i / 4 is on integers and picks the row, so
      // lamp 5 lands in column 1 of row 1, at (536, 480).
      const double x = 510 + (i % 4) * 26, y = 460 + (i / 4) * 20;
      cairo_rectangle(cr, x, y, 18, 8);
      // Lamps 2 and 5 are the ones with i % 3 == 2, and they are amber, so the cyan lamps take
      // just the two strengths 0.35 and 0.45.
      SetColor(cr, i == 2 || i == 5 ? Amber : Cyan, i == 2 || i == 5 ? 0.85 : 0.35 + 0.1 * (i % 3));
      cairo_fill(cr);
    }
  });
}

TArtImage HelpMission() {
  return DrawSingle("scr_help", 700, 480, [](cairo_t* cr) {
    DrawPanel(cr, 700, 480, "THE MISSION");
    PageMark(cr, 700, 1);
    UseFont(cr, TFace::Body, 15);
    double y = 96;
    const char* paragraphs[] = {
        "Fly through an endless run of stages. Each stage opens with a warp-in and closes with a warp-out once its "
        "distance has been flown, and every stage is harder than the one before.",
        "Stations arrive at set distances and slow your flight until they are destroyed or passed. Every third "
        "stage adds a mega-station.",
        "Your ship has 100 health and 3 lives; health carries over to the next stage. Losing all health costs a "
        "life, and the ship blinks, untouchable, for about 2.5 seconds.",
        "Losing the last life ends the game: type your name, then choose whether to send your score to the "
        "online high-score table.",
    };
    // Paragraph returns the y at which the next text can start, so the blocks stack by themselves
    // with 12 px between them. The boxes below stand at a fixed y of 378, so longer wording can
    // run into them.
    for (const char* p : paragraphs) {
      Bullet(cr, 40, y - 5, Amber);
      y = Paragraph(cr, p, 56, y, 604, 21, Text) + 12;
    }
    // The boxes are 170 wide at a pitch of 205, which leaves gaps of 35 and the same margin of 60
    // on both sides of the page.
    StatBox(cr, 60, 378, 170, "100", "HEALTH", Rgb(0x60f0a0));
    StatBox(cr, 265, 378, 170, "3", "LIVES", Amber);
    StatBox(cr, 470, 378, 170, "\u221e", "STAGES", Cyan);
  });
}

TArtImage HelpControls() {
  return DrawSingle("scr_help2", 700, 480, [](cairo_t* cr) {
    DrawPanel(cr, 700, 480, "CONTROLS");
    PageMark(cr, 700, 2);
    // Fly: arrow keys or W A S D.
    DrawKeyCap(cr, 95, 66, 36, 32, "\u2191");
    DrawKeyCap(cr, 55, 102, 36, 32, "\u2190");
    DrawKeyCap(cr, 95, 102, 36, 32, "\u2193");
    DrawKeyCap(cr, 135, 102, 36, 32, "\u2192");
    // DrawKeyCap switches cr to its own font, so the font for "OR" is selected after the keys,
    // here and again further down.
    UseFont(cr, TFace::Label, 13);
    ShowTextCentered(cr, "OR", 193, 122, TextSoft);
    DrawKeyCap(cr, 255, 66, 36, 32, "W");
    DrawKeyCap(cr, 215, 102, 36, 32, "A");
    DrawKeyCap(cr, 255, 102, 36, 32, "S");
    DrawKeyCap(cr, 295, 102, 36, 32, "D");
    // Each further row's keys stand level with its title and text.
    DrawKeyCap(cr, 55, 136, 120, 32, "SPACE");
    DrawKeyCap(cr, 185, 136, 64, 32, "CTRL");
    DrawKeyCap(cr, 259, 136, 36, 32, "N");
    DrawKeyCap(cr, 55, 176, 36, 32, "P");
    DrawKeyCap(cr, 55, 216, 56, 32, "ESC");
    DrawKeyCap(cr, 55, 256, 56, 32, "F11");
    UseFont(cr, TFace::Label, 13);
    ShowTextCentered(cr, "OR", 133, 276, TextSoft);
    DrawKeyCap(cr, 155, 256, 56, 32, "ALT");
    DrawKeyCap(cr, 221, 256, 80, 32, "ENTER");
    DrawKeyCap(cr, 55, 296, 80, 32, "STICK");
    DrawKeyCap(cr, 145, 296, 36, 32, "A");
    DrawKeyCap(cr, 191, 296, 80, 32, "START");
    DrawKeyCap(cr, 55, 336, 92, 32, "MOUSE");
    struct TRow {
      double Y;
      const char* Title;
      const char* Text;
    };
    // Y is the vertical middle of the keys a row describes: the SPACE row starts at 136 and is 32
    // high, giving 152, and the two-storey arrow block from 66 to 134 gives 100. Moving keys means
    // changing Y with them.
    const TRow rows[] = {
        {100, "FLY", "Steer the ship in every direction."},
        {152, "FIRE", "Hold the key to keep shooting."},
        {192, "PAUSE", "P pauses the game and resumes it."},
        {232, "QUIT DIALOG", "Esc again resumes the game."},
        {272, "FULL SCREEN", "Switches between window and screen."},
        {312, "GAMEPAD", "Stick steers, A fires, START pauses."},
        {352, "MENUS", "Mouse, keys or pad; Esc or B: back."},
    };
    for (const auto& r : rows) {
      UseFont(cr, TFace::Label, 17);
      ShowText(cr, r.Title, 370, r.Y + 6, Amber);
      UseFont(cr, TFace::Body, 14);
      ShowText(cr, r.Text, 370, r.Y + 24, Text);
    }
    DrawDivider(cr, 40, 392, 620, Cyan);
    SectionTitle(cr, "TIPS", 40, 418, Cyan);
    const char* tips[] = {
        "The ship sinks slowly when you do not steer it.",
        "Steering near the middle slides the battlefield sideways instead of the ship.",
    };
    double y = 442;
    // SectionTitle has left the label face selected, so the body face is chosen again. Once is
    // enough, as Bullet does not touch the font.
    UseFont(cr, TFace::Body, 14);
    for (const char* t : tips) {
      Bullet(cr, 42, y - 5, Amber);
      y = Paragraph(cr, t, 56, y, 610, 19, Text) + 4;
    }
  });
}

TArtImage HelpPrizes() {
  return DrawSingle("scr_help3", 700, 480, [](cairo_t* cr) {
    DrawPanel(cr, 700, 480, "PRIZES");
    PageMark(cr, 700, 3);
    UseFont(cr, TFace::Body, 13.5);
    Paragraph(cr,
              "Every meteorite you shoot down leaves a prize: fly into it, or touch it with the shield. Special "
              "weapons last about 6 seconds; the counter under the weapon icon at the bottom left counts 8 down to 1.",
              40, 84, 620, 18, Text);
    SectionTitle(cr, "WEAPONS", 75, 160, Amber);
    SectionTitle(cr, "SUPPORT", 360, 160, Cyan);
    // Holes at the prize sprites' positions (screen position minus the panel's (50, 20)).
    struct TSlot {
      double X, Y;
      const char* Title;
      const char* Text;
      TRgba Color;
    };
    // X and Y are the corner of the 48 x 48 sprite area, not of the frame around it. The first
    // slot at (75, 178) therefore matches a sprite at (125, 198) on the screen.
    const TSlot slots[] = {
        {75, 178, "DOUBLE GUN", "Two shots with every trigger pull.", Rgb(0xffa030)},
        {75, 243, "PLASMA CANNON", "A slow central plasma bolt, damage 15.", Rgb(0x50ff80)},
        {75, 310, "TWIN LASER", "Fast thin beams, damage 20.", Rgb(0xff4070)},
        {360, 170, "SHIELD", "Destroys fighters, bullets and meteorites on contact; blinks before it fades.",
         Rgb(0x40b8ff)},
        {360, 243, "REPAIR", "Restores 30 health.", Rgb(0xff5050)},
        {360, 310, "EXTRA LIFE", "One more ship in reserve.", Rgb(0xc080ff)},
        {190, 396, "MONEY", "Bonus points.", kGold},
    };
    // The holes are cut out of the finished panel, so this loop has to stay after DrawPanel; a
    // background painted later would fill them.
    for (const auto& s : slots) {
      PrizeHole(cr, s.X, s.Y, s.Color);
      // Text starts 64 right of the slot, 16 beyond the sprite. On the left it may extend to 75 +
      // 64 + 205 = 344, short of the right column's frames at 354; on the right, 262 ends at 686
      // within the 700 wide page.
      PrizeLabel(cr, s.X + 64, s.Y - 2, s.Title, s.Text, Mix(s.Color, Rgb(0xffffff), 0.35), s.X > 300 ? 262 : 205);
    }
    DrawRecess(cr, 420, 392, 248, 58, 8);
    UseFont(cr, TFace::Body, 12.5);
    Paragraph(cr, "Prizes that fall onto an island or a station are lost: pick them up in open space.", 432, 414,
              228, 16, TextSoft);
  });
}

TArtImage HelpScoring() {
  return DrawSingle("scr_help4", 700, 480, [](cairo_t* cr) {
    DrawPanel(cr, 700, 480, "ENEMIES & SCORING");
    PageMark(cr, 700, 4);
    // Score table.
    DrawRecess(cr, 36, 76, 360, 262, 8);
    UseFont(cr, TFace::Label, 13);
    ShowText(cr, "TARGET", 52, 98, Cyan);
    ShowTextCentered(cr, "HITS", 278, 98, Cyan);
    ShowTextCentered(cr, "POINTS", 350, 98, Cyan);
    struct TRow {
      const char* Name;
      const char* Hits;
      const char* Points;
    };
    const TRow rows[] = {
        {"Light fighter", "1", "50"},   {"Gunship", "3", "100"},        {"Spread gunner", "5", "150"},
        {"Heavy bomber", "6", "200"},   {"Island gun", "4", "30"},      {"Station", "\u2013", "500"},
        {"Mega-station", "\u2013", "1000"}, {"Meteorite", "\u2013", "0 + prize"},
    };
    double y = 126;
    // The count of 8 is written out and has to match the rows array, or the loop misses entries or
    // reads past its end. Baselines run from 126 to 308 in steps of 26, and the stripes are as
    // high as a step, so they line up with the row bounds.
    for (int i = 0; i < 8; ++i) {
      if (i % 2 == 0) {
        cairo_rectangle(cr, 42, y - 18, 348, 26);
        SetColor(cr, Rgb(0x1a3050), 0.6);
        cairo_fill(cr);
      }
      UseFont(cr, TFace::Body, 14);
      ShowText(cr, rows[i].Name, 52, y, Text);
      ShowTextCentered(cr, rows[i].Hits, 278, y, TextSoft);
      UseFont(cr, TFace::BodyBold, 14);
      ShowTextCentered(cr, rows[i].Points, 350, y, kGold);
      y += 26;
    }
    UseFont(cr, TFace::Body, 11.5);
    ShowText(cr, "Hits: standard shots needed to destroy it.", 46, 356, TextSoft, 0.9);
    // Damage box.
    DrawRecess(cr, 416, 76, 248, 190, 8);
    SectionTitle(cr, "DAMAGE TAKEN", 432, 102, Rgb(0xff7060));
    const std::pair<const char*, const char*> damage[] = {
        {"Enemy bullets", "5 / 7 / 12"}, {"Meteorite", "10"}, {"Ramming", "30"}, {"Crash onto island", "30"},
        {"Crash onto station", "30"},
    };
    y = 132;
    for (const auto& d : damage) {
      UseFont(cr, TFace::Body, 13.5);
      ShowText(cr, d.first, 432, y, Text);
      UseFont(cr, TFace::BodyBold, 13.5);
      // Right-aligned to x 648, so the width must be measured after the bold face is selected.
      // Measuring with the regular face would shift the numbers.
      ShowText(cr, d.second, 648 - TextWidth(cr, d.second), y, Rgb(0xff9080));
      y += 26;
    }
    DrawRecess(cr, 416, 278, 248, 60, 8);
    UseFont(cr, TFace::Body, 12.5);
    Paragraph(cr, "Ramming a fighter scores double, but costs 30 health.", 430, 302, 225, 16, Amber);
    DrawDivider(cr, 40, 378, 620, Cyan);
    SectionTitle(cr, "HIGH SCORES", 40, 408, Cyan);
    UseFont(cr, TFace::Body, 14);
    Paragraph(cr,
              "The ten best scores are kept on this computer. When a game ends you may also send your score to the "
              "online high-score table.",
              40, 432, 620, 19, Text);
  });
}

TArtImage HiScorePanel() {
  return DrawSingle("scr_hiscr", 650, 400, [](cairo_t* cr) {
    DrawPanel(cr, 650, 400, "HIGH SCORES");
    UseFont(cr, TFace::Label, 16);
    const double headingBaseline = 130;
    // The three headings are gathered in one path and filled together. NAME is centred at 315,
    // midway between the column separators at 160 and 470.
    cairo_new_path(cr);
    TextPathCentered(cr, "#", 102, headingBaseline, 2);
    TextPathCentered(cr, "NAME", 315, headingBaseline, 2);
    TextPathCentered(cr, "SCORE", 533, headingBaseline, 2);
    SetColor(cr, Cyan, 1.0);
    cairo_fill(cr);
    DrawDivider(cr, 40, 76, 570, Cyan);
    UseFont(cr, TFace::Body, 12);
    ShowTextCentered(cr, "The ten best pilots of this computer", 325, 96, TextSoft);
    // Dark field behind the rows the game writes at panel y 141 + 23 * (i - 1).
    RoundRectPath(cr, 38, 135, 574, 240, 6);
    SetColor(cr, Rgb(0x03070f), 1.0);
    cairo_fill(cr);
    for (int i = 0; i < 10; ++i) {
      // Stripes share the 23 px pitch of the game's rows but begin 3 px higher, at 138 against
      // 141, so the text sits inside its stripe. The tenth ends at 138 + 230 = 368, within the
      // field that ends at 375.
      const double y = 138 + 23 * i;
      if (i % 2 == 1) {
        cairo_rectangle(cr, 42, y, 566, 23);
        SetColor(cr, Rgb(0x0f2038), 1.0);
        cairo_fill(cr);
      }
      if (i < 3) {
        const TRgba medal = i == 0 ? kGold : i == 1 ? Rgb(0xd0dce8) : Rgb(0xd08850);
        cairo_rectangle(cr, 44, y + 3, 4, 17);
        SetColor(cr, medal, 1.0);
        cairo_fill(cr);
      }
    }
    // Column separators.
    cairo_set_line_width(cr, 1);
    SetColor(cr, CyanDim, 0.35);
    for (double x : {160.0, 470.0}) {
      // The half pixel puts a 1 px line on the centre of a pixel column. At a whole coordinate it
      // would spread over two columns at half strength.
      cairo_move_to(cr, x + 0.5, 139);
      cairo_line_to(cr, x + 0.5, 371);
    }
    cairo_stroke(cr);
    // Same half-pixel rule as the separators: the outline is moved in by 0.5 and made 1 smaller
    // than the 574 x 240 field. The line width of 1 is still in force.
    RoundRectPath(cr, 38.5, 135.5, 573, 239, 6);
    SetColor(cr, CyanDim, 0.8);
    cairo_stroke(cr);
  });
}

TArtImage DialogPanel(const char* name, const char* headline, const char* subline, TDialogIcon icon) {
  return DrawSingle(name, 560, 360, [&](cairo_t* cr) {
    // An empty title makes DrawPanel leave out its title bar and headline, which frees the top for
    // the lamp fixtures and the larger headline below.
    DrawPanel(cr, 560, 360, "");
    DialogLampFixtures(cr);
    // More than 16 bytes selects the small size, so 16 give 34 and 17 give 25. The length is in
    // bytes, so a letter outside ASCII counts more than once in UTF-8.
    const double size = std::string(headline).size() > 16 ? 25 : 34;
    DrawHeadline(cr, headline, 280, 140, size, Cyan, 2);
    UseFont(cr, TFace::Body, 16);
    ShowTextCentered(cr, subline, 280, 186, TextSoft);
    DrawDivider(cr, 60, 222, 440, Cyan);
    // Yes/No sit at (338, 304) and (408, 305).
    DrawRecess(cr, 330, 296, 150, 58, 9);
    DrawIcon(cr, icon, 92, 298);
    UseFont(cr, TFace::Body, 13);
    ShowText(cr, "Esc answers NO", 140, 304, TextSoft, 0.85);
    DrawBrackets(cr, 24, 244, 512, 100, 10, CyanDim, 0.5);
  });
}

}  // namespace assets::artmenu
