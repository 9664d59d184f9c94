/*
 * Turns clock readings into frames: Tick measures the time since the last frame that ran, decides
 * whether another is due, then sets the frame's length and calls OnTimer. The setters convert
 * rates into the tick counts Tick compares against. Reschedule chooses between the idle slot and
 * the window timer, and it looks at OnTimer only when called, so OnTimer has to be assigned before
 * a setter that ends in it.
 */
#include "engine/OrlixTimer.h"

#include "engine/OrlixApplication.h"
#include "platform/Platform.h"

namespace orlix {

TOrlixTimer::TOrlixTimer(TApplication& application, platform::IClock& clock)
    : Application_(application), Clock_(clock) {
  // Read first, because the setters below divide by it: at 1000000 ticks a second, 120 FPS becomes
  // 8333 ticks.
  Frequency_ = Clock_.Frequency();
  SetMinFPS(10);
  SetMaxFPS(120);
  SetFPSWarningFrames(10);
  PreviousOnIdle_ = Application_.OnIdle;
}

// The installed idle handler captures this, so it must not outlive the timer.
TOrlixTimer::~TOrlixTimer() { Application_.OnIdle = nullptr; }

void TOrlixTimer::SetEnabled(bool value) {
  if (value == Enabled_) return;
  Enabled_ = value;
  if (value) {
    // Measuring starts afresh, so time spent disabled does not count as a long frame.
    LastTick_ = SecondStart_ = Clock_.Counter();
    FrameCount_ = FrameRate_ = 0;
    NextDue_ = LastTick_ + MaxFPSTicks_;
    SkippedInARow_ = 0;
  }
  Reschedule();
}

void TOrlixTimer::SetTargetFPS(std::int32_t value) {
  if (value == TargetFPS_) return;
  TargetFPS_ = value;
  if (value > 0) {
    TargetTicks_ = std::int32_t(Frequency_ / value);
    IntervalMs_ = 1000 / value;
  }
  Reschedule();
}

void TOrlixTimer::SetMaxFPS(std::int32_t value) {
  if (value == MaxFPS_) return;
  MaxFPS_ = value;
  if (value > 0) MaxFPSTicks_ = std::int32_t(Frequency_ / value);
}

void TOrlixTimer::SetMinFPS(std::int32_t value) {
  if (value == MinFPS_) return;
  MinFPS_ = value;
  if (value > 0) MinFPSTicks_ = std::int32_t(Frequency_ / value);
}

void TOrlixTimer::SetFPSWarningFrames(std::int32_t value) {
  if (value == FPSWarningFrames_) return;
  FPSWarningFrames_ = value;
  SlowFrames_ = 0;
  FPSWarning_ = false;
}

void TOrlixTimer::SetLossyMode(bool value) {
  LossyMode_ = value;
  Reschedule();
}

void TOrlixTimer::SetFrameSkip(std::int32_t maxInARow) {
  FrameSkip_ = maxInARow > 0 ? maxInARow : 0;
  NextDue_ = LastTick_ + MaxFPSTicks_;
  SkippedInARow_ = 0;
}

// The frame due at NextDue_ runs now. When the one after it is due already, this frame owes
// its time and leaves its drawing out, unless FrameSkip_ frames in a row already did. A debt
// beyond 1/MinFPS s (a loading screen, a stalled machine) is forgiven rather than run off.
bool TOrlixTimer::NextFrameSkipsDrawing() {
  // With 10 ticks a frame, NextDue_ 100 and the clock at 125, the due time becomes 110 and the
  // frame goes undrawn. The next call gives 120, again undrawn if FrameSkip_ allows two, and the
  // third gives 130, which is ahead of the clock, so it draws.
  NextDue_ += MaxFPSTicks_;
  if (MinFPSTicks_ > 0 && CurrentTick_ - NextDue_ > MinFPSTicks_) NextDue_ = CurrentTick_ + MaxFPSTicks_;
  const bool behind = CurrentTick_ >= NextDue_;
  if (!behind || SkippedInARow_ >= FrameSkip_) {
    SkippedInARow_ = 0;
    return false;
  }
  ++SkippedInARow_;
  return true;
}

void TOrlixTimer::Reschedule() {
  WindowTimerRunning_ = false;
  if (LossyMode_) {
    WindowTimerRunning_ = TargetFPS_ > 0 && Enabled_ && OnTimer != nullptr;
    Application_.OnIdle = nullptr;
    return;
  }
  if (Enabled_ && OnTimer) Application_.OnIdle = [this](bool& done) { Tick(done); };
  else Application_.OnIdle = nullptr;
}

void TOrlixTimer::WindowTimerMessage() {
  bool done = true;
  if (WindowTimerRunning_) Tick(done);
}

void TOrlixTimer::Tick(bool& done) {
  if (!Enabled_) return;
  done = false;
  CurrentTick_ = Clock_.Counter();
  if (CurrentTick_ - SecondStart_ >= Frequency_) {
    FrameRate_ = FrameCount_;
    FrameCount_ = 0;
    SecondStart_ = CurrentTick_;
  }
  std::int64_t elapsed = CurrentTick_ - LastTick_;
  bool tick = true;
  const bool scheduled = FrameSkip_ > 0 && MaxFPS_ != 0 && !LossyMode_;
  if (LossyMode_) {
    Delta_ = TargetTicks_ != 0 ? float(double(elapsed) / TargetTicks_) : 0.0f;
    ElapsedSeconds_ = float(double(elapsed) / double(Frequency_));
  } else {
    if (MinFPS_ > 0 && elapsed > MinFPSTicks_) {
      // Only the measured length is cut; LastTick_ still moves to the present, so the excess time
      // is dropped, not carried over.
      elapsed = MinFPSTicks_;
      ++SlowFrames_;
      if (SlowFrames_ >= FPSWarningFrames_) {
        FPSWarning_ = true;
        // Holds the count one below the limit, so it cannot grow without bound and the next slow
        // measurement raises the warning again.
        --SlowFrames_;
      }
    } else {
      FPSWarning_ = false;
      SlowFrames_ = 0;
    }
    if (scheduled && CurrentTick_ < NextDue_) {
      tick = false;
      Application_.NextDeadline = NextDue_;
    } else if (!scheduled && MaxFPS_ != 0 && elapsed < MaxFPSTicks_) {
      tick = false;
      Application_.NextDeadline = LastTick_ + MaxFPSTicks_;
    } else if (TargetFPS_ > 0) {
      if (elapsed < TargetTicks_) {
        tick = false;
        Application_.NextDeadline = LastTick_ + TargetTicks_;
      } else {
        Delta_ = float(double(elapsed) / TargetTicks_);
        ElapsedSeconds_ = float(double(elapsed) / double(Frequency_));
      }
    } else {
      // Without a target rate Delta_ is in seconds; with one it counts target frames.
      Delta_ = ElapsedSeconds_ = float(double(elapsed) / double(Frequency_));
    }
  }
  if (tick) {
    if (scheduled) DrawSkipped_ = NextFrameSkipsDrawing();
    if (OnTimer) OnTimer(*this);
    DrawSkipped_ = false;
    // Moves only when a frame ran, so waiting calls let elapsed build up until it reaches the
    // limit.
    LastTick_ = CurrentTick_;
    ++FrameCount_;
  }
  if (PreviousOnIdle_) PreviousOnIdle_(done);
}

}  // namespace orlix
