#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "game/app/Driver.h"
#include "game/app/ScreenStates.h"
#include "game/app/Unit_space.h"

using namespace quenrax;

TEST(InputScript, ReadsEveryKindOfLine) {
  const char* text =
      "# comment\n"
      "\n"
      "385 key press 27\n"
      "+10 mouse move 400 300\r\n"
      "+1 mouse down left 400 300\n"
      "+1 mouse up right 1 2\n"
      "+5 text Pilot One\n"
      "wait state 12 timeout 2000\n"
      "+3 key down 39\n"
      "  900 key up 39  \n"
      "+5 stop\n"
      "+1 focus out\n"
      "+1 focus in\n";
  std::vector<TScriptLine> lines;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, lines, error)) << error;
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0].Type, TScriptLine::Kind::KeyPress);
  EXPECT_EQ(lines[0].Frame, 385);
  EXPECT_FALSE(lines[0].Relative);
  EXPECT_EQ(lines[1].Type, TScriptLine::Kind::MouseMove);
  EXPECT_TRUE(lines[1].Relative);
  EXPECT_EQ(lines[1].Frame, 10);
  EXPECT_EQ(lines[3].Button, platform::TMouseButton::Right);
  EXPECT_EQ(lines[4].Text, "Pilot One");
  EXPECT_EQ(lines[5].Type, TScriptLine::Kind::WaitState);
  EXPECT_EQ(lines[5].State, 12);
  EXPECT_EQ(lines[5].Timeout, 2000);
  EXPECT_EQ(lines[7].Type, TScriptLine::Kind::KeyUp);
  EXPECT_EQ(lines[8].Type, TScriptLine::Kind::Stop);
  EXPECT_EQ(lines[9].Type, TScriptLine::Kind::FocusOut);
  EXPECT_EQ(lines[10].Type, TScriptLine::Kind::FocusIn);
}

TEST(InputScript, RejectsBadLinesNamingThem) {
  const char* bad[] = {"10 key down 256", "10 key hold 32", "x key down 1", "10 mouse down middle 1 2",
                       "10 mouse move 1", "wait state 3 timeout", "10 text", "wait level 3", "-5 key down 1",
                       "10 focus lost", "10 focus out now"};
  for (const char* line : bad) {
    std::vector<TScriptLine> lines;
    std::string error;
    EXPECT_FALSE(ParseInputScript(std::string("# ok\n") + line + "\n", lines, error)) << line;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

TEST(InputScript, ReadsGamepadLines) {
  const char* text =
      "100 pad button down a\n"
      "+1 pad button up dpleft\n"
      "+2 pad button press start\n"
      "+3 pad axis leftx -20000\n"
      "+4 pad axis lefty 32767\n";
  std::vector<TScriptLine> lines;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, lines, error)) << error;
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].Type, TScriptLine::Kind::PadButtonDown);
  EXPECT_EQ(lines[0].Pad, int(platform::TPadButton::A));
  EXPECT_EQ(lines[1].Type, TScriptLine::Kind::PadButtonUp);
  EXPECT_EQ(lines[1].Pad, int(platform::TPadButton::DpadLeft));
  EXPECT_EQ(lines[2].Type, TScriptLine::Kind::PadButtonPress);
  EXPECT_EQ(lines[2].Pad, int(platform::TPadButton::Start));
  EXPECT_EQ(lines[3].Type, TScriptLine::Kind::PadAxis);
  EXPECT_EQ(lines[3].Pad, int(platform::TPadAxis::LeftX));
  EXPECT_EQ(lines[3].Value, -20000);
  EXPECT_EQ(lines[4].Pad, int(platform::TPadAxis::LeftY));
  EXPECT_EQ(lines[4].Value, 32767);
  const char* bad[] = {"10 pad button hold a", "10 pad button down guide", "10 pad button down",
                       "10 pad axis leftx 32768", "10 pad axis rightx 0", "10 pad axis leftx",
                       "10 pad axis leftx 5 6", "10 pad stick leftx 0", "10 pad button down a b"};
  for (const char* line : bad) {
    lines.clear();
    EXPECT_FALSE(ParseInputScript(line, lines, error)) << line;
  }
}

TEST(InputScript, WaitStateTakesEveryStateByName) {
  // Each state's name with the state it stands for; every state has one.
  const std::pair<const char*, int> cases[] = {
      {"quit_dialog", ssQuitDialog},         {"logo", ssLogo},               {"main_menu", ssMainMenu},
      {"help", ssHelp},                      {"options", ssOptions},         {"hi_scores", ssHiScores},
      {"clear_hi_scores", ssClearHiScores},  {"exit_dialog", ssExitDialog},  {"play", ssPlay},
      {"game_over", ssGameOver},             {"stage_intro", ssStageIntro},  {"stage_complete", ssStageComplete},
      {"publisher", ssPublisher},            {"pause", ssPause},
  };
  for (const auto& [name, state] : cases) {
    std::vector<TScriptLine> lines;
    std::string error;
    ASSERT_TRUE(ParseInputScript(std::string("wait state ") + name + " timeout 5\n", lines, error)) << error;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].State, state) << name;
    EXPECT_EQ(lines[0].Timeout, 5) << name;
    EXPECT_EQ(ScreenStateName(std::uint8_t(state)), name);
  }
  std::set<std::string> names;
  for (const TScreenState& row : ScreenStates()) EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
  EXPECT_EQ(names.size(), std::size(cases));
}

TEST(InputScript, UnknownStateNameIsAnErrorNamingLineAndName) {
  std::vector<TScriptLine> lines;
  std::string error;
  EXPECT_FALSE(ParseInputScript("wait state logo\n+10 key press 27\nwait state main_meny timeout 5\n", lines, error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  EXPECT_NE(error.find("\"main_meny\""), std::string::npos) << error;
}

TEST(InputScript, KeysByNameOrNumber) {
  const std::pair<const char*, int> cases[] = {
      {"enter", 13}, {"esc", 27},  {"space", 32},  {"left", 37}, {"up", 38},  {"right", 39},
      {"down", 40},  {"a", 'A'},   {"z", 'Z'},     {"f1", 112},  {"f11", 122}, {"f12", 123},
      {"backspace", 8}, {"ctrl", 17}, {"alt", 18}, {"40", 40},   {"255", 255}, {"0", 0},
  };
  for (const auto& [name, key] : cases) {
    std::vector<TScriptLine> lines;
    std::string error;
    ASSERT_TRUE(ParseInputScript(std::string("10 key press ") + name + "\n", lines, error)) << name << ": " << error;
    EXPECT_EQ(lines[0].Key, key) << name;
  }
  for (const char* bad : {"Enter", "f0", "f13", "f01", "aa", "-1", "256", "return"}) {
    std::vector<TScriptLine> lines;
    std::string error;
    EXPECT_FALSE(ParseInputScript(std::string("10 key down ") + bad + "\n", lines, error)) << bad;
  }
}
