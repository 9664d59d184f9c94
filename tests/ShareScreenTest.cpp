/*
 * Feeds short text descriptions to TShareScreen::Parse and checks the buttons, countdown and font
 * settings that come out. Parse also takes a function that tells whether a named file exists, so
 * nothing has to be on disk. The verdict is left in Valid, which is looked at before the other
 * fields.
 */
#include <gtest/gtest.h>

#include "online/ShareScreen.h"

using namespace quenrax;

namespace {

// Line order is the format: button count, background, then one block per button. The first button
// has two boxes, two pictures and an action; the last has three boxes, three pictures and no
// action line. The spaces before back.png must be dropped.
const char* kTwoButtons =
    "2\n"
    "  back.png\n"
    "10 20 100 40\n"
    "10 20 100 40\n"
    "link.png\n"
    "link_hover.png\n"
    "site.url\n"
    "300 400 120 50\n"
    "300 400 120 50\n"
    "300 400 120 50\n"
    "exit.png\n"
    "exit_hover.png\n"
    "exit_off.png\n"
    "400 300\n"
    "10\n"
    "255 128 0\n"
    "TRUE\n"
    "24\n";

bool AllExist(const std::string&) { return true; }

}  // namespace

TEST(ShareScreen, ReadsAValidDescription) {
  TShareScreen screen;
  screen.Parse(kTwoButtons, AllExist);
  ASSERT_TRUE(screen.Valid);
  ASSERT_EQ(screen.Buttons.size(), 2u);
  EXPECT_EQ(screen.BackgroundFile, "back.png");
  EXPECT_EQ(screen.Buttons[0].Action, "site.url");
  EXPECT_EQ(screen.Buttons[0].NormalBox.Width, 100);
  EXPECT_EQ(screen.Buttons[0].NormalBox.Height, 40);
  EXPECT_EQ(screen.Buttons[1].Action, "exit");
  EXPECT_FALSE(screen.Buttons[1].Enabled);
  // Ten seconds are held as 900, which fits (10 - 1) * 100, and 900 / 100 + 1 shows 10 again. At 9
  // the number shown is still 1, not 0.
  EXPECT_EQ(screen.Countdown, 900);
  EXPECT_EQ(screen.CountdownNumber(), 10);
  screen.Countdown = 9;
  EXPECT_EQ(screen.CountdownNumber(), 1);
  EXPECT_TRUE(screen.CustomFontSize);
  EXPECT_EQ(screen.FontSize, 24);
}

TEST(ShareScreen, FaultsMakeItInvalid) {
  const std::string good = kTwoButtons;
  const std::pair<std::string, std::string> faults[] = {
      {"10 20 100 40\n10 20", "10 20  100 40\n10 20"},  // two spaces between numbers
      {"400 300\n", "400\n"},                           // a missing number
      {"10\n255", "ten\n255"},                          // not a number
      {"TRUE\n24\n", "TRUE\n"},                         // the file ends early
  };
  for (const auto& [from, to] : faults) {
    std::string text = good;
    // Each fault goes into a fresh copy, so one thing is wrong at a time. The pattern must occur
    // in the text: otherwise find gives npos and replace throws.
    text.replace(text.find(from), from.size(), to);
    TShareScreen screen;
    screen.Parse(text, AllExist);
    EXPECT_FALSE(screen.Valid) << to;
  }
  TShareScreen missingFile;
  // The text is the good one, so the refusal comes from the file check alone: an action's file
  // must exist too.
  missingFile.Parse(good, [](const std::string& f) { return f != "site.url"; });
  EXPECT_FALSE(missingFile.Valid);
}

// Nine digits of seconds would overflow the 1/100 s counter; it stops at the largest count.
TEST(ShareScreen, AHugeCountdownIsCutNotWrapped) {
  std::string text = kTwoButtons;
  text.replace(text.find("400 300\n10\n"), 12, "400 300\n999999999\n");
  TShareScreen screen;
  screen.Parse(text, AllExist);
  ASSERT_TRUE(screen.Valid);
  EXPECT_EQ(screen.Countdown, 2147483647);
}

TEST(ShareScreen, OneButtonIsTheExitAndHoverIncludesEdges) {
  const std::string text =
      "1\nback.png\n0 0 50 20\n5 5 50 20\n5 5 50 20\na.png\nb.png\nc.png\n1 1\n0\n1 2 3\nno\n";
  TShareScreen screen;
  screen.Parse(text, AllExist);
  ASSERT_TRUE(screen.Valid);
  ASSERT_EQ(screen.Buttons.size(), 1u);
  EXPECT_EQ(screen.Buttons[0].Action, "exit");
  EXPECT_EQ(screen.Countdown, 0);  // a count below one second never goes negative
  // The box starts at 5, 5 and measures 50 x 20, so its far corner is 55, 25 and x = 56 is the
  // first column outside.
  screen.UpdateHover(55, 25);      // the right and bottom edges count
  EXPECT_TRUE(screen.Buttons[0].Hover);
  screen.UpdateHover(56, 25);
  EXPECT_FALSE(screen.Buttons[0].Hover);
}
