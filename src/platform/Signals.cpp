// SIGTERM and SIGINT only set a flag; the event loop turns it into a clean shutdown. A second
// signal while the first is still pending ends the program the default way, so a stuck game
// can still be stopped from the terminal.
#include <SDL.h>
#include <signal.h>

#include <atomic>

#include "platform/Platform.h"

namespace platform {
namespace {

std::atomic<bool> TerminationFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnTerminationSignal(int signalNumber) {
  if (TerminationFlag.exchange(true)) {
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
  }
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

bool TerminationRequested() { return TerminationFlag.load(); }

}  // namespace platform
