#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/GLDevice.h"
#include "engine/OrlixFont.h"
#include "engine/OrlixScreen.h"
#include "engine/SoftwareDevice.h"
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

// A panel over a grey field on whatever device the factory gives, read back from the device.
TPixelImage PanelPicture(const TDeviceFactory& factory) {
  TOrlixScreen screen;
  screen.Width = 240;
  screen.Height = 120;
  screen.BackBufferAccess = true;
  screen.DeviceFactory = factory;
  screen.Initialize();
  screen.Clear(128, 128, 128, 255);
  screen.BeginScene();
  quenrax::DrawPanel(screen, {20, 10, 200, 90}, quenrax::kPanelAmber, 230);
  screen.EndScene();
  TPixelImage out;
  EXPECT_TRUE(screen.Device()->ReadBackBuffer(out));
  return out;
}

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

// The panel is the game's first untextured drawing: OpenGL, the game's usual device, must draw
// it as the software device does.
TEST(PanelLook, OpenGLDrawsThePanelAsTheSoftwareDeviceDoes) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video (run under xvfb-run -a)";
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 240, 120, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no OpenGL window";
  }
  std::string error;
  if (!CreateGLDevice(TPresentParameters{}, window, error)) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no OpenGL 3.3: " << error;
  }
  const TPixelImage gl = PanelPicture([&](TDeviceType, const TPresentParameters& params, std::string& e) {
    return CreateGLDevice(params, window, e);
  });
  const TPixelImage software = PanelPicture([](TDeviceType, const TPresentParameters& params, std::string&) {
    return CreateSoftwareDevice(params, nullptr);
  });
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ASSERT_EQ(gl.Pixels.size(), software.Pixels.size());
  // GL blends in floats, and an edge within a rounding error of a pixel centre may fall either way.
  int differing = 0;
  for (std::size_t i = 0; i < gl.Pixels.size(); ++i) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
      worst = std::max(worst, std::abs(int((gl.Pixels[i] >> shift) & 0xFF) - int((software.Pixels[i] >> shift) & 0xFF)));
    if (worst > 4) ++differing;
  }
  EXPECT_LE(differing, int(gl.Pixels.size() / 1000));
  EXPECT_NE(At(gl, 120, 55), At(gl, 5, 5));  // something was drawn
}
