#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/OrlixBitmapFont.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixScreen.h"
#include "SoftwareScreen.h"

using namespace orlix;
using namespace orlix::test;

namespace {

constexpr TColor32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// A software-device screen; an image-mode font whose four 8 x 8 tiles are red, green, blue and
// white for the characters "1234".
struct TFontScene {
  TOrlixImageList List;  // the components outlive the screen, whose release still calls them
  TOrlixBitmapFont Font;
  TOrlixScreen Screen;

  TFontScene() {
    UseSoftwareDevice(Screen, 160, 64);
    List.OrlixScreen = &Screen;
    Font.OrlixScreen = &Screen;
    Screen.Components = {&List, &Font};
  }

  void UseTiles() {
    TPixelImage tiles;
    tiles.Width = 32;
    tiles.Height = 8;
    const TColor32 colors[4] = {kRed, kGreen, kBlue, kWhite};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 32; ++x) tiles.Pixels.push_back(colors[x / 8]);
    TImageListItem* item = List.ImageList.Add();
    item->Name = "digits";
    item->SetPicture(tiles);
    item->SetTileWidth(8);
    item->SetTileHeight(8);
    Font.SetOrlixImageList(&List);
    Font.SetCharacters("1234");
  }

  void Start() {
    Screen.Initialize();
    BeginBlackFrame(Screen);
  }

  TPixelImage Picture() { return EndFramePicture(Screen); }
};

// The colour at a pixel without the screen's 255 -> 254 step and the alpha byte.
TColor32 At(const TPixelImage& image, int x, int y) {
  const TColor32 c = image.Pixels[std::size_t(y) * image.Width + x] & 0x00FFFFFF;
  TColor32 out = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8)
    if (((c >> shift) & 0xFF) >= 0xF0) out |= 0xFFu << shift;
  return out;
}

// First column at row y, from x on, that shows the colour; -1 when none.
int FirstColumn(const TPixelImage& image, int y, TColor32 color, int from = 0) {
  for (int x = from; x < image.Width; ++x)
    if (At(image, x, y) == color) return x;
  return -1;
}

}  // namespace

TEST(OrlixBitmapFont, CharacterMap) {
  TOrlixBitmapFont font;
  const auto& map = font.CharMap();
  EXPECT_EQ(font.Characters().size(), 109u);
  EXPECT_EQ(map[' '], 0);
  EXPECT_EQ(map['0'], 16);
  EXPECT_EQ(map['A'], -1);  // no Latin letters in the default set
  EXPECT_EQ(map['a'], -1);
  EXPECT_EQ(map[223], 33);   // the first Russian letter
  EXPECT_EQ(map[253], 104);  // the last Russian letter
  EXPECT_EQ(map['~'], 108);

  font.SetCharacters("xyzx");  // the first position of a repeated character wins
  EXPECT_EQ(map['x'], 0);
  EXPECT_EQ(map['z'], 2);
  EXPECT_EQ(map[' '], 0);  // no space in the set: entry 0
  font.SetCharacters("");
  EXPECT_EQ(font.Characters(), DefaultBitmapFontCharacters());
}

TEST(OrlixBitmapFont, ImageModeDrawsTilesSkipsUnknownCharactersAndBreaksLines) {
  TFontScene scene;
  scene.UseTiles();
  scene.Start();
  EXPECT_EQ(scene.Font.FontName(), "digits");
  EXPECT_EQ(scene.Font.CellHeight(), 8);
  scene.Font.TextOut(10, 5, 0, 1, 1, kWhite, "1x2 3\r4", 0);
  const TPixelImage picture = scene.Picture();
  EXPECT_EQ(FirstColumn(picture, 8, kRed), 10);
  EXPECT_EQ(FirstColumn(picture, 8, kGreen), 18);  // "x" is not in the set: no gap
  EXPECT_EQ(At(picture, 30, 8), 0xFF000000u);     // a space draws nothing ...
  EXPECT_EQ(FirstColumn(picture, 8, kBlue), 34);   // ... and advances by entry 0's width
  EXPECT_EQ(FirstColumn(picture, 5 + 8 + 10 + 3, kWhite), 10);  // next line at X, CellHeight + LineSpace lower
  EXPECT_EQ(At(picture, 10, 5 + 8 + 9), 0xFF000000u);
}

