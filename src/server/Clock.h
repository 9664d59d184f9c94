// The server's time for sessions and uploads, in Unix milliseconds. Tests move it: when
// QUENRAX_SCORES_CLOCK_FILE names a file, its first line, a number of seconds, is added to the
// system's time at every reading. Nothing else reads that variable.
#pragma once
#include <cstdint>

namespace quenrax::scores {

std::int64_t ServerNowMs();

}  // namespace quenrax::scores
