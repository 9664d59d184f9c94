#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/OrlixDevice.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixScreen.h"
#include "SoftwareScreen.h"

using namespace orlix;
using namespace orlix::test;

namespace {

// A screen on the software device with one image list, as the game sets them up.
struct TScene {
  TOrlixScreen Screen;
  TOrlixImageList List;

  explicit TScene(int width = 64, int height = 48) {
    UseSoftwareDevice(Screen, width, height);
    List.OrlixScreen = &Screen;
    Screen.Components.push_back(&List);
  }

  TImageListItem* AddImage(const std::string& name, const TPixelImage& pixels, int tileW = 0, int tileH = 0) {
    TImageListItem* item = List.ImageList.Add();
    item->Name = name;
    item->SetPicture(pixels);
    if (tileW) item->SetTileWidth(tileW);
    if (tileH) item->SetTileHeight(tileH);
    return item;
  }

  void Start() {
    Screen.Initialize();
    BeginBlackFrame(Screen);
  }

  TPixelImage Picture() { return EndFramePicture(Screen); }
};

std::uint32_t At(const TPixelImage& image, int x, int y) { return image.Pixels[std::size_t(y) * image.Width + x]; }

}  // namespace

TEST(SoftwareDevice, TileAtWholePixelCoversExactlyItsPixels) {
  for (bool linear : {false, true}) {
    TScene scene;
    TImageListItem* tile = scene.AddImage("tile", Solid(5, 3, 0xFFFFFFFF));
    scene.Start();
    scene.Screen.SetLinearFilter(linear);
    tile->Draw({.X = 10, .Y = 7, .DrawMode = 1});
    tile->Draw({.X = 30, .Y = 20, .ScaleX = 2, .ScaleY = 2});  // scaled about its corner
    const TPixelImage out = scene.Picture();
    SCOPED_TRACE(linear ? "linear" : "point");
    for (int y = 0; y < out.Height; ++y)
      for (int x = 0; x < out.Width; ++x) {
        const bool first = x >= 10 && x < 15 && y >= 7 && y < 10;
        // Scaling by 2 about (29.5, 19.5) stretches the quad to (29.5 .. 40.5, 19.5 .. 26.5).
        const bool second = x >= 30 && x < 41 && y >= 20 && y < 27;
        ASSERT_EQ(At(out, x, y) != 0xFF000000u, first || second) << x << "," << y;
      }
    // Inside the tiles (the edge texels also take in the transparent padding when filtered):
    EXPECT_EQ(At(out, 12, 8), 0xFFFEFEFEu);  // white under a white screen arrives as 254
    EXPECT_EQ(At(out, 35, 23), 0xFFFDFDFDu);  // and blends by its alpha of 254
  }
}

TEST(SoftwareDevice, RotatedQuadsShareTheirDiagonalWithoutGapsOrOverlap) {
  TScene scene;
  TImageListItem* tile = scene.AddImage("tile", Solid(16, 16, 0xFFFFFFFF));
  scene.Start();
  // Additive: a pixel drawn twice by the two triangles of one quad would come out brighter.
  tile->Draw({.X = 20, .Y = 10, .Angle = 33, .PivotX = 0.5f, .PivotY = 0.5f, .Colors = EveryCorner(0xFF404040),
              .DrawMode = 1});
  const TPixelImage out = scene.Picture();
  int covered = 0;
  for (std::uint32_t p : out.Pixels) {
    if (p == 0xFF000000u) continue;
    ++covered;
    ASSERT_EQ(p, 0xFF3F3F3Fu);
  }
  EXPECT_NEAR(covered, 16.5 * 16.5, 8);  // the quad reaches half a pixel further right and down
}

