// Small helpers shared by the enemy and ground-object units.
#pragma once
#include <cmath>
#include <numbers>

#include "engine/OrlixSprite.h"
#include "game/app/ObjectServices.h"
#include "game/effects/Scenery.h"
#include "game/player/Player.h"

namespace quenrax {

inline double SinDeg(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }
inline double CosDeg(double degrees) { return std::cos(degrees * std::numbers::pi / 180.0); }

// Position updates go through the setters so the bounds follow.
inline void MoveSpriteX(orlix::TSprite& s, double dx) { s.SetX(float(double(s.X) + dx)); }
inline void MoveSpriteY(orlix::TSprite& s, double dy) { s.SetY(float(double(s.Y) + dy)); }

inline double PlayerSideScroll() { return Player ? Player->SideScroll : 0.0; }
inline double PlayerScrollSpeed() { return Player ? Player->ScrollSpeed : 0.0; }

// The bottom wall's line; 850 where the stage builds it.
inline double WallY() { return LastWall ? double(LastWall->Y) : 850.0; }

// Next animation pattern, back to 0 after the last one.
inline void NextPattern(orlix::TSprite& s, std::int32_t last) {
  s.SetPatternIndex(s.PatternIndex >= last ? 0 : s.PatternIndex + 1);
}

}  // namespace quenrax
