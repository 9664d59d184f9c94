/*
 * Pins two rounding functions that disagree on halves, and a rectangle intersection in which the
 * right and bottom edges are exclusive.
 */
#include <gtest/gtest.h>

#include "engine/OrlixTypes.h"

using namespace orlix;

TEST(EngineRound, HalvesAwayFromZeroAfterFourDecimals) {
  struct Case { double x; int expected; };
  // 2.49996 becomes 2.5000 at four decimals and then 3, while 2.49994 becomes 2.4999 and then 2.
  const Case cases[] = {
      {2.5, 3},      {-2.5, -3},   {2.49996, 3}, {2.49994, 2}, {-2.49996, -3}, {-2.49994, -2},
      {0.0, 0},      {0.4, 0},     {-0.4, 0},    {1.5, 2},     {-1.5, -2},     {599.9, 600},
      {3.5f, 4},     {-0.5, -1},   {0.5, 1},     {100.25, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(EngineRound(c.x), c.expected) << c.x;
}

TEST(NearestRound, HalvesToEven) {
  EXPECT_EQ(NearestRound(2.5), 2);
  EXPECT_EQ(NearestRound(3.5), 4);
  EXPECT_EQ(NearestRound(-2.5), -2);
  EXPECT_EQ(NearestRound(2.6), 3);
  EXPECT_EQ(NearestRound(-2.6), -3);
}

TEST(IntersectRect, TouchingRectanglesDoNotIntersect) {
  TRect r;
  EXPECT_FALSE(IntersectRect(r, {0, 0, 10, 10}, {10, 0, 20, 10}));
  EXPECT_TRUE(IntersectRect(r, {0, 0, 10, 10}, {9, 5, 20, 20}));
  // The larger left and top with the smaller right and bottom: 9, 5, 10, 10.
  EXPECT_EQ(r, (TRect{9, 5, 10, 10}));
}
