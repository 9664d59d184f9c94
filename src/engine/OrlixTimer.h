// The frame timer: calls OnTimer at most MaxFPS times a second while the application is
// idle (or from a window timer in LossyMode), measuring each frame's length. With frame skip
// on, it keeps a schedule of one frame per 1/MaxFPS s and, when drawing is too slow to keep
// it, runs the frames it owes with their drawing left out.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {
class IClock;
}

namespace orlix {

class TApplication;

class TOrlixTimer {
 public:
  // The clock and the application whose single idle slot the timer takes.
  TOrlixTimer(TApplication& application, platform::IClock& clock);
  ~TOrlixTimer();
  TOrlixTimer(const TOrlixTimer&) = delete;
  TOrlixTimer& operator=(const TOrlixTimer&) = delete;

  std::function<void(TOrlixTimer& sender)> OnTimer;

  void SetEnabled(bool value);
  bool Enabled() const { return Enabled_; }
  void SetTargetFPS(std::int32_t value);
  std::int32_t TargetFPS() const { return TargetFPS_; }
  void SetMinFPS(std::int32_t value);
  std::int32_t MinFPS() const { return MinFPS_; }
  void SetMaxFPS(std::int32_t value);
  std::int32_t MaxFPS() const { return MaxFPS_; }
  void SetFPSWarningFrames(std::int32_t value);
  std::int32_t FPSWarningFrames() const { return FPSWarningFrames_; }
  void SetLossyMode(bool value);
  bool LossyMode() const { return LossyMode_; }
  // At most this many frames in a row run with DrawSkipped() while the timer is behind its
  // schedule; 0 (the default) runs one drawn frame per idle call, however late.
  void SetFrameSkip(std::int32_t maxInARow);
  std::int32_t FrameSkip() const { return FrameSkip_; }
  // True while OnTimer runs a frame that owes its time: its logic runs, its drawing does not.
  bool DrawSkipped() const { return DrawSkipped_; }

  std::int32_t FrameRate() const { return FrameRate_; }
  bool FPSWarning() const { return FPSWarning_; }
  float Delta() const { return Delta_; }
  float ElapsedSeconds() const { return ElapsedSeconds_; }

  // The idle handler: one measurement, and a frame when one is due.
  void Tick(bool& done);
  // The window-timer message of LossyMode (delivered by whoever runs the window timer).
  void WindowTimerMessage();
  bool WindowTimerRunning() const { return WindowTimerRunning_; }
  std::int32_t IntervalMs() const { return IntervalMs_; }

 private:
  void Reschedule();
  // Frame skip: whether the frame about to run may leave its drawing out; moves the schedule.
  bool NextFrameSkipsDrawing();

  TApplication& Application_;
  platform::IClock& Clock_;
  std::function<void(bool&)> PreviousOnIdle_;
  std::int64_t Frequency_ = 1000;
  std::int64_t LastTick_ = 0, CurrentTick_ = 0, SecondStart_ = 0;
  float Delta_ = 0, ElapsedSeconds_ = 0;
  std::int32_t FrameRate_ = 0, FrameCount_ = 0;
  bool FPSWarning_ = false;
  std::int32_t SlowFrames_ = 0;
  std::int32_t TargetTicks_ = 0, MinFPSTicks_ = 0, MaxFPSTicks_ = 0, IntervalMs_ = 0;
  bool Enabled_ = false;
  std::int32_t TargetFPS_ = 0, MinFPS_ = 0, MaxFPS_ = 0, FPSWarningFrames_ = 0;
  bool LossyMode_ = false;
  bool WindowTimerRunning_ = false;
  std::int32_t FrameSkip_ = 0;
  std::int64_t NextDue_ = 0;  // frame skip: when the next frame is due
  std::int32_t SkippedInARow_ = 0;
  bool DrawSkipped_ = false;
};

}  // namespace orlix