TEST(OrlixBitmapFont, CentredTextStartsHalfItsCellsLeftAndAQuarterLineUp) {
  TFontScene scene;
  scene.UseTiles();
  scene.Font.PositionMode = TBitmapFontPositionMode::pmCenter;
  scene.Start();
  scene.Font.TextOut(100, 20, 0, 1, 1, kWhite, "123\r4", 0);
  const TPixelImage picture = scene.Picture();
  EXPECT_EQ(FirstColumn(picture, 20, kRed), 100 - 20);  // the whole text's length counts: 5 * 0.5 * 8
  EXPECT_EQ(At(picture, 82, 17), 0xFF000000u);
  EXPECT_EQ(At(picture, 82, 18), kRed);  // y = 20 - nearest(8 * 0.25)
  EXPECT_EQ(FirstColumn(picture, 18 + 18 + 2, kWhite), 100);  // the second line starts at X
}

TEST(OrlixBitmapFont, TextWidthAndHeight) {
  TFontScene scene;
  scene.UseTiles();
  TOrlixBitmapFont& font = scene.Font;
  EXPECT_EQ(font.TextWidth(""), 1);
  EXPECT_EQ(font.TextWidth("12"), 16);
  EXPECT_EQ(font.TextWidth("1x2"), 16);  // outside the map: adds nothing
  EXPECT_EQ(font.TextWidth("1 2"), 24);
  font.ScaleX = 1.3f;  // each glyph rounded on its own: 10 + 10, not nearest(20.8)
  EXPECT_EQ(font.TextWidth("12"), 20);
  font.ScaleX = 0.0625f;  // 0.5 rounds to the even 0 for each glyph; 0 comes back as 1
  EXPECT_EQ(font.TextWidth("1234"), 1);
  font.Spacing = 5;  // not counted
  font.ScaleX = 1.0f;
  EXPECT_EQ(font.TextWidth("12"), 16);
  font.ScaleY = 2.5f;
  EXPECT_EQ(font.TextHeight("anything"), 20);
  font.ScaleY = 0.01f;
  EXPECT_EQ(font.TextHeight(""), 1);
  TOrlixBitmapFont empty;
  EXPECT_EQ(empty.TextHeight("1"), 1);
}

TEST(OrlixBitmapFont, SystemFontTextureSizeFollowsThePointSize) {
  struct TCase {
    std::int32_t PointSize;
    std::int32_t Flags;
    int Size;
  };
  const TCase cases[] = {{20, 0, 256}, {21, 0, 512}, {40, 0, 512}, {41, 0, 1024}, {20, bfFixedCells, 128}};
  for (const TCase& c : cases) {
    TFontScene scene;
    scene.Start();
    scene.Font.BuildFromSystemFont("DS Crystal", "0123456789", c.PointSize, c.Flags);
    ASSERT_TRUE(scene.Font.GlyphTexture()) << c.PointSize;
    EXPECT_EQ(scene.Font.GlyphTexture()->Width, c.Size) << c.PointSize << " flags " << c.Flags;
    EXPECT_EQ(scene.Font.GlyphTexture()->Height, c.Size);
    EXPECT_EQ(scene.Font.GlyphTexture()->Format, TPixelFormat::A4R4G4B4);
    EXPECT_TRUE(scene.Font.FromSystemFont());
    EXPECT_EQ(scene.Font.FontName(), "DS Crystal");
  }
}

