// The two averages --show-fps prints: the whole run's, slowed by a start-up and slow menus, and
// the one over frames drawn in play only.
#include <gtest/gtest.h>

#include <string>

#include "engine/FpsCounter.h"
#include "platform/Platform.h"

TEST(FpsCounter, WholeRunAndInPlayAverages) {
  platform::TVirtualClock clock;
  orlix::TFpsCounter fps(clock);
  bool inPlay = false;
  fps.InPlay = [&inPlay] { return inPlay; };
  constexpr std::int64_t kSecond = platform::TVirtualClock::kFrequency;
  clock.Advance(kSecond);  // start-up: before the first frame, in neither average
  for (int i = 0; i < 30; ++i) {  // menus at 30 frames a second
    fps.FramePresented();
    clock.Advance(kSecond / 30);
  }
  inPlay = true;
  for (int i = 0; i < 121; ++i) {  // play at 120: 120 gaps between 121 frames
    fps.FramePresented();
    clock.Advance(kSecond / 120);
  }
  inPlay = false;
  fps.FramePresented();  // back in the menus: its gap does not count for play
  clock.Advance(kSecond);
  fps.FramePresented();

  EXPECT_DOUBLE_EQ(fps.InPlayAverage(), 120.0);
  EXPECT_EQ(fps.InPlayFrames(), 120);
  EXPECT_EQ(fps.Frames(), 153);
  EXPECT_LT(fps.Average(), 80.0);  // 152 gaps over 1 s of menus, 1 s of play, 1 s idle and a frame's time
  EXPECT_NE(fps.Summary().find("in play: 120.0 over 120 frames"), std::string::npos) << fps.Summary();
}
