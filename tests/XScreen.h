// What an X server shows, read from an XWD file: the frame buffer of an Xvfb started with
// -fbdir, or a window written by xwd(1).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace quenrax::test {

struct TScreen {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;  // 0xRRGGBB
  std::uint32_t At(int x, int y) const { return Pixels[std::size_t(y) * Width + x] & 0xFFFFFF; }
};

inline bool ReadXwd(const std::filesystem::path& file, TScreen& screen) {
  const std::string data = ReadText(file);
  auto field = [&data](int index) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + index * 4;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
  };
  if (data.size() < 100) return false;
  const std::uint32_t headerSize = field(0), bitsPerPixel = field(11), bytesPerLine = field(12), colors = field(19);
  screen.Width = int(field(4));
  screen.Height = int(field(5));
  const std::size_t offset = headerSize + std::size_t(colors) * 12;
  if (bitsPerPixel != 32 || data.size() < offset + std::size_t(bytesPerLine) * screen.Height) return false;
  screen.Pixels.resize(std::size_t(screen.Width) * screen.Height);
  for (int y = 0; y < screen.Height; ++y)
    for (int x = 0; x < screen.Width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + offset + std::size_t(y) * bytesPerLine + x * 4;
      screen.Pixels[std::size_t(y) * screen.Width + x] = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
  return true;
}

// Share of non-black pixels in a rectangle.
inline double Lit(const TScreen& screen, int x0, int y0, int x1, int y1) {
  long lit = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) lit += screen.At(x, y) != 0;
  return all ? double(lit) / double(all) : 0.0;
}

// Share of white pixels (every channel above 200: labels and text) in a rectangle.
inline double White(const TScreen& screen, int x0, int y0, int x1, int y1) {
  long white = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) {
      const std::uint32_t p = screen.At(x, y);
      white += (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200;
    }
  return all ? double(white) / double(all) : 0.0;
}

}  // namespace quenrax::test
