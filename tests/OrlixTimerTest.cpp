#include <gtest/gtest.h>

#include "engine/OrlixApplication.h"
#include "engine/OrlixTimer.h"
#include "platform/Platform.h"

using namespace orlix;

namespace {

struct TimerFixture : ::testing::Test {
  TApplication app;
  platform::TVirtualClock clock;
  const std::int64_t ms = platform::TVirtualClock::kFrequency / 1000;
  int ticks = 0;

  void Idle() {
    bool done = true;
    if (app.OnIdle) app.OnIdle(done);
  }
  void AdvanceMs(double milliseconds) { clock.Advance(std::int64_t(milliseconds * double(ms))); }
};

}  // namespace

TEST_F(TimerFixture, CapsAt120TicksPerSimulatedSecond) {
  TOrlixTimer timer(app, clock);
  timer.OnTimer = [&](TOrlixTimer&) { ++ticks; };
  timer.SetEnabled(true);
  // Idle calls every 1 ms for a simulated minute.
  for (int i = 0; i < 60'000; ++i) {
    AdvanceMs(1);
    Idle();
  }
  EXPECT_NEAR(ticks, 60 * 120, 60 * 120 / 10);  // 1 ms steps land each tick on a whole millisecond
  EXPECT_GT(timer.FrameRate(), 100);
}

TEST_F(TimerFixture, WaitingUntilTheDeadlineGivesExactly120PerSecond) {
  TOrlixTimer timer(app, clock);
  timer.OnTimer = [&](TOrlixTimer&) { ++ticks; };
  timer.SetEnabled(true);
  app.Clock = &clock;
  while (clock.Now < 60 * platform::TVirtualClock::kFrequency) app.Idle();
  app.Idle();  // the tick due at the end of the minute: ticks fall on 1/120 s, 2/120 s, ... 60 s
  EXPECT_EQ(ticks, 60 * 120);
  EXPECT_EQ(timer.FrameRate(), 120);
}

TEST_F(TimerFixture, TwoIdleCallsFiveMillisecondsApartGiveOneTick) {
  TOrlixTimer timer(app, clock);
  timer.OnTimer = [&](TOrlixTimer&) { ++ticks; };
  timer.SetEnabled(true);
  AdvanceMs(10);
  Idle();
  AdvanceMs(5);
  Idle();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timer.FrameRate(), 0);  // no full second yet
}

TEST_F(TimerFixture, SlowFramesClampAndRaiseTheWarning) {
  TOrlixTimer timer(app, clock);
  timer.OnTimer = [&](TOrlixTimer&) { ++ticks; };
  timer.SetEnabled(true);
  for (int i = 0; i < 9; ++i) {
    AdvanceMs(1500);
    Idle();
    EXPECT_FLOAT_EQ(timer.ElapsedSeconds(), 0.1f);  // counted as 1/MinFPS
  }
  EXPECT_FALSE(timer.FPSWarning());
  AdvanceMs(1500);
  Idle();
  EXPECT_TRUE(timer.FPSWarning());
  AdvanceMs(1500);
  Idle();
  EXPECT_TRUE(timer.FPSWarning());  // stays while frames stay slow
  AdvanceMs(20);
  Idle();
  EXPECT_FALSE(timer.FPSWarning());
  EXPECT_EQ(ticks, 12);
}

TEST_F(TimerFixture, OneIdleSlotForAllTimers) {
  TOrlixTimer first(app, clock), second(app, clock), noHandler(app, clock);
  int firstTicks = 0, secondTicks = 0;
  first.OnTimer = [&](TOrlixTimer&) { ++firstTicks; };
  second.OnTimer = [&](TOrlixTimer&) { ++secondTicks; };
  first.SetEnabled(true);
  second.SetEnabled(true);  // the last one enabled owns the slot
  AdvanceMs(10);
  Idle();
  EXPECT_EQ(firstTicks, 0);
  EXPECT_EQ(secondTicks, 1);
  noHandler.SetEnabled(true);  // without a handler it clears the slot
  EXPECT_FALSE(app.OnIdle);
  second.SetEnabled(false);
  first.SetEnabled(false);
  first.SetEnabled(true);
  AdvanceMs(10);
  Idle();
  EXPECT_EQ(firstTicks, 1);
}

TEST_F(TimerFixture, TargetFpsAndLossyMode) {
  TOrlixTimer timer(app, clock);
  timer.OnTimer = [&](TOrlixTimer&) { ++ticks; };
  timer.SetTargetFPS(60);
  timer.SetEnabled(true);
  AdvanceMs(10);
  Idle();  // past MaxFPS but short of the target
  EXPECT_EQ(ticks, 0);
  AdvanceMs(10);
  Idle();
  EXPECT_EQ(ticks, 1);
  EXPECT_NEAR(timer.Delta(), 20.0 / (1000.0 / 60.0), 1e-3);
  timer.SetLossyMode(true);
  EXPECT_FALSE(app.OnIdle);
  EXPECT_TRUE(timer.WindowTimerRunning());
  EXPECT_EQ(timer.IntervalMs(), 16);
  timer.SetTargetFPS(0);  // keeps the old interval, stops the window timer
  EXPECT_FALSE(timer.WindowTimerRunning());
  EXPECT_EQ(timer.IntervalMs(), 16);
}
