#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/GLDevice.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixScreen.h"
#include "engine/SoftwareDevice.h"

using namespace orlix;

namespace {

// A hidden OpenGL-capable window; needs a display (run the tests under xvfb-run -a).
class TGLWindow {
 public:
  TGLWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Reason = std::string("no video: ") + SDL_GetError();
      return;
    }
    Window = SDL_CreateWindow("test", 0, 0, 200, 150, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!Window) Reason = std::string("no OpenGL window: ") + SDL_GetError();
  }
  ~TGLWindow() {
    if (Window) SDL_DestroyWindow(Window);
    if (Reason.empty() || Window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Window* Window = nullptr;
  std::string Reason;
};

// A deterministic picture with every kind of texel: colours, soft alpha, holes.
TPixelImage TestPicture(int width, int height) {
  TPixelImage image;
  image.Width = width;
  image.Height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t alpha = (x + y) % 7 == 0 ? 0 : std::uint32_t(64 + (x * 13 + y * 7) % 192);
      image.Pixels.push_back((alpha << 24) | std::uint32_t((x * 37) % 256) << 16 | std::uint32_t((y * 53) % 256) << 8 |
                             std::uint32_t((x * y) % 256));
    }
  return image;
}

// The window's back buffer as ARGB, top row first: what a device drawing straight into the
// window has drawn since the last swap.
TPixelImage ReadWindowBackBuffer(int width, int height) {
  std::vector<std::uint32_t> rows(std::size_t(width) * height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  TPixelImage out{width, height, {}};
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) out.Pixels.push_back(rows[std::size_t(y) * width + x] | 0xFF000000u);
  return out;
}

enum class TReadBack { Device, Window };

// The same scene on whatever device the factory gives: every draw mode and destination alpha
// blending, point and linear filtering (also of whole texels, one per pixel, of texels between
// pixels, and of quads reaching past the picture's edges, mirrored or not), rotation, scale,
// mirrors, corner colours, a tinted screen and many overlapping quads of one texture and state
// (one batch on OpenGL). Read back from the device (its back buffer is then kept
// for reading), or from the window before it is shown (a device may then draw into it).
TPixelImage DrawScene(const TDeviceFactory& factory, TReadBack readBack = TReadBack::Device) {
  TOrlixScreen screen;
  TOrlixImageList list;
  screen.Width = 200;
  screen.Height = 150;
  screen.BackBufferAccess = readBack == TReadBack::Device;
  screen.DeviceFactory = factory;
  list.OrlixScreen = &screen;
  screen.Components.push_back(&list);
  TImageListItem* sheet = list.ImageList.Add();
  sheet->SetPicture(TestPicture(48, 24));
  sheet->SetTileWidth(24);
  sheet->SetTileHeight(24);
  TImageListItem* backdrop = list.ImageList.Add();
  backdrop->SetPicture(TestPicture(100, 60));
  screen.Initialize();

  screen.Clear(20, 40, 60, 0);
  screen.BeginScene();
  backdrop->DrawAlpha({.ScaleX = 2, .ScaleY = 2, .PatternIndex = -1}, false);
  for (int mode = 0; mode < 14; ++mode)
    sheet->Draw({.X = float(4 + mode * 14), .Y = 4, .PatternIndex = mode % 2, .DrawMode = mode});
  // Destination alpha reads as one: this quad replaces what is under it.
  TRenderStates states = screen.Device()->GetStates();
  states.SrcBlend = TBlend::DestAlpha;
  states.DestBlend = TBlend::InvDestAlpha;
  screen.Device()->SetStates(states);
  sheet->Draw({.X = 180, .Y = 4, .PatternIndex = 0, .DrawMode = -1});
  screen.SetLinearFilter(true);
  backdrop->Draw({.X = 2, .Y = 96, .PatternIndex = -1});
  backdrop->Draw({.X = 104.5f, .Y = 96.25f, .PatternIndex = -1});
  backdrop->Draw({.X = -30.5f, .Y = -20.25f, .MirrorY = true, .MirrorX = true, .PatternIndex = -1});
  sheet->Draw({.X = 20,
               .Y = 40,
               .Angle = 30,
               .PivotX = 0.5f,
               .PivotY = 0.5f,
               .ScaleX = 1.5f,
               .Colors = {0xFFFF8040, 0x8040FF80, 0xFFFFFFFF, 0x40FFFFFF},
               .MirrorY = true,
               .PatternIndex = 1});
  sheet->DrawColored(70, 40, -75, 0.5f, 0.5f, 1, 2, 0xC0FFFFFF, false, true, 0, 2);
  screen.SetLinearFilter(false);
  screen.SetRed(200);
  for (int i = 0; i < 40; ++i)
    sheet->Draw({.X = float(110 + (i * 7) % 60), .Y = float(40 + (i * 11) % 80), .MirrorY = i % 3 == 0,
                 .MirrorX = i % 2 == 0, .PatternIndex = i % 2});
  sheet->DrawAlpha(150, 100, 0, 0, 0, 1, 1, 255, 128, 0, 200, true, 0, 0);
  TPixelImage out;
  if (readBack == TReadBack::Window) {
    screen.Device()->EndScene();  // everything drawn, nothing shown yet
    out = ReadWindowBackBuffer(screen.Width, screen.Height);
    screen.EndScene();
    TPixelImage gone;
    EXPECT_FALSE(screen.Device()->ReadBackBuffer(gone)) << "a picture drawn into the window is not kept";
    return out;
  }
  screen.EndScene();
  EXPECT_TRUE(screen.Device()->ReadBackBuffer(out));
  return out;
}

// Pixels may differ a little (GL blends in floats), and a turned edge or a texel boundary
// within a rounding error of a sample point may fall either way. Anything more is a fault.
void ExpectNearlyTheSame(const TPixelImage& gl, const TPixelImage& software) {
  ASSERT_EQ(gl.Width, software.Width);
  ASSERT_EQ(gl.Height, software.Height);
  int largeDifferences = 0, maxDifference = 0;
  for (std::size_t i = 0; i < gl.Pixels.size(); ++i) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
      worst = std::max(worst, std::abs(int((gl.Pixels[i] >> shift) & 0xFF) - int((software.Pixels[i] >> shift) & 0xFF)));
    if (worst > 4) ++largeDifferences;
    else maxDifference = std::max(maxDifference, worst);
  }
  EXPECT_LE(largeDifferences, int(gl.Pixels.size() / 1000)) << "pixels that differ by more than 4";
  EXPECT_LE(maxDifference, 4);
}

}  // namespace

TEST(GLDevice, DrawsTheSamePictureAsTheSoftwareDevice) {
  TGLWindow window;
  if (!window.Reason.empty()) GTEST_SKIP() << window.Reason << " (run under xvfb-run -a)";
  std::string error;
  if (!CreateGLDevice(TPresentParameters{}, window.Window, error)) GTEST_SKIP() << "no OpenGL 3.3: " << error;

  const TDeviceFactory glFactory = [&](TDeviceType, const TPresentParameters& params, std::string& e) {
    return CreateGLDevice(params, window.Window, e);
  };
  const TPixelImage software = DrawScene([](TDeviceType, const TPresentParameters& params, std::string&) {
    return CreateSoftwareDevice(params, nullptr);
  });
  {
    SCOPED_TRACE("offscreen, read back from the device");
    ExpectNearlyTheSame(DrawScene(glFactory), software);
  }
  {
    SCOPED_TRACE("straight into the window, which shows the picture 1:1");
    ExpectNearlyTheSame(DrawScene(glFactory, TReadBack::Window), software);
  }
}
