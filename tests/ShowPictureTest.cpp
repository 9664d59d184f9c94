// The software device's way to the screen: a picture shown through the window's own surface,
// 1:1, at a whole scale or letterboxed, with the same pixels. Needs a display (xvfb-run -a).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace {

constexpr int kWidth = 40, kHeight = 30;

std::uint32_t PictureAt(int x, int y) { return 0xFF000000u | std::uint32_t(x * 6) << 16 | std::uint32_t(y * 8) << 8 | std::uint32_t((x * y) & 0xFF); }

// What the window's surface holds at (x, y), as 0xFFRRGGBB.
std::uint32_t ShownAt(SDL_Surface* surface, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch;
  std::uint32_t raw = 0;
  std::memcpy(&raw, row + std::size_t(x) * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
  std::uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(raw, surface->format, &r, &g, &b);
  return 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
}

}  // namespace

TEST(ShowPicture, SamePixelsOneToOneScaledAndLetterboxed) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError() << " (run under xvfb-run -a)";
  std::vector<std::uint32_t> picture;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) picture.push_back(PictureAt(x, y));

  struct TCase {
    int WindowWidth, WindowHeight;
    int BoxX, BoxY, Scale;
  };
  const TCase cases[] = {
      {kWidth, kHeight, 0, 0, 1},           // 1:1
      {kWidth * 2, kHeight * 2, 0, 0, 2},   // a whole scale: each pixel a 2 x 2 block
      {kWidth + 20, kHeight, 10, 0, 1},     // wider: bars left and right
      {kWidth * 2, kHeight * 2 + 8, 0, 4, 2},  // taller: bars above and below
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "window " << c.WindowWidth << "x" << c.WindowHeight);
    SDL_Window* window = SDL_CreateWindow("picture", 0, 0, c.WindowWidth, c.WindowHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL);
    ASSERT_TRUE(platform::ShowPicture(window, picture.data(), kWidth, kHeight)) << SDL_GetError();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, c.WindowWidth);
    ASSERT_EQ(surface->h, c.WindowHeight);
    int wrong = 0;
    for (int y = 0; y < c.WindowHeight; ++y)
      for (int x = 0; x < c.WindowWidth; ++x) {
        const int px = (x - c.BoxX) / c.Scale, py = (y - c.BoxY) / c.Scale;
        const bool inside = x >= c.BoxX && y >= c.BoxY && px < kWidth && py < kHeight;
        const std::uint32_t expected = inside ? PictureAt(px, py) : 0xFF000000u;
        if (ShownAt(surface, x, y) != expected && wrong++ < 3)
          ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << ShownAt(surface, x, y) << " not " << expected;
      }
    EXPECT_EQ(wrong, 0);
    SDL_DestroyWindow(window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
