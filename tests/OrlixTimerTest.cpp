#include <gtest/gtest.h>

#include <algorithm>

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

// A machine whose drawn frames take drawMs and whose frames without drawing take 1 ms, run
// for ten simulated seconds with the application waiting between frames.
struct TLateRun {
  int Frames = 0, Skipped = 0, LongestSkipRun = 0;
};

TLateRun RunLate(std::int32_t frameSkip, double drawMs) {
  TApplication app;
  platform::TVirtualClock clock;
  app.Clock = &clock;
  const double msTicks = double(platform::TVirtualClock::kFrequency) / 1000;
  TOrlixTimer timer(app, clock);
  timer.SetFrameSkip(frameSkip);
  TLateRun run;
  int skipRun = 0;
  timer.OnTimer = [&](TOrlixTimer& t) {
    ++run.Frames;
    skipRun = t.DrawSkipped() ? skipRun + 1 : 0;
    run.Skipped += t.DrawSkipped();
    run.LongestSkipRun = std::max(run.LongestSkipRun, skipRun);
    clock.Advance(std::int64_t((t.DrawSkipped() ? 1.0 : drawMs) * msTicks));
  };
  timer.SetEnabled(true);
  while (clock.Now < 10 * platform::TVirtualClock::kFrequency) app.Idle();
  EXPECT_FALSE(timer.DrawSkipped()) << "only a running frame is skipped";
  return run;
}

TEST(TimerFrameSkip, LateFramesRunUndrawnAtMostFourInARow) {
  struct TCase {
    std::int32_t FrameSkip;
    double DrawMs;
    int MinFrames, MaxFrames;
  };
  const TCase cases[] = {
      {4, 5.0, 1199, 1201},   // fast enough: every frame drawn, 120 a second
      {4, 20.0, 1195, 1201},  // slow drawing: owed frames undrawn, the game keeps real time
      {4, 60.0, 300, 1100},   // too slow even so: debts are forgiven, never run off at once
      {0, 20.0, 499, 501},    // no frame skip: one drawn frame per call, the game slows down
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "skip " << c.FrameSkip << ", drawing " << c.DrawMs << " ms");
    const TLateRun run = RunLate(c.FrameSkip, c.DrawMs);
    EXPECT_GE(run.Frames, c.MinFrames);
    EXPECT_LE(run.Frames, c.MaxFrames);
    EXPECT_LE(run.LongestSkipRun, c.FrameSkip);
    EXPECT_EQ(run.Skipped > 0, c.FrameSkip > 0 && c.DrawMs > 8.4);
  }
}
