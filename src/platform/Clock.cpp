// The real clock: CLOCK_MONOTONIC in nanoseconds. Waiting sleeps in the window system's
// event wait while far from the deadline, then on an absolute clock_nanosleep, so a frame
// cap of 120 per second costs little CPU and lands within the kernel's timer slack.
#include <SDL.h>
#include <time.h>

#include <cerrno>

#include "platform/Platform.h"

namespace platform {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kNanosecondsPerMs = 1'000'000;
// Below this much time left the event wait is too coarse (whole milliseconds); the rest is
// slept on the clock itself.
constexpr std::int64_t kFineSleepNs = 2 * kNanosecondsPerMs;

std::int64_t MonotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * kNanosecondsPerSecond + ts.tv_nsec;
}

// True when the window has an event waiting; waits for one up to timeoutMs.
bool WaitForWindowEvent(IWindow* window, int timeoutMs) {
  if (!window || !window->Native()) return false;
  // A null event only peeks: the event stays queued for the window's PollEvent.
  return SDL_WaitEventTimeout(nullptr, timeoutMs) == 1;
}

class TRealClock final : public IClock {
 public:
  std::int64_t Counter() override { return MonotonicNow(); }
  std::int64_t Frequency() override { return kNanosecondsPerSecond; }
  std::uint32_t Milliseconds() override { return std::uint32_t(MonotonicNow() / kNanosecondsPerMs); }
  void WaitUntil(std::int64_t deadline, IWindow* window) override;
};

void TRealClock::WaitUntil(std::int64_t deadline, IWindow* window) {
  // A termination signal that arrives during the wait ends it; one that was already seen
  // before the wait must not turn every later wait into a spin.
  const bool terminationBefore = TerminationRequested();
  auto interrupted = [&] { return !terminationBefore && TerminationRequested(); };

  if (window && window->Native()) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
  }
  for (;;) {
    const std::int64_t left = deadline - MonotonicNow();
    if (left <= 0 || interrupted()) return;
    if (left <= kFineSleepNs) break;
    const int coarseMs = int((left - kFineSleepNs) / kNanosecondsPerMs) + 1;
    if (window && window->Native()) {
      if (WaitForWindowEvent(window, coarseMs)) return;
    } else {
      timespec ts{coarseMs / 1000, long(coarseMs % 1000) * kNanosecondsPerMs};
      nanosleep(&ts, nullptr);
    }
  }
  const timespec until{time_t(deadline / kNanosecondsPerSecond), long(deadline % kNanosecondsPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    if (interrupted()) return;
  }
}

}  // namespace

std::unique_ptr<IClock> CreateRealClock() { return std::make_unique<TRealClock>(); }

}  // namespace platform
