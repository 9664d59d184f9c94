/*
 * Checks text measuring, drawing and glyph coverage of the fonts by rendering into a software
 * device and looking at the pixels. A TTextScene opens a black frame, the test draws, and Picture
 * closes the frame and returns the image, in which FindInk finds the box of everything not black.
 * That box is compared with TextWidth and TextHeight, so measuring and drawing cannot drift apart.
 * Tests that only measure or look up glyphs need no screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/FontFaces.h"
#include "engine/OrlixFont.h"
#include "engine/OrlixScreen.h"
#include "SoftwareScreen.h"

using namespace orlix;
using namespace orlix::test;

namespace {

// The font outlives the screen, whose release still calls it.
struct TTextScene {
  // Members are destroyed in reverse order of declaration, so Font has to stay above Screen.
  TOrlixFont Font;
  TOrlixScreen Screen;

  TTextScene() {
    UseSoftwareDevice(Screen, 480, 120);
    Font.OrlixScreen = &Screen;
    Screen.Components = {&Font};
    Screen.Initialize();
    Screen.SetLinearFilter(true);  // as the game runs
    BeginBlackFrame(Screen);
  }

  // Ends the frame that the constructor began, so all drawing must come before it.
  TPixelImage Picture() { return EndFramePicture(Screen); }
};

// The box starts inside out, so the first inked pixel sets all four sides. While Count is 0 the
// sides mean nothing.
struct TInk {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;  // inclusive
  int Count = 0;
};

TInk FindInk(const TPixelImage& image) {
  TInk ink;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      // The alpha byte is masked off, since the background is black whatever its alpha.
      if ((image.Pixels[std::size_t(y) * image.Width + x] & 0xFFFFFF) == 0) continue;
      ink.Left = std::min(ink.Left, x);
      ink.Right = std::max(ink.Right, x);
      ink.Top = std::min(ink.Top, y);
      ink.Bottom = std::max(ink.Bottom, y);
      ++ink.Count;
    }
  return ink;
}

// Code page 1251 bytes: "Stage: 12 Жук".
const std::string kSample = "Stage: 12 \xC6\xF3\xEA";

}  // namespace

TEST(OrlixFont, SetFontStoresTheFaceAndMakesTheColourOpaqueWhite) {
  TOrlixFont font;
  EXPECT_EQ(font.Color, 0u);
  EXPECT_EQ(font.TextWidth("abc"), 0);  // no face yet
  EXPECT_TRUE(font.SetFont("DS Crystal", 16, 0));
  EXPECT_EQ(font.FaceName(), "DS Crystal");
  EXPECT_EQ(font.Size(), 16);
  EXPECT_EQ(font.Color, 0xFFFFFFFFu);
  EXPECT_EQ(font.Red, 255);
  EXPECT_EQ(font.Alpha, 255);
  // The bytes from the top are alpha, red, green and blue.
  font.SetColor(0x80102030);
  EXPECT_EQ(font.Alpha, 0x80);
  EXPECT_EQ(font.Red, 0x10);
  EXPECT_EQ(font.Green, 0x20);
  EXPECT_EQ(font.Blue, 0x30);
  // Choosing a face again discards the colour set before, so SetColor has to follow SetFont.
  EXPECT_TRUE(font.SetFont("Impact", 45, 0));
  EXPECT_EQ(font.Color, 0xFFFFFFFFu);
}

TEST(OrlixFont, MeasuresWithoutADevice) {
  TOrlixFont font;
  font.SetFont("DS Crystal", 16, 0);  // 21 pixels of em at 96 dpi
  const int height = font.TextHeight("x");
  EXPECT_GE(height, 21);
  EXPECT_LE(height, 32);
  EXPECT_EQ(font.TextWidth(""), 0);
  const int one = font.TextWidth("Score: 1");
  EXPECT_GT(one, 0);
  EXPECT_GT(font.TextWidth("Score: 100000"), one);  // grows with the text
  // Widths simply add up, with no kerning between these two digits.
  EXPECT_EQ(font.TextWidth("12"), font.TextWidth("1") + font.TextWidth("2"));
  EXPECT_GT(font.TextWidth("\xC6\xF3\xEA"), 0);  // Cyrillic has glyphs
  font.TextOut(10, 10, "no screen, nothing drawn");
}

TEST(OrlixFont, DrawnTextLiesWithinItsMeasuredBox) {
  struct TCase {
    const char* Face;
    int Size;
  };
  for (const TCase c : {TCase{"DS Crystal", 16}, TCase{"Impact", 45}, TCase{"Friday13", 30}, TCase{"verdana", 10},
                        TCase{"Verdana", 10}, TCase{"Arial", 12}}) {
    TTextScene scene;
    scene.Font.SetFont(c.Face, c.Size, 0);
    const int x = 20, y = 10;
    scene.Font.TextOut(x, y, kSample);
    const int width = scene.Font.TextWidth(kSample), height = scene.Font.TextHeight(kSample);
    const TInk ink = FindInk(scene.Picture());
    // Stops here when nothing was drawn, because the sides would still hold their start values.
    ASSERT_GT(ink.Count, 0) << c.Face;
    EXPECT_GE(ink.Left, x - 1) << c.Face;
    EXPECT_LE(ink.Left, x + 4) << c.Face;
    EXPECT_LE(ink.Right, x + width + 1) << c.Face;
    // The ink may end short of the measured width by a twelfth, at least 4 pixels: a width of 240
    // allows 20.
    EXPECT_GE(ink.Right, x + width - std::max(4, width / 12)) << c.Face;
    EXPECT_GE(ink.Top, y) << c.Face;  // the line box holds accents and descenders
    EXPECT_LT(ink.Bottom, y + height) << c.Face;
    EXPECT_GE(ink.Bottom - ink.Top + 1, height / 2) << c.Face;
  }
}

TEST(OrlixFont, DrawsInItsColourAndLeavesTheScreenStatesAlone) {
  TTextScene scene;
  scene.Font.SetFont("DS Crystal", 27, 0);
  scene.Screen.SetDrawMode(1);
  const TRenderStates before = scene.Screen.Device()->GetStates();
  scene.Font.TextOutColor(5, 5, "8888", 30, 200, 40, 255);
  const TRenderStates after = scene.Screen.Device()->GetStates();
  EXPECT_EQ(after.SrcBlend, before.SrcBlend);
  EXPECT_EQ(after.DestBlend, before.DestBlend);
  EXPECT_EQ(scene.Screen.CurrentDrawMode(), 1);
  const TPixelImage picture = scene.Picture();
  // Glyph edges are blended with the black background, so the exact colour, 0x1EC828 for 30, 200,
  // 40, is required of at least one pixel and not of all.
  bool exact = false;
  for (const std::uint32_t p : picture.Pixels) {
    if ((p & 0xFFFFFF) == 0) continue;
    EXPECT_GT((p >> 8) & 0xFF, (p >> 16) & 0xFF);  // green dominates everywhere inked
    exact = exact || (p & 0xFFFFFF) == 0x1EC828;   // full coverage gives the colour itself
  }
  EXPECT_TRUE(exact);
}

TEST(OrlixFont, ManyGlyphsRefillTheAtlasAndStillDraw) {
  TTextScene scene;
  scene.Font.SetFont("Impact", 45, 0);
  std::string all;
  // The two loops give 94 ASCII characters and 64 Cyrillic letters, 158 different glyphs at a
  // large size.
  for (int c = 33; c < 127; ++c) all += char(c);
  for (int c = 192; c < 256; ++c) all += char(c);
  for (int i = 0; i < 3; ++i) scene.Font.TextOut(0, 0, all);  // more than one atlas holds
  scene.Font.TextOut(10, 20, "WX");
  EXPECT_GT(FindInk(scene.Picture()).Count, 0);
}

TEST(FontFaces, EveryNameTheGameUsesResolvesToACompleteChain) {
  std::vector<std::string> primaries;
  for (const char* name : {"DS Crystal", "Impact", "Friday13", "Verdana", "verdana", "Arial"}) {
    TTypeface face(name, 20, false, false, true);
    ASSERT_TRUE(face.Valid()) << name;
    primaries.push_back(face.PrimaryPath());
    for (int c = 32; c < 256; ++c) {
      // Codes 127 to 191 are skipped except 168 and 184, the two letters that lie outside the
      // continuous Cyrillic range. From 192 on the mapping is a plain offset: 255 gives 0x410 + 63
      // = 0x44F.
      if (c >= 127 && c < 192 && c != 168 && c != 184) continue;
      EXPECT_TRUE(face.HasGlyph(c < 128 ? char32_t(c) : char32_t(c == 168 ? 0x401 : c == 184 ? 0x451 : c - 192 + 0x410)))
          << name << " lacks " << c;
    }
  }
  // Each stand-in is its own face; the two spellings of Verdana are one.
  EXPECT_EQ(primaries[3], primaries[4]);
  // Sorting comes after the comparison by index, which needs the original order, and before
  // unique, which drops only neighbouring duplicates. Six names leave five paths.
  std::sort(primaries.begin(), primaries.end());
  EXPECT_EQ(std::unique(primaries.begin(), primaries.end()) - primaries.begin(), 5);
}
