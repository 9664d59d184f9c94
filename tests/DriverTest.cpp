/*
 * Feeds script text to ParseInputScript and checks the lines it yields: their kind, their frame
 * and whether it is relative, and the platform event they carry. Bad scripts must make it return
 * false, and some tests also look for the line number or the offending word in the message. Names
 * of states, keys and pad controls are compared with their codes. The last test goes the other
 * way, from line structures through FormatLine to text and back, so a new kind of line has to be
 * known to both functions.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "game/app/Driver.h"
#include "game/app/ScreenStates.h"
#include "game/app/Unit_space.h"

using namespace quenrax;

TEST(InputScript, ReadsEveryKindOfLine) {
  // Besides the kinds of line, the text mixes in a Windows line end after the mouse move and
  // blanks around the "900 key up" line; neither may disturb the parse.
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
  // Thirteen lines of text give eleven entries, since the comment and the empty line leave none.
  // The indexes below count entries, not text lines.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0].Type, TScriptLine::Kind::Press);
  // A press is a single entry whose event is the key going down; its Type is what sets it apart
  // from a plain "key down" line.
  EXPECT_EQ(lines[0].Event.Type, platform::TEvent::Kind::KeyDown);
  EXPECT_EQ(lines[0].Frame, 385);
  EXPECT_FALSE(lines[0].Relative);
  EXPECT_EQ(lines[1].Event.Type, platform::TEvent::Kind::MouseMove);
  EXPECT_TRUE(lines[1].Relative);
  // The number after the plus is kept as written, with Relative set: 10 here, not 385 + 10.
  EXPECT_EQ(lines[1].Frame, 10);
  EXPECT_EQ(lines[3].Event.Button, platform::TMouseButton::Right);
  // The text runs to the end of the line, with its inner blank kept.
  EXPECT_EQ(lines[4].Event.Text, "Pilot One");
  EXPECT_EQ(lines[5].Type, TScriptLine::Kind::WaitState);
  EXPECT_EQ(lines[5].State, 12);
  EXPECT_EQ(lines[5].Timeout, 2000);
  EXPECT_EQ(lines[7].Event.Type, platform::TEvent::Kind::KeyUp);
  EXPECT_EQ(lines[8].Type, TScriptLine::Kind::Stop);
  EXPECT_EQ(lines[9].Event.Type, platform::TEvent::Kind::Deactivated);
  EXPECT_EQ(lines[10].Event.Type, platform::TEvent::Kind::Activated);
}

TEST(InputScript, RejectsBadLinesNamingThem) {
  // The cases include a key one past the highest code (255), unknown verbs, missing numbers, a
  // negative frame and a word too many at the end.
  const char* bad[] = {"10 key down 256", "10 key hold 32", "x key down 1", "10 mouse down middle 1 2",
                       "10 mouse move 1", "wait state 3 timeout", "10 text", "wait level 3", "-5 key down 1",
                       "10 focus lost", "10 focus out now"};
  for (const char* line : bad) {
    std::vector<TScriptLine> lines;
    std::string error;
    // The comment put in front makes the bad line the second one, so the message is right only if
    // comment lines are counted too.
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
  EXPECT_EQ(lines[0].Event.Type, platform::TEvent::Kind::PadButtonDown);
  EXPECT_EQ(lines[0].Event.Pad, int(platform::TPadButton::A));
  EXPECT_EQ(lines[1].Event.Type, platform::TEvent::Kind::PadButtonUp);
  EXPECT_EQ(lines[1].Event.Pad, int(platform::TPadButton::DpadLeft));
  EXPECT_EQ(lines[2].Type, TScriptLine::Kind::Press);
  EXPECT_EQ(lines[2].Event.Type, platform::TEvent::Kind::PadButtonDown);
  EXPECT_EQ(lines[2].Event.Pad, int(platform::TPadButton::Start));
  EXPECT_EQ(lines[3].Event.Type, platform::TEvent::Kind::PadAxis);
  EXPECT_EQ(lines[3].Event.Pad, int(platform::TPadAxis::LeftX));
  EXPECT_EQ(lines[3].Event.Value, -20000);
  EXPECT_EQ(lines[4].Event.Pad, int(platform::TPadAxis::LeftY));
  // 32767 is the top of the axis range: the bad list below has 32768 refused, and the round-trip
  // test further down takes -32768 as the bottom.
  EXPECT_EQ(lines[4].Event.Value, 32767);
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
    // The lookup is checked in reverse as well, from the state's code back to the name used in
    // scripts.
    EXPECT_EQ(ScreenStateName(std::uint8_t(state)), name);
  }
  std::set<std::string> names;
  // insert reports false for a name already in the set, so two states sharing a name fail here.
  // The size check after the loop then fails when a state is added to ScreenStates without a row
  // in cases.
  for (const TScreenState& row : ScreenStates()) EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
  EXPECT_EQ(names.size(), std::size(cases));
}

TEST(InputScript, UnknownStateNameIsAnErrorNamingLineAndName) {
  std::vector<TScriptLine> lines;
  std::string error;
  // The first two lines are valid, and the first shows that a wait may go without a timeout, so
  // the error has to come from the misspelt name on the third.
  EXPECT_FALSE(ParseInputScript("wait state logo\n+10 key press 27\nwait state main_meny timeout 5\n", lines, error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  EXPECT_NE(error.find("\"main_meny\""), std::string::npos) << error;
}

TEST(InputScript, KeysByNameOrNumber) {
  // Letters stand for the code of their capital, so "a" gives 65. Function keys follow 111 + n:
  // "f1" is 112 and "f12" is 123. Plain numbers from 0 to 255 stand for themselves.
  const std::pair<const char*, int> cases[] = {
      {"enter", 13}, {"esc", 27},  {"space", 32},  {"left", 37}, {"up", 38},  {"right", 39},
      {"down", 40},  {"a", 'A'},   {"z", 'Z'},     {"f1", 112},  {"f11", 122}, {"f12", 123},
      {"backspace", 8}, {"ctrl", 17}, {"alt", 18}, {"40", 40},   {"255", 255}, {"0", 0},
  };
  for (const auto& [name, key] : cases) {
    std::vector<TScriptLine> lines;
    std::string error;
    ASSERT_TRUE(ParseInputScript(std::string("10 key press ") + name + "\n", lines, error)) << name << ": " << error;
    EXPECT_EQ(lines[0].Event.Key, key) << name;
  }
  // Names must match exactly: a capital, a leading zero as in "f01", a function key outside 1 to
  // 12 or a doubled letter is refused.
  for (const char* bad : {"Enter", "f0", "f13", "f01", "aa", "-1", "256", "return"}) {
    std::vector<TScriptLine> lines;
    std::string error;
    EXPECT_FALSE(ParseInputScript(std::string("10 key down ") + bad + "\n", lines, error)) << bad;
  }
}

// The writer and the reader agree on every kind of line: each written line reads back as the
// line it was written from, and writes out the same again.
TEST(InputScript, EveryKindOfLineIsWrittenAndReadBack) {
  using Kind = platform::TEvent::Kind;
  auto event = [](Kind kind) {
    platform::TEvent e;
    e.Type = kind;
    return e;
  };
  std::vector<TScriptLine> lines;
  auto add = [&lines](TScriptLine::Kind type, const platform::TEvent& e, std::int64_t frame, bool relative) {
    TScriptLine line;
    line.Type = type;
    line.Event = e;
    line.Frame = frame;
    line.Relative = relative;
    lines.push_back(line);
  };
  platform::TEvent key = event(Kind::KeyDown);
  key.Key = 39;
  add(TScriptLine::Kind::Event, key, 10, false);
  add(TScriptLine::Kind::Press, key, 2, true);
  // The two entries above hold their own copies of the event, so Repeat marks only the one added
  // next. The fresh event assigned after it clears the flag again.
  key.Repeat = true;
  add(TScriptLine::Kind::Event, key, 3, true);
  key = event(Kind::KeyUp);
  key.Key = 255;
  add(TScriptLine::Kind::Event, key, 20, false);
  for (Kind kind : {Kind::MouseMove, Kind::MouseDown, Kind::MouseUp, Kind::MouseDoubleClick}) {
    platform::TEvent mouse = event(kind);
    mouse.Button = platform::TMouseButton::Right;
    // A move line has no place for a button, so Right could not come back from the text and the
    // comparison of Button below would fail.
    if (kind == Kind::MouseMove) mouse.Button = platform::TMouseButton::Left;
    mouse.X = -5;
    mouse.Y = 599;
    add(TScriptLine::Kind::Event, mouse, 1, true);
  }
  platform::TEvent text = event(Kind::Text);
  // The leading, doubled and trailing blanks have to survive, although blanks around other lines
  // are ignored.
  text.Text = " two  words ";
  add(TScriptLine::Kind::Event, text, 1, true);
  for (Kind kind : {Kind::Activated, Kind::Deactivated, Kind::CloseQuery})
    add(TScriptLine::Kind::Event, event(kind), 1, true);
  add(TScriptLine::Kind::Event, platform::MakePadEvent(Kind::PadButtonDown, int(platform::TPadButton::Y)), 1, true);
  add(TScriptLine::Kind::Event, platform::MakePadEvent(Kind::PadButtonUp, int(platform::TPadButton::Y)), 1, true);
  add(TScriptLine::Kind::Press, platform::MakePadEvent(Kind::PadButtonDown, int(platform::TPadButton::Back)), 1, true);
  add(TScriptLine::Kind::Event, platform::MakePadEvent(Kind::PadAxis, int(platform::TPadAxis::LeftY), -32768), 1, true);
  TScriptLine wait;
  wait.Type = TScriptLine::Kind::WaitState;
  wait.State = ssOptions;
  lines.push_back(wait);
  // The same wait is added twice, first with the default Timeout and then with 40, to cover the
  // line with and without its timeout part.
  wait.Timeout = 40;
  lines.push_back(wait);
  add(TScriptLine::Kind::Stop, {}, 7, true);

  std::string script;
  for (const TScriptLine& line : lines) {
    const std::string written = FormatLine(line);
    // An empty result would become a blank line, which the reader skips, and the later entries
    // would then be paired with the wrong ones.
    ASSERT_NE(written, "") << int(line.Event.Type);
    script += written + "\n";
  }
  std::vector<TScriptLine> read;
  std::string error;
  ASSERT_TRUE(ParseInputScript(script, read, error)) << error << "\n" << script;
  ASSERT_EQ(read.size(), lines.size()) << script;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(FormatLine(lines[i]));
    const TScriptLine& a = lines[i];
    const TScriptLine& b = read[i];
    // Fields are compared one by one because equal text alone would not show a field that
    // FormatLine leaves out.
    EXPECT_EQ(b.Type, a.Type);
    EXPECT_EQ(b.Relative, a.Relative);
    EXPECT_EQ(b.Frame, a.Frame);
    EXPECT_EQ(b.State, a.State);
    EXPECT_EQ(b.Timeout, a.Timeout);
    EXPECT_EQ(b.Event.Type, a.Event.Type);
    EXPECT_EQ(b.Event.Key, a.Event.Key);
    EXPECT_EQ(b.Event.Repeat, a.Event.Repeat);
    EXPECT_EQ(b.Event.Button, a.Event.Button);
    EXPECT_EQ(b.Event.X, a.Event.X);
    EXPECT_EQ(b.Event.Y, a.Event.Y);
    EXPECT_EQ(b.Event.Text, a.Event.Text);
    EXPECT_EQ(b.Event.Pad, a.Event.Pad);
    EXPECT_EQ(b.Event.Value, a.Event.Value);
    EXPECT_EQ(FormatLine(b), FormatLine(a));
  }
}
