// What the driver reads of the game for dumps and screenshots.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/app/Driver.h"

namespace quenrax {

class TForm1;

// The player's health and position as dump text; empty fields without a player.
struct TPlayerProbe {
  std::string Health, X, Y;
};
TPlayerProbe ProbePlayer();

// Writes the screenshots requested for `frame` from the screen's back buffer.
void TakeScreenshots(TForm1& form, const std::vector<TScreenshotRequest>& requests, std::int64_t frame);

}  // namespace quenrax
