#include "game/app/StateProbe.h"

#include <cstdio>
#include <sstream>

#include "engine/OrlixScreen.h"
#include "engine/Screenshot.h"
#include "game/app/Unit_space.h"
#include "game/player/Player.h"

namespace quenrax {

namespace {

// Shortest text that reads back as the same float, so dumps compare exactly.
std::string FloatText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", double(value));
  return text;
}

}  // namespace

TPlayerProbe ProbePlayer() {
  // The player variable keeps naming a freed ship outside the stage screens.
  const bool alive = Player && (ScreenIs(ssPlay) || ScreenIs(ssQuitDialog) || ScreenIs(ssPause) || ScreenIs(ssStageIntro) ||
                                ScreenIs(ssStageComplete) || ScreenIs(ssGameOver));
  if (!alive) return {};
  return {std::to_string(Player->Health), FloatText(Player->X), FloatText(Player->Y)};
}

void TakeScreenshots(TForm1& form, const std::vector<TScreenshotRequest>& requests, std::int64_t frame) {
  for (const auto& request : requests) {
    if (request.Frame != frame) continue;
    std::string error;
    orlix::IOrlixDevice* device = form.OrlixScreen1->Device();
    if (!device || !orlix::WriteScreenshot(*device, request.Path.string(), error))
      std::fprintf(stderr, "quenrax: screenshot %s: %s\n", request.Path.string().c_str(),
                   device ? error.c_str() : "no device");
  }
}

}  // namespace quenrax
