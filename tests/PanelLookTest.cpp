#include <gtest/gtest.h>

#include <string>

#include "engine/OrlixFont.h"
#include "engine/OrlixScreen.h"
#include "game/app/PanelLook.h"
#include "SoftwareScreen.h"

using namespace orlix;
using namespace orlix::test;

namespace {

// The font outlives the screen, whose release still calls it. A white field shows whether
// what is drawn over it blends or adds.
struct TScene {
  TOrlixFont Font;
  TOrlixScreen Screen;

  explicit TScene(std::uint8_t background) {
    UseSoftwareDevice(Screen, 240, 120);
    Font.OrlixScreen = &Screen;
    Screen.Components = {&Font};
    Screen.Initialize();
    Screen.SetLinearFilter(true);
    Screen.Clear(background, background, background, 255);
    Screen.BeginScene();
  }

  TPixelImage Picture() { return EndFramePicture(Screen); }
};

std::uint32_t At(const TPixelImage& image, int x, int y) {
  return image.Pixels[std::size_t(y) * image.Width + x] & 0xFFFFFF;
}

int Luma(std::uint32_t rgb) { return int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF); }

}  // namespace

// The panel is drawn over play whatever blending the sprites before it left: it must cover
// with alpha blending, stay inside its cut corners and put the device's states back.
TEST(PanelLook, PanelCoversItsBoxOnlyAndLeavesTheScreenStatesAlone) {
  TScene scene(255);
  scene.Screen.SetDrawMode(1);  // additive, as an explosion leaves it
  const TRenderStates before = scene.Screen.Device()->GetStates();
  quenrax::DrawPanel(scene.Screen, {40, 10, 160, 100}, quenrax::kPanelCyan, 255);
  const TRenderStates after = scene.Screen.Device()->GetStates();
  EXPECT_EQ(after.SrcBlend, before.SrcBlend);
  EXPECT_EQ(after.DestBlend, before.DestBlend);
  EXPECT_EQ(scene.Screen.CurrentDrawMode(), 1);
  const TPixelImage picture = scene.Picture();
  const std::uint32_t body = At(picture, 120, 60);
  EXPECT_LT(Luma(body), 3 * 0x60) << std::hex << body;  // the dark body hides the white field
  EXPECT_GT(body & 0xFF, (body >> 16) & 0xFF);           // and is blue
  struct TOutside {
    int X, Y;
  };
  for (const TOutside p : {TOutside{39, 60}, {201, 60}, {120, 9}, {120, 111}, {41, 11}, {198, 108}})
    EXPECT_EQ(At(picture, p.X, p.Y), 0xFFFFFFu) << p.X << "," << p.Y;  // beside it, and in its cut corners
}

// White text over a white field: only the outline shows it. The outline hugs the letters and
// lies under them, never over their strokes.
TEST(PanelLook, OutlinedTextIsRingedByDarkUnderTheLetters) {
  TScene plain(0);
  plain.Font.SetFont("DS Crystal", 16, 0);
  const std::string text = "Stage: 12";
  const int x = 30, y = 40;
  plain.Font.TextOut(x, y, text);
  const TPixelImage letters = plain.Picture();

  TScene outlined(255);
  outlined.Font.SetFont("DS Crystal", 16, 0);
  quenrax::OutlinedText(outlined.Font, x, y, text);
  const TPixelImage picture = outlined.Picture();

  const int width = outlined.Font.TextWidth(text), height = outlined.Font.TextHeight(text);
  int dark = 0, solidStrokes = 0;
  for (int py = 0; py < picture.Height; ++py)
    for (int px = 0; px < picture.Width; ++px) {
      const std::uint32_t p = At(picture, px, py);
      if (Luma(p) < 3 * 0x40) {
        ++dark;
        EXPECT_TRUE(px >= x - 1 && px <= x + width + 2 && py >= y - 1 && py <= y + height + 2) << px << "," << py;
      }
      if (Luma(At(letters, px, py)) >= 3 * 0xE0) {
        ++solidStrokes;
        EXPECT_GE(Luma(p), 3 * 0xC0) << px << "," << py;  // a stroke stays the text's colour
      }
    }
  EXPECT_GT(dark, 100);
  EXPECT_GT(solidStrokes, 20);
}