TEST(SoftwareDevice, DrawModesOnKnownBackgrounds) {
  struct TCase {
    int Mode;
    std::uint32_t Source, Background, Expected;
  };
  // The texel reaches the blend times the vertex colour, white under a white screen: 254/255.
  const TCase cases[] = {
      {0, 0x80FF0000, 0xFF0000FF, 0xFF7F0080},  // alpha 127: half red over blue
      {1, 0xFF404040, 0xFF808080, 0xFFC0C0C0},  // one, one: sum
      {1, 0xFFFFFFFF, 0xFF808080, 0xFFFFFFFF},  // saturates
      {2, 0x80808080, 0xFF101010, 0xFF4F4F4F},  // source by its alpha, added
      {5, 0xFF808080, 0xFFC06020, 0xFF603010},  // multiply by the source colour
      {9, 0xFFFFFFFF, 0xFF30A0F0, 0xFFCE5F0F},  // inverse of the destination
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.Mode));
    TScene scene(16, 8);
    TImageListItem* tile = scene.AddImage("tile", Solid(4, 4, c.Source));
    scene.Screen.Initialize();
    scene.Screen.Clear((c.Background >> 16) & 0xFF, (c.Background >> 8) & 0xFF, c.Background & 0xFF, 255);
    scene.Screen.BeginScene();
    tile->Draw({.X = 2, .Y = 2, .DrawMode = c.Mode});
    // Turned a quarter: the same pixels through the rasterizer's triangle path.
    tile->Draw({.X = 10, .Y = 2, .Angle = 90, .PivotX = 0.5f, .PivotY = 0.5f, .DrawMode = c.Mode});
    const TPixelImage out = scene.Picture();
    EXPECT_EQ(At(out, 0, 0), c.Background);
    EXPECT_EQ(At(out, 3, 3), c.Expected) << std::hex << At(out, 3, 3);
    EXPECT_EQ(At(out, 11, 3), c.Expected) << std::hex << At(out, 11, 3);
  }
}

TEST(SoftwareDevice, MirroredPatternsAndWholePicture) {
  // A 4x2 picture of two 2x2 patterns; every texel has its own colour.
  TPixelImage sheet;
  sheet.Width = 4;
  sheet.Height = 2;
  for (int i = 0; i < 8; ++i) sheet.Pixels.push_back(0xFF000000u | std::uint32_t(i * 30 + 10));
  const auto texel = [&](int x, int y) { return 0xFF000000u | (std::uint32_t(sheet.Pixels[y * 4 + x] & 0xFF) * 254 + 127) / 255; };

  TScene scene(16, 8);
  TImageListItem* image = scene.AddImage("sheet", sheet, 2, 2);
  scene.Start();
  // Additive over black shows each texel as it arrives.
  image->Draw({.X = 0, .PatternIndex = 1, .DrawMode = 1});
  image->Draw({.X = 3, .MirrorX = true, .PatternIndex = 1, .DrawMode = 1});
  image->Draw({.X = 6, .MirrorY = true, .PatternIndex = 1, .DrawMode = 1});
  image->Draw({.X = 9, .PatternIndex = 99, .DrawMode = 1});  // clamped to the last pattern
  // The whole picture squeezed into one tile: every other column.
  image->Draw({.X = 12, .PatternIndex = -1, .DrawMode = 1});
  const TPixelImage out = scene.Picture();

  EXPECT_EQ(At(out, 0, 0), texel(2, 0));
  EXPECT_EQ(At(out, 1, 1), texel(3, 1));
  EXPECT_EQ(At(out, 3, 0), texel(3, 0));
  EXPECT_EQ(At(out, 4, 0), texel(2, 0));
  EXPECT_EQ(At(out, 6, 0), texel(2, 1));
  EXPECT_EQ(At(out, 6, 1), texel(2, 0));
  EXPECT_EQ(At(out, 9, 0), texel(2, 0));
  EXPECT_EQ(At(out, 12, 0), texel(0, 0));
  EXPECT_EQ(At(out, 13, 0), texel(2, 0));
  EXPECT_EQ(At(out, 14, 0), 0xFF000000u);
}

