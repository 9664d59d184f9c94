// In-game panels: stage-complete and game-over banners, the quit dialog, the name entry,
// the send-score question and the light name field. Same dark steel look as the menu panels.
#include <cmath>
#include <string>
#include <tuple>

#include "art_game/Parts.h"
#include "kit/Kit.h"

namespace assets::artgame {

using namespace kit;

namespace {

using namespace palette;

// Paints the panel artwork with Cairo and appends six finished images to the caller's list.
// AddPanelImages pairs an image name and size with one draw function, and that function layers its
// picture back to front: steel body first, then fixtures, then headlines, text and recesses,
// because later paint covers earlier paint. The two banners differ just in text and tint and share
// one routine, while the three dialogs share body and lamp fixtures. Coordinates are fixed pixels
// of the tile, so a changed image size means changed layout numbers too.
void Panel(cairo_t* cr, int w, int h, double bodyAlpha = 1.0) {
  const double m = 2, cut = 20, pw = w - 2 * m, ph = h - 2 * m;
  OctPath(cr, m, m, pw, ph, cut);
  FillVertical(cr, m, m + ph, WithAlpha(PanelTop, bodyAlpha), WithAlpha(PanelBottom, bodyAlpha));
  cairo_save(cr);
  // The fill above used up the octagon, so it is built again as a clip for the grid and the light.
  // Cairo can only narrow a clip until the state is restored, hence the save and restore around
  // this block.
  OctPath(cr, m, m, pw, ph, cut);
  cairo_clip(cr);
  // All grid lines go into one path with a single fill, so the crossings are no brighter than the
  // lines.
  for (double gx = m + 12; gx < m + pw; gx += 24) cairo_rectangle(cr, gx, m, 1, ph);
  for (double gy = m + 12; gy < m + ph; gy += 24) cairo_rectangle(cr, m, gy, pw, 1);
  SetColor(cr, WithAlpha(Cyan, 0.035));
  cairo_fill(cr);
  // The light sits above the panel and reaches 0.7 of the height down: with h = 360 the centre is
  // y = -72, the radius 324, and it fades out at y = 252.
  cairo_pattern_t* light = cairo_pattern_create_radial(w / 2.0, -h * 0.2, 0, w / 2.0, -h * 0.2, h * 0.9);
  AddStop(light, 0, Rgb(0x6a, 0xb8, 0xff, 0.16));
  AddStop(light, 1, Rgb(0x6a, 0xb8, 0xff, 0));
  cairo_set_source(cr, light);
  cairo_paint(cr);
  cairo_pattern_destroy(light);
  cairo_restore(cr);
  // The half-pixel insets keep the rings sharp. With m = 2 this line covers 2 to 3, the 3-wide
  // bevel centred on 4.5 covers 3 to 6, and the cyan line covers 9 to 10.
  OctPath(cr, m + 0.5, m + 0.5, pw - 1, ph - 1, cut);
  Stroke(cr, 1, Rgb(0, 0, 0, 0.9));
  OctPath(cr, m + 2.5, m + 2.5, pw - 5, ph - 5, cut - 1);
  cairo_pattern_t* bevel = cairo_pattern_create_linear(0, m, 0, m + ph);
  AddStop(bevel, 0, Rgb(0xc4, 0xd6, 0xea));
  AddStop(bevel, 0.15, Steel);
  AddStop(bevel, 1, SteelDark);
  cairo_set_line_width(cr, 3);
  cairo_set_source(cr, bevel);
  cairo_stroke(cr);
  cairo_pattern_destroy(bevel);
  OctPath(cr, m + 7.5, m + 7.5, pw - 15, ph - 15, cut - 3);
  Stroke(cr, 1, WithAlpha(Cyan, 0.35));
  // corner accents
  const double a = cut + 26;
  // sx and sy choose the corner, dx and dy point inward from it. The top left bracket runs (6,52),
  // (6,26), (26,6), (52,6). The four brackets collect in one path, stroked once after the loops.
  for (int sx = 0; sx < 2; ++sx)
    for (int sy = 0; sy < 2; ++sy) {
      const double x = sx ? w - m - 4 : m + 4, y = sy ? h - m - 4 : m + 4;
      const double dx = sx ? -1 : 1, dy = sy ? -1 : 1;
      cairo_move_to(cr, x, y + dy * a);
      cairo_line_to(cr, x, y + dy * cut);
      cairo_line_to(cr, x + dx * cut, y);
      cairo_line_to(cr, x + dx * a, y);
    }
  Stroke(cr, 3, WithAlpha(Cyan, 0.9));
}

// Leaves the text outline as the current path and paints nothing, so the caller must fill or
// stroke it. Call it with an empty path, since the outline is added to whatever is there. Centring
// uses the advance width, not the inked width.
void TextPathAt(cairo_t* cr, const std::string& s, double cx, double baseline, double size, bool title) {
  if (title) cairo_select_font_face(cr, "URW Gothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  else cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_move_to(cr, cx - e.x_advance / 2, baseline);
  cairo_text_path(cr, s.c_str());
}

// Glowing headline: halo strokes, then a white-to-tint face.
void Headline(cairo_t* cr, const std::string& s, double cx, double baseline, double size, const TRgba& glow) {
  // Round joins stop the wide halo strokes from throwing spikes at sharp letter corners; the
  // setting stays on the context afterwards.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Widest stroke first: at size 50 the widths are 18, 13.5, 9 and 4.5. The faint layers overlap
  // most near the letters, so the halo builds up to about 0.43 opacity there.
  for (int pass = 4; pass >= 1; --pass) {
    TextPathAt(cr, s, cx, baseline, size, true);
    Stroke(cr, size * 0.09 * pass, WithAlpha(glow, 0.13));
  }
  // The last stroke consumed the outline, so the face needs a new one.
  TextPathAt(cr, s, cx, baseline, size, true);
  FillLinear(
      cr, 0, baseline - size * 0.75, 0, baseline,
      {{0, Rgb(255, 255, 255)}, {0.55, Mix(Rgb(255, 255, 255), glow, 0.25)}, {1, Mix(Rgb(255, 255, 255), glow, 0.6)}});
}

void Divider(cairo_t* cr, double x, double y, double w, const TRgba& c) {
  // y is the top of the line, so the glow's centre is half the 1.5 thickness lower.
  cairo_rectangle(cr, x, y, w, 1.5);
  FillLinear(cr, x, 0, x + w, 0, {{0, WithAlpha(c, 0)}, {0.5, WithAlpha(c, 0.9)}, {1, WithAlpha(c, 0)}});
  RadialGlow(cr, x + w / 2, y + 0.75, 6, WithAlpha(c, 0.8));
}

void Recess(cairo_t* cr, double x, double y, double w, double h, double r) {
  RoundRectPath(cr, x, y, w, h, r);
  // Keeps the path so that the rim stroke follows the same outline.
  FillVertical(cr, y, y + h, Rgb(0x03, 0x07, 0x10), Rgb(0x0b, 0x16, 0x28), true);
  Stroke(cr, 1, WithAlpha(Steel, 0.6));
}

// Fixtures under the five dialog lights (panel-relative spots of the dialog layout).
void LampFixtures(cairo_t* cr) {
  PolyPath(cr, {240, 0, 308, 0, 300, 10, 248, 10});
  SetColor(cr, Rgb(0x4a, 0x60, 0x80));
  cairo_fill(cr);
  cairo_rectangle(cr, 258, 2, 32, 4);
  SetColor(cr, Rgb(0x05, 0x08, 0x0e));
  cairo_fill(cr);
  RoundRectPath(cr, 470, 23, 34, 17, 4);
  SetColor(cr, Rgb(0x3a, 0x4e, 0x68));
  cairo_fill(cr);
  // A metal disc with a dark disc 2 smaller in radius leaves a 2-pixel bezel. The first two lamps
  // are 11 apart with radius 5.5, so they just touch.
  for (auto [x, y, r] : {std::tuple{481.0, 31.0, 5.5}, std::tuple{492.0, 31.0, 5.5}, std::tuple{492.0, 65.0, 7.0}}) {
    cairo_arc(cr, x, y, r, 0, 2 * Pi);
    FillVertical(cr, y - r, y + r, Rgb(0xc4, 0xd6, 0xea), SteelDark);
    cairo_arc(cr, x, y, r - 2, 0, 2 * Pi);
    SetColor(cr, Rgb(0x05, 0x08, 0x0e));
    cairo_fill(cr);
  }
  PolyPath(cr, {12, 52, 26, 55, 28, 61, 26, 67, 12, 70});
  SetColor(cr, Rgb(0x3a, 0x4e, 0x68));
  cairo_fill(cr);
  cairo_arc(cr, 21, 61, 3.5, 0, 2 * Pi);
  SetColor(cr, Rgb(0x05, 0x08, 0x0e));
  cairo_fill(cr);
}

// The Yes/No buttons land on panel (338,304) and (408,305).
void AnswerSlot(cairo_t* cr) { Recess(cr, 330, 296, 150, 58, 9); }

// Laid out for a 560 by 240 tile: the 520 by 200 plate is shifted by (20,20), which puts its
// middle at x = 280, where both text lines are centred.
void Banner(cairo_t* cr, const std::string& text, const std::string& sub, const TRgba& glow) {
  // translucent wings behind a solid central plate
  for (int side = 0; side < 2; ++side) {
    // The left wing spans 2 to 120 and the right one 440 to 558. The opaque plate drawn next
    // covers x 22 to 538, leaving the outer 20 pixels of each in view.
    const double x0 = side ? 440 : 2, x1 = side ? 558 : 120;
    cairo_rectangle(cr, x0, 70, x1 - x0, 100);
    FillHorizontal(cr, x0, x1, WithAlpha(glow, side ? 0.35 : 0.0), WithAlpha(glow, side ? 0.0 : 0.35));
  }
  cairo_save(cr);
  cairo_translate(cr, 20, 20);
  Panel(cr, 520, 200);
  cairo_restore(cr);
  Headline(cr, text, 280, 132, 50, glow);
  Divider(cr, 90, 152, 380, glow);
  TextPathAt(cr, sub, 280, 182, 15, false);
  SetColor(cr, TextSoft);
  cairo_fill(cr);
  for (int k = 0; k < 6; ++k) {  // chevrons either side of the headline
    const double x = 56 + k * 9, y = 62;
    PolyPath(cr, {x, y, x + 5, y, x + 9, y + 5, x + 5, y + 10, x, y + 10, x + 4, y + 5});
    // The same chevron mirrored about x = 280. Going inward k raises the opacity from 0.35 to
    // 0.85.
    PolyPath(cr, {560 - x, y, 555 - x, y, 551 - x, y + 5, 555 - x, y + 10, 560 - x, y + 10, 556 - x, y + 5});
    SetColor(cr, WithAlpha(glow, 0.35 + 0.1 * k));
    cairo_fill(cr);
  }
}

void StageComplete(cairo_t* cr) { Banner(cr, "STAGE COMPLETE", "Warp drive engaged - get ready for the next run", Cyan); }

void GameOver(cairo_t* cr) { Banner(cr, "GAME OVER", "Your fighter is lost", Red); }

void QuitDialog(cairo_t* cr) {
  Panel(cr, 560, 360);
  LampFixtures(cr);
  Headline(cr, "QUIT TO MAIN MENU?", 280, 140, 32, Cyan);
  TextPathAt(cr, "This game's score will not be saved.", 280, 186, 16, false);
  SetColor(cr, TextSoft);
  cairo_fill(cr);
  Divider(cr, 60, 222, 440, Cyan);
  // The slot takes x 330 to 480, so the help lines starting at x = 40 must end before it.
  AnswerSlot(cr);
  AlignedText(cr, "YES ends this game and", 40, 304, 13, TextSoft, TAlign::Left, false);
  AlignedText(cr, "returns to the menu", 40, 322, 13, TextSoft, TAlign::Left, false);
  AlignedText(cr, "NO or Esc resumes play", 40, 340, 13, TextSoft, TAlign::Left, false);
}

void NameEntry(cairo_t* cr) {
  Panel(cr, 560, 360);
  LampFixtures(cr);
  Headline(cr, "YOUR SCORE:", 280, 70, 28, Amber);
  // light plate under the score (drawn dark grey centred on panel x 280, y 85)
  RoundRectPath(cr, 115, 80, 330, 46, 10);
  FillVertical(cr, 80, 126, Rgb(250, 252, 255), Rgb(200, 214, 230), true);
  Stroke(cr, 2, Steel);
  RoundRectPath(cr, 119, 84, 322, 38, 8);
  Stroke(cr, 1, Rgb(255, 255, 255, 0.9));
  Divider(cr, 60, 150, 440, Amber);
  AlignedText(cr, "GAME OVER", 280, 188, 22, Rgb(255, 120, 110), TAlign::Centre, true);
  AlignedText(cr, "ENTER YOUR NAME:", 148, 238, 17, Text, TAlign::Left, true);
  // The field image is 264 by 40, so this recess shows 4 pixels around it on each side.
  Recess(cr, 144, 244, 272, 48, 6);  // the light name field sits at (148,248)
  AlignedText(cr, "Press ENTER to confirm", 148, 318, 14, TextSoft, TAlign::Left, false);
}

void SendQuestion(cairo_t* cr) {
  Panel(cr, 560, 360);
  LampFixtures(cr);
  // The question is split by hand because a text path does not wrap.
  Headline(cr, "SEND YOUR SCORE", 280, 120, 32, Cyan);
  Headline(cr, "TO THE ONLINE", 280, 160, 24, Cyan);
  Headline(cr, "HIGH-SCORE TABLE?", 280, 194, 24, Cyan);
  Divider(cr, 60, 222, 440, Cyan);
  AnswerSlot(cr);
  AlignedText(cr, "Your name and score", 40, 316, 13, TextSoft, TAlign::Left, false);
  AlignedText(cr, "are sent to the table.", 40, 336, 13, TextSoft, TAlign::Left, false);
}

// Light plate: the game writes the name on it in black.
void NameField(cairo_t* cr) {
  RoundRectPath(cr, 1, 1, 262, 38, 6);
  FillVertical(cr, 1, 39, Rgb(0x8a, 0xa0, 0xbc), Rgb(0x3a, 0x4a, 0x62));
  // Inset by 2 from the plate below, which stays visible as a rim.
  RoundRectPath(cr, 3, 3, 258, 34, 5);
  FillVertical(cr, 3, 37, Rgb(214, 224, 236), Rgb(250, 252, 255));
  RoundRectPath(cr, 3, 3, 258, 8, 4);  // inner shadow along the top edge
  FillVertical(cr, 3, 11, Rgb(0, 0, 0, 0.16), Rgb(0, 0, 0, 0));
  RoundRectPath(cr, 1.5, 1.5, 261, 37, 6);
  Stroke(cr, 1, WithAlpha(Cyan, 0.7));
}

}  // namespace

// The sizes must match the numbers inside the draw functions. Mind the names: scr_youlose is the
// name entry, while the game-over banner is scr_gameover.
void AddPanelImages(std::vector<TArtImage>& out) {
  out.push_back(DrawSingle("scr_levcompl", 560, 240, StageComplete));
  out.push_back(DrawSingle("scr_exitgame", 560, 360, QuitDialog));
  out.push_back(DrawSingle("scr_gameover", 560, 240, GameOver));
  out.push_back(DrawSingle("scr_youlose", 560, 360, NameEntry));
  out.push_back(DrawSingle("scr_send", 560, 360, SendQuestion));
  out.push_back(DrawSingle("editname", 264, 40, NameField));
}

}  // namespace assets::artgame
