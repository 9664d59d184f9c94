// Headless runs can record the game's mixed audio: the device renders as much sound as the
// virtual clock has run through, so a recording depends only on the seed and the script.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Platform.h"

namespace orlix {
class TOrlixSound3D;
}

namespace quenrax {

class TAudioRecorder {
 public:
  TAudioRecorder(orlix::TOrlixSound3D& sound, const platform::TVirtualClock& clock);
  // Renders the audio up to the clock's present time.
  void CatchUp();

 private:
  void WaitForMusicWorkers();

  orlix::TOrlixSound3D& Sound_;
  const platform::TVirtualClock& Clock_;
  std::int64_t RenderedFrames_ = 0;
  std::vector<float> Block_;
};

}  // namespace quenrax
