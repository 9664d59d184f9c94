// The software device's way to the screen: a picture shown through the window's own surface,
// 1:1, at a whole scale or letterboxed, with the same pixels. Needs a display (xvfb-run -a).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/PictureScale.h"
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
  platform::TPictureScaler scaler;
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "window " << c.WindowWidth << "x" << c.WindowHeight);
    SDL_Window* window = SDL_CreateWindow("picture", 0, 0, c.WindowWidth, c.WindowHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL);
    ASSERT_TRUE(platform::ShowPicture(window, picture.data(), kWidth, kHeight, scaler)) << SDL_GetError();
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

namespace {

// Scales `from` (width x height) into a window-sized buffer whose rows are 3 pixels wider than
// the box, the spare pixels filled with a marker that must survive.
std::vector<std::uint32_t> Scaled(const std::vector<std::uint32_t>& from, int width, int height, int toWidth,
                                  int toHeight) {
  constexpr std::uint32_t kMarker = 0x12345678;
  const int pitch = toWidth + 3;
  std::vector<std::uint32_t> into(std::size_t(pitch) * toHeight, kMarker);
  platform::TPictureScaler scaler;
  scaler.Scale({const_cast<std::uint32_t*>(from.data()), width, height, width * 4}, {into.data(), toWidth, toHeight, pitch * 4});
  std::vector<std::uint32_t> box;
  for (int y = 0; y < toHeight; ++y)
    for (int x = 0; x < pitch; ++x) {
      const std::uint32_t pixel = into[std::size_t(y) * pitch + x];
      if (x < toWidth) box.push_back(pixel);
      else EXPECT_EQ(pixel, kMarker) << "written past the box at " << x << "," << y;
    }
  return box;
}

}  // namespace

// Non-whole scales filter linearly: a flat picture stays flat at every size (no drift, no
// carry between channels), and two pixels spread into the steps between them, across and
// down, with the edge pixels held.
TEST(PictureScaler, LinearAtOtherSizes) {
  for (const auto& [toWidth, toHeight] : {std::pair{72, 54}, {64, 48}, {41, 31}, {23, 17}, {77, 61}}) {
    SCOPED_TRACE(testing::Message() << toWidth << "x" << toHeight);
    const std::vector<std::uint32_t> flat(40 * 30, 0xFF8040C0u);
    for (const std::uint32_t pixel : Scaled(flat, 40, 30, toWidth, toHeight)) ASSERT_EQ(pixel, 0xFF8040C0u);
  }
  const std::vector<std::uint32_t> pair = {0x00000000u, 0xFFFFFFFFu};
  // Output centres at 0.1, 0.5, 0.9 of the way from one source centre to the other (2.5 times).
  const std::vector<std::uint32_t> steps = {0x00000000u, 0x18181818u, 0x7E7E7E7Eu, 0xE5E5E5E5u, 0xFFFFFFFFu};
  EXPECT_EQ(Scaled(pair, 2, 1, 5, 1), steps);  // across
  EXPECT_EQ(Scaled(pair, 1, 2, 1, 5), steps);  // down
  // Across (two pixels at a time) and down (a whole row at a time) are separate code: a ramp
  // whose four channels all differ comes out the same both ways, odd lengths included.
  std::vector<std::uint32_t> ramp;
  for (std::uint32_t i = 0; i < 7; ++i)
    ramp.push_back((i * 37 % 256) << 24 | (200 - i * 25) << 16 | (i * i * 5) << 8 | (i * 41 % 256));
  for (const int length : {13, 16, 9})
    EXPECT_EQ(Scaled(ramp, 7, 1, length, 1), Scaled(ramp, 1, 7, 1, length)) << length;
  // Whole multiples stay blocks of the same pixel.
  EXPECT_EQ(Scaled(pair, 2, 1, 6, 2), (std::vector<std::uint32_t>{0, 0, 0, ~0u, ~0u, ~0u, 0, 0, 0, ~0u, ~0u, ~0u}));
}
