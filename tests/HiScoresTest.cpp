/*
 * Checks a table of ten high scores whose places and points are kept as text. The defaults are the
 * starting point of the tests, insertion is compared with a copy taken beforehand, and a reset has
 * to bring the defaults back. Insertion reads the stored points as numbers, so the strict parsing
 * tested here also decides which rows a new score is compared with.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/app/HiScores.h"

using namespace quenrax;

TEST(HiScores, Defaults) {
  const THiScoreTable table = DefaultHiScores();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(table[i].Place, std::to_string(i + 1));
    EXPECT_EQ(table[i].Name, "Anonymous");
    // Row 0 has place "1" and "1000" points, row 9 has place "10" and "100".
    EXPECT_EQ(table[i].Points, std::to_string(1000 - 100 * i));
  }
}

TEST(HiScores, ResetRestoresDefaults) {
  THiScoreTable table = DefaultHiScores();
  InsertHiScore(table, "Ann", 5000);
  table[9].Points = "junk";
  ResetHiScores(table);
  EXPECT_EQ(table, DefaultHiScores());
}

TEST(HiScores, ParsePoints) {
  EXPECT_EQ(ParsePoints("0"), 0);
  EXPECT_EQ(ParsePoints("1500"), 1500);
  EXPECT_EQ(ParsePoints("-5"), -5);
  EXPECT_EQ(ParsePoints("2147483647"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit in an int, so its negation would not
  // be an int constant.
  EXPECT_EQ(ParsePoints("-2147483648"), -2147483647 - 1);
  for (const char* bad : {"", "-", "+5", " 5", "5 ", "12x4", "2147483648", "0x10", "1.5"})
    EXPECT_FALSE(ParsePoints(bad).has_value()) << bad;
}

// Names "A".."J" with 1000 down to 100, so every move is visible.
class HiScoreInsert : public ::testing::Test {
 protected:
  // The copy is taken after the renaming, so it holds the lettered names that the tests compare
  // with.
  void SetUp() override {
    for (int i = 0; i < 10; ++i) table[i].Name = std::string(1, char('A' + i));
    before = table;
  }
  THiScoreTable table = DefaultHiScores();
  THiScoreTable before;
};

TEST_F(HiScoreInsert, InsertsAndMovesTheRestDown) {
  struct Case { std::int32_t score; int index; };
  const Case cases[] = {
      {5000, 0},  // top
      {1000, 0},  // tie goes above the equal entry
      {550, 5},   // between 600 and 500: above the lower one
      {500, 5},   // tie in the middle
      {150, 9},   // above the last entry only
      {100, 9},   // tie with the last entry
  };
  for (const auto& c : cases) {
    table = before;
    ASSERT_EQ(InsertHiScore(table, "New", c.score), c.index) << c.score;
    for (int i = 0; i < 10; ++i) {
      // The place belongs to the row, not to the entry, so it stays when entries move down.
      EXPECT_EQ(table[i].Place, before[i].Place);
      if (i == c.index) {
        EXPECT_EQ(table[i].Name, "New");
        EXPECT_EQ(table[i].Points, std::to_string(c.score));
      } else {
        // Below the new entry each row holds what was one row higher: with 550 at index 5, row 6
        // has the old row 5 (F, 500) and J has dropped out.
        const THiScoreEntry& expected = i < c.index ? before[i] : before[i - 1];
        EXPECT_EQ(table[i].Name, expected.Name) << c.score << " row " << i;
        EXPECT_EQ(table[i].Points, expected.Points) << c.score << " row " << i;
      }
    }
  }
}

TEST_F(HiScoreInsert, ScoreBelowTheTableEntersNothing) {
  EXPECT_EQ(InsertHiScore(table, "New", 99), -1);
  EXPECT_EQ(table, before);
}

TEST_F(HiScoreInsert, SameScoreTwicePushesTheFirstDown) {
  // 750 lies between 800 in row 2 and 700 in row 3, hence index 3.
  EXPECT_EQ(InsertHiScore(table, "First", 750), 3);
  EXPECT_EQ(InsertHiScore(table, "Second", 750), 3);
  EXPECT_EQ(table[3].Name, "Second");
  EXPECT_EQ(table[4].Name, "First");
  EXPECT_EQ(table[5].Name, "D");  // the old 700
  EXPECT_EQ(table[9].Name, "H");  // I and J dropped out
}

TEST_F(HiScoreInsert, PassesOverPointsThatAreNotNumbers) {
  table[2].Points = "lots";
  // 850 is below the 900 of row 1, row 2 cannot be compared, and row 3 with 700 is the first lower
  // one. With its old 800, row 2 would have been the answer.
  EXPECT_EQ(InsertHiScore(table, "New", 850), 3);
  EXPECT_EQ(table[2].Points, "lots");
}
