/*
 * Turns the system clock into milliseconds and shifts it by a test offset, reread from its file on
 * each call.
 */
#include "server/Clock.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace quenrax::scores {

namespace {

std::int64_t TestOffsetMs() {
  const char* path = std::getenv("QUENRAX_SCORES_CLOCK_FILE");
  if (!path || !*path) return 0;
  std::ifstream in(path);
  double seconds = 0;
  // An unreadable file or number means no offset; 1.5 gives 1500.
  return in >> seconds ? std::int64_t(seconds * 1000) : 0;
}

}  // namespace

std::int64_t ServerNowMs() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + TestOffsetMs();
}

}  // namespace quenrax::scores
