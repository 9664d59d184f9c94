// Presented frames per second: the figure of the last whole second, drawn small in a corner
// of each picture, and for the line printed at exit the average over the whole run (start-up,
// menus and loading included) and the average in play only. Frames whose drawing was skipped
// are never presented, so they never count.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class IClock;
}

namespace orlix {

class IOrlixDevice;

class TFpsCounter {
 public:
  // The clock's time now counts as the start of the run.
  explicit TFpsCounter(platform::IClock& clock);

  void FramePresented();
  std::int64_t Frames() const { return Frames_; }
  // Frames presented in the last whole second; 0 until one has passed.
  std::int32_t LastSecond() const { return LastSecond_; }
  // Frames per second from the first presented frame to the last one.
  double Average() const;
  // True while the game is in play; null: never. Asked at each presented frame.
  std::function<bool()> InPlay;
  // Frames per second over the time between presented frames that were both in play.
  double InPlayAverage() const;
  std::int64_t InPlayFrames() const { return PlayFrames_; }
  // Seconds from the start of the run to the first presented frame; 0 before it.
  double FirstFrameSeconds() const;
  // "fps: <average> over <frames> frames (whole run); in play: <average> over <frames> frames"
  std::string Summary() const;
  // The last second's figure as blocky digits on a dark plate in the bottom-left corner,
  // drawn with the device's states and texture as they are, which it leaves untextured.
  void Draw(IOrlixDevice& device, int screenHeight) const;

 private:
  platform::IClock& Clock_;
  std::int64_t Frames_ = 0;
  std::int64_t Start_ = 0, First_ = 0, Last_ = 0, SecondStart_ = 0;
  std::int32_t InSecond_ = 0, LastSecond_ = 0;
  std::int64_t PlayFrames_ = 0, PlayTicks_ = 0;
  bool LastInPlay_ = false;
};

}  // namespace orlix
