#include "game/app/AudioRecorder.h"

#include <algorithm>

#include "engine/OrlixSound3D.h"

namespace quenrax {

namespace {

// Short enough that a music stream never runs through half its ring within one block, so its
// worker always refills before the mixer reads there.
constexpr int kBlockFrames = 512;
constexpr int kWorkerTimeoutMs = 10000;

}  // namespace

TAudioRecorder::TAudioRecorder(orlix::TOrlixSound3D& sound, const platform::TVirtualClock& clock)
    : Sound_(sound), Clock_(clock), Block_(2 * kBlockFrames) {}

void TAudioRecorder::WaitForMusicWorkers() {
  for (int i = 0; i < Sound_.ModList.Count(); ++i) Sound_.ModList[i].WaitForWorker(kWorkerTimeoutMs);
}

void TAudioRecorder::CatchUp() {
  orlix::IAudioDevice& device = Sound_.Device();
  const std::int64_t due = Clock_.Now * device.Rate() / platform::TVirtualClock::kFrequency;
  while (RenderedFrames_ < due) {
    const int frames = int(std::min<std::int64_t>(due - RenderedFrames_, kBlockFrames));
    WaitForMusicWorkers();
    if (!device.Render(Block_.data(), frames)) return;
    RenderedFrames_ += frames;
  }
}

}  // namespace quenrax
