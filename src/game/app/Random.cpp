/*
 * Holds the one seed that each Random call reads and advances.
 */
#include "game/app/Random.h"

namespace quenrax {
std::uint32_t RandSeed = 0;
}
