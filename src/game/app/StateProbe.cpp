#include "game/app/StateProbe.h"

#include "game/app/Unit_space.h"

namespace quenrax {

TPlayerProbe ProbePlayer() { return {}; }

void TakeScreenshots(TForm1&, const std::vector<TScreenshotRequest>&, std::int64_t) {}

}  // namespace quenrax
