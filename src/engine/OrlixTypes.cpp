#include "engine/OrlixTypes.h"

#include <algorithm>
#include <cmath>

namespace orlix {

bool IntersectRect(TRect& out, const TRect& a, const TRect& b) {
  out.Left = std::max(a.Left, b.Left);
  out.Top = std::max(a.Top, b.Top);
  out.Right = std::min(a.Right, b.Right);
  out.Bottom = std::min(a.Bottom, b.Bottom);
  if (out.Left < out.Right && out.Top < out.Bottom) return true;
  out = TRect{};
  return false;
}

std::int32_t EngineRound(double x) {
  // The nearest-integer step rounds halves to even, as the run-time library's Round does.
  if (x >= 0) return std::int32_t(std::trunc(std::nearbyint((x + 0.5) * 10000.0) / 10000.0));
  return std::int32_t(std::trunc(std::nearbyint((x - 0.5) * 10000.0) / 10000.0));
}

std::int32_t NearestRound(double x) { return std::int32_t(std::nearbyint(x)); }

}  // namespace orlix
