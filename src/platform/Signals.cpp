// SIGTERM and SIGINT only set a flag; the event loop turns it into a clean shutdown. A second
// signal while the first is still pending ends the program the default way, so a stuck game
// can still be stopped from the terminal. Repeats within half a second count as the first:
// one sender often signals twice at once (timeout(1) signals the program and then its group).
#include <SDL.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdint>

#include "platform/Platform.h"

namespace platform {
namespace {

constexpr std::int64_t kRepeatWindowNs = 500'000'000;

std::atomic<std::int64_t> FirstSignalNs{0};  // 0 until the first signal
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "the signal handler needs a lock-free time");

std::int64_t MonotonicNs() {  // clock_gettime may be called from a signal handler
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec + 1;  // never 0
}

void OnTerminationSignal(int signalNumber) {
  const std::int64_t now = MonotonicNs();
  std::int64_t first = 0;
  if (FirstSignalNs.compare_exchange_strong(first, now) || now - first < kRepeatWindowNs) return;
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

}  // namespace

void InstallTerminationHandlers() {
  // SDL would otherwise turn these signals into SDL_QUIT through handlers of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a signal should cut a sleep short
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool TerminationRequested() { return FirstSignalNs.load() != 0; }

}  // namespace platform
