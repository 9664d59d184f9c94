/*
 * Pins the exact sequence drawn from seed 0 and the half-open range of the results; both tests set
 * the global RandSeed first, because each draw changes it.
 */
#include <gtest/gtest.h>

#include "game/app/Random.h"

using quenrax::Random;
using quenrax::RandSeed;

TEST(Random, IsTheRuntimeLibraryGenerator) {
  RandSeed = 0;
  // seed := seed * 134775813 + 1; result = high 32 bits of seed * n. Random(0) still advances.
  const std::int32_t draws[] = {Random(100), Random(100), Random(100), Random(0), Random(7), Random(1000)};
  // Braced initialisers run left to right, so the second draw has seed 134775814: times 100,
  // divided by 2^32, gives 3.
  const std::int32_t expected[] = {0, 3, 86, 0, 1, 671};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(draws[i], expected[i]) << i;
  EXPECT_EQ(RandSeed, 2884733762u);
}

TEST(Random, StaysInRange) {
  RandSeed = 12345;
  for (int i = 0; i < 10000; ++i) {
    const std::int32_t r = Random(10);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 10);
  }
}