TEST(SoftwareDevice, ColourKeyIsTransparentAndFourBitTexturesDraw) {
  TScene scene(8, 4);
  TPixelImage picture = Solid(2, 1, 0xFFFF00FF);
  picture.Pixels[1] = 0xFF00FF00;
  TImageListItem* keyed = scene.AddImage("keyed", picture);
  keyed->Transparent = true;
  keyed->TransparentColor = 0xFF00FF;  // clFuchsia
  scene.Start();
  keyed->Draw({.DrawMode = 1});
  // A glyph texture in A4R4G4B4 as the bitmap font makes them.
  IOrlixDevice* device = scene.Screen.Device();
  TTexturePtr glyph = device->CreateTexture(2, 2, TPixelFormat::A4R4G4B4);
  std::uint8_t* bits;
  int pitch;
  ASSERT_TRUE(glyph->Lock(bits, pitch));
  for (int i = 0; i < 4; ++i) bits[i * 2] = 0xFF, bits[i * 2 + 1] = 0xFF;
  glyph->Unlock(true);
  keyed->Texture = glyph;
  keyed->TextureWidth = keyed->TextureHeight = 2;
  keyed->Draw({.X = 4, .PatternIndex = -1, .DrawMode = 1});
  const TPixelImage out = scene.Picture();
  EXPECT_EQ(At(out, 0, 0), 0xFF000000u);  // the keyed pixel left the background alone
  EXPECT_EQ(At(out, 1, 0), 0xFF00FE00u);
  EXPECT_EQ(At(out, 4, 0), 0xFFFEFEFEu);
}

// The rasterizer's shortcuts (quads at the texture's own size, rows of no filter weight,
// opaque pixels) must give the bytes the general way gives, whatever is drawn.
TEST(SoftwareDevice, ShortcutsDrawTheSameBytesAsTheGeneralWay) {
  // Opaque, half-transparent, keyed-out and empty texels, with the padding around them.
  TPixelImage sheet;
  sheet.Width = 37;
  sheet.Height = 21;
  std::uint32_t seed = 99;
  for (int i = 0; i < sheet.Width * sheet.Height; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::uint32_t alphas[] = {0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x10};
    const std::uint32_t alpha = alphas[(seed >> 16) % 6];
    sheet.Pixels.push_back(alpha == 0 && (seed & 1) ? 0u : (alpha << 24) | ((seed >> 5) & 0xFFFFFFu));
  }
  const auto draw = [&sheet](bool shortcuts, bool linear) {
    SetSoftwareShortcuts(shortcuts);
    TScene scene(160, 120);
    TImageListItem* whole = scene.AddImage("sheet", sheet);
    TImageListItem* tiles = scene.AddImage("tiles", sheet, 9, 7);
    scene.Start();
    SetSoftwareShortcuts(true);
    scene.Screen.SetLinearFilter(linear);
    std::uint32_t random = 7;
    const auto next = [&random](int range) {
      random = random * 1664525u + 1013904223u;
      return int((random >> 8) % std::uint32_t(range));
    };
    static constexpr TColor32 kColors[] = {0xFFFFFFFF, 0x80FFFFFF, 0xFFFF8040, 0xC0C0C0C0};
    for (int i = 0; i < 400; ++i) {
      // Whole and fractional positions, partly off the screen, some stretched or turned. At a
      // fraction of 1/128 the filter weight is zero.
      static constexpr float kFractions[] = {0.0f, 0.0f, 0.0f, 0.25f, 0.5f, 0.875f, 1.0f / 128};
      TImageDraw d;
      d.X = float(next(200) - 30) + kFractions[next(7)];
      d.Y = float(next(160) - 30) + kFractions[next(7)];
      if (next(6) == 0) d.ScaleX = d.ScaleY = 1.5f;
      if (next(8) == 0) d.Angle = float(next(360));
      d.MirrorX = next(4) == 0;
      d.MirrorY = next(4) == 0;
      d.Colors = EveryCorner(kColors[next(4)]);
      d.DrawMode = next(6);
      d.PatternIndex = next(3) == 0 ? -1 : next(8);
      (next(2) ? whole : tiles)->Draw(d);
    }
    return scene.Picture().Pixels;
  };
  for (bool linear : {false, true}) {
    SCOPED_TRACE(linear ? "linear" : "point");
    const std::vector<std::uint32_t> general = draw(false, linear);
    const std::vector<std::uint32_t> shortcuts = draw(true, linear);
    ASSERT_EQ(general.size(), shortcuts.size());
    for (std::size_t i = 0; i < general.size(); ++i)
      ASSERT_EQ(shortcuts[i], general[i]) << "pixel " << i % 160 << "," << i / 160;
  }
}