TEST(OrlixBitmapFont, SystemFontPlacesEveryGlyphInsideAGrownTexture) {
  for (const std::int32_t flags : {0, int(bfItalic), int(bfBold | bfFixedCells)}) {
    TFontScene scene;
    scene.Start();
    const std::string& set = DefaultBitmapFontCharacters();
    scene.Font.BuildFromSystemFont("DS Crystal", set, 45, flags);
    TOrlixBitmapFont& font = scene.Font;
    const TTexturePtr& texture = font.GlyphTexture();
    ASSERT_TRUE(texture);
    EXPECT_GE(texture->Width, 1024);
    const float s = float(texture->Width);
    int inkedGlyphs = 0, rowBreaks = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
      const std::uint8_t code = std::uint8_t(set[i]);
      const auto& coord = font.GlyphCoords()[code];
      const auto& size = font.GlyphSizes()[code];
      ASSERT_GT(size.Width, 0) << int(code);
      EXPECT_GE(coord.Left, 0.0f);
      EXPECT_LE(coord.Right, 1.0f) << int(code);
      EXPECT_LE(coord.Bottom, 1.0f) << int(code);
      EXPECT_EQ(font.CharMap()[code], code);  // identity map in this mode
      if (i > 0 && coord.Left == 0.0f) {
        const auto& previous = font.GlyphCoords()[std::uint8_t(set[i - 1])];
        EXPECT_FLOAT_EQ(coord.Top, previous.Top + float(size.Height + 2) / s);
        ++rowBreaks;
      }
      // Some texel of the glyph's rectangle is inked (spaces have none).
      bool inked = false;
      for (int y = int(coord.Top * s); y < int(coord.Bottom * s) && !inked; ++y)
        for (int x = int(coord.Left * s); x < int(coord.Right * s) && !inked; ++x) inked = texture->PixelAt(x, y) != 0;
      if (inked) ++inkedGlyphs;
    }
    EXPECT_GT(rowBreaks, 0);
    EXPECT_EQ(inkedGlyphs, int(set.size()) - 1) << "flags " << flags;  // all but the space
    // Texels are white with the coverage in the top four bits.
    bool sawFull = false;
    for (int y = 0; y < texture->Height && !sawFull; ++y)
      for (int x = 0; x < texture->Width; ++x) {
        const std::uint32_t t = texture->PixelAt(x, y);
        ASSERT_TRUE(t == 0 || (t & 0x0FFF) == 0x0FFF);
        if (t == 0xFFFF) sawFull = true;
      }
    EXPECT_TRUE(sawFull);
  }
}

TEST(OrlixBitmapFont, SystemFontMetricsAndDrawing) {
  TFontScene scene;
  scene.Start();
  TOrlixBitmapFont& font = scene.Font;
  font.BuildFromSystemFont("DS Crystal", DefaultBitmapFontCharacters(), 20, 0);
  EXPECT_GT(font.CellHeight(), 20);  // 27 pixels of em plus ascent and descent room
  EXPECT_EQ(font.TextHeight("1"), font.CellHeight());
  EXPECT_EQ(font.TextWidth("A"), 1);  // outside the set: no size
  EXPECT_EQ(font.TextWidth("12"), font.GlyphSizes()['1'].Width + font.GlyphSizes()['2'].Width);
  font.TextOut(4, 4, 0, 1, 1, kWhite, "\xC6\xF3\xEA 42", 0);  // Cyrillic and digits
  const TPixelImage picture = scene.Picture();
  int inked = 0;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) inked += (picture.Pixels[std::size_t(y) * picture.Width + x] & 0xFFFFFF) != 0;
  EXPECT_GT(inked, 50);
}

TEST(OrlixBitmapFont, DeviceCreationWithoutAnImageListBuildsBoldArial12) {
  TFontScene scene;
  scene.Screen.Initialize();  // RestoreAll reaches the font
  EXPECT_TRUE(scene.Font.FromSystemFont());
  EXPECT_EQ(scene.Font.FontName(), "Arial");
  EXPECT_EQ(scene.Font.GlyphTexture()->Width, 256);
  EXPECT_EQ(scene.Font.Characters(), DefaultBitmapFontCharacters());
}
