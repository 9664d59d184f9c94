#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Platform.h"

namespace {

// Two signals sent `apart` from each other; the program exits 0 if it is still running then.
void SignalTwice(std::chrono::milliseconds apart) {
  platform::InstallTerminationHandlers();
  raise(SIGTERM);
  std::this_thread::sleep_for(apart);
  raise(SIGTERM);
  std::exit(platform::TerminationRequested() ? 0 : 1);
}

}  // namespace

// timeout(1) signals the program and then its process group: the same request twice at once
// must still end the game cleanly. A second signal well after the first is somebody insisting.
TEST(PlatformSignals, ARepeatAtOnceIsOneRequestALaterOneEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SignalTwice(std::chrono::milliseconds(0)), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(SignalTwice(std::chrono::milliseconds(100)), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(SignalTwice(std::chrono::milliseconds(800)), testing::KilledBySignal(SIGTERM), "");
}
