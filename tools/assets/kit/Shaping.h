// Pi and the small shaping functions the pixel fields are built with.
#pragma once
#include <algorithm>

namespace assets::kit {

constexpr double Pi = 3.14159265358979323846;

inline double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Hermite step from 0 at a to 1 at b (a may exceed b for a falling step).
inline double SmoothStep(double a, double b, double v) {
  const double t = Clamp01((v - a) / (b - a));
  return t * t * (3 - 2 * t);
}

}  // namespace assets::kit
