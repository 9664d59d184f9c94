// Small value types and the engine's rounding, shared by every engine component.
#pragma once
#include <cstdint>

namespace orlix {

// Packed colour: (Alpha << 24) | (Red << 16) | (Green << 8) | Blue.
using TColor32 = std::uint32_t;

constexpr TColor32 PackColor(int alpha, int red, int green, int blue) {
  return (std::uint32_t(alpha & 0xFF) << 24) | (std::uint32_t(red & 0xFF) << 16) |
         (std::uint32_t(green & 0xFF) << 8) | std::uint32_t(blue & 0xFF);
}

struct TRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// Overlap of two rectangles; rectangles that only touch do not intersect.
bool IntersectRect(TRect& out, const TRect& a, const TRect& b);

// Float to whole pixels: halves away from zero after snapping to four decimals.
std::int32_t EngineRound(double x);

// Nearest integer, halves to the even neighbour.
std::int32_t NearestRound(double x);

}  // namespace orlix
