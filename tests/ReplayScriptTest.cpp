// The lines a recording adds to input scripts, the events it writes, and its state checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "game/app/Driver.h"
#include "game/app/Recorder.h"

using namespace quenrax;
using Kind = platform::TEvent::Kind;

// Feeds one recording with each header and check form through both overloads of ParseInputScript,
// to show what lands in Lines, what in Checks and what in the script's own fields. The seed is the
// largest 32-bit value.
TEST(RecordingScript, ReadsSeedConfigAndChecks) {
  const char* text =
      "# quenrax recording\n"
      "seed 4294967295\n"
      "config 7472756525\n"
      "12 key down 32\n"
      "13 key repeat 32\n"
      "600 mouse double left 5 6\n"
      "check 600 0123456789abcdef state=89abcdef score=00000001\n"
      "700 close\n"
      "check 777 fedcba9876543210\n"
      "777 stop\n";
  TInputScript script;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, script, error)) << error;
  EXPECT_TRUE(script.HasSeed);
  EXPECT_EQ(script.Seed, 4294967295u);
  EXPECT_TRUE(script.HasConfig);
  // Config is written as two hex digits a byte: 74 72 75 65 25 are the character codes of the
  // expected text.
  EXPECT_EQ(script.Config, "true%");
  // The five are the four events and the stop line; the seed, the config and the checks are kept
  // apart.
  ASSERT_EQ(script.Lines.size(), 5u);
  EXPECT_TRUE(script.Lines[1].Event.Repeat);
  EXPECT_EQ(script.Lines[2].Event.Type, Kind::MouseDoubleClick);
  EXPECT_EQ(script.Lines[3].Event.Type, Kind::CloseQuery);
  ASSERT_EQ(script.Checks.size(), 2u);
  EXPECT_EQ(script.Checks[0].Frame, 600);
  EXPECT_EQ(script.Checks[0].Hash, 0x0123456789abcdefull);
  // Groups keep the order of the line, and their values are read as hex. The second check has
  // none, which is allowed.
  ASSERT_EQ(script.Checks[0].Groups.size(), 2u);
  EXPECT_EQ(script.Checks[0].Groups[1].first, "score");
  EXPECT_EQ(script.Checks[0].Groups[1].second, 1u);
  // Line numbers start at 1 and count the leading comment line too.
  EXPECT_EQ(script.Checks[0].LineNumber, 7);
  EXPECT_EQ(script.LastFrame, 777);

  // The plain form keeps the events only.
  std::vector<TScriptLine> lines;
  ASSERT_TRUE(ParseInputScript(text, lines, error)) << error;
  EXPECT_EQ(lines.size(), 5u);
}

// Relative lines add up, so 100 and +50 give 150. The frame on which a wait ends is known only
// during a run, so the +900 after it cannot count.
TEST(RecordingScript, LastFrameFollowsRelativeLinesUntilAWait) {
  TInputScript script;
  std::string error;
  ASSERT_TRUE(ParseInputScript("100 key down 1\n+50 key up 1\nwait state play\n+900 key down 2\n", script, error));
  EXPECT_EQ(script.LastFrame, 150);
}

TEST(RecordingScript, RejectsBadRecordingLinesNamingThem) {
  // Each entry breaks one rule: a seed must be a single number that fits 32 bits (4294967296 is
  // one too many), config needs an even count of hex digits in one word, a hash is 16 lowercase
  // hex digits, and a group needs a key, an equals sign and eight digits.
  const char* bad[] = {"seed -1",       "seed 4294967296",         "seed x",
                       "seed 1 2",      "config 747",              "config zz",
                       "config 74 75",  "check 600 0123456789abcde", "check 600 0123456789abcdef state",
                       "check x 0123456789abcdef", "check 600 0123456789abcdef state=123",
                       "check 600 0123456789ABCDEF"};
  for (const char* line : bad) {
    TInputScript script;
    std::string error;
    EXPECT_FALSE(ParseInputScript(std::string("# ok\n") + line + "\n", script, error)) << line;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

// Frames beyond any run would overflow the driver's frame sums; each is refused by line.
TEST(RecordingScript, HugeFramesAreRefusedNamingTheLine) {
  // The limit is 1000000000000 frames. The last two entries stay within it line by line and pass
  // it only as a sum, the final one at 1999999999998, so the running total has to be checked as
  // well as each number.
  const char* bad[] = {
      "+9223372036854775807 key down 1",
      "9223372036854775807 key down 1",
      "99999999999999999999999 key down 1",
      "1000000000001 key down 1",
      "wait state play timeout 9223372036854775807",
      "check 9223372036854775807 0123456789abcdef",
      "1000000000000 key down 1\n+1 key up 1",
      "+999999999999 key down 1\n+999999999999 key up 1",
  };
  for (const char* text : bad) {
    TInputScript script;
    std::string error;
    EXPECT_FALSE(ParseInputScript(std::string("10 key down 2\n") + text + "\n", script, error)) << text;
    // The refused line is the second or the third of the script depending on the entry, so only
    // the word is looked for here, with the limit itself below.
    EXPECT_NE(error.find("line "), std::string::npos) << error;
    EXPECT_NE(error.find("1000000000000"), std::string::npos) << error;
  }
  // The largest frame itself is fine, and a wait starts the sum afresh.
  TInputScript script;
  std::string error;
  EXPECT_TRUE(ParseInputScript("1000000000000 key down 1\nwait state play\n+1000000000000 key up 1\n", script, error))
      << error;
}

// Writes each event with FormatEvent and parses the line back, so a change to either side of the
// format has to be matched by the other.
TEST(RecordingScript, EveryRecordedEventReadsBackAsTheSameEvent) {
  auto make = [](Kind kind) {
    platform::TEvent event;
    event.Type = kind;
    return event;
  };
  std::vector<platform::TEvent> events;
  platform::TEvent key = make(Kind::KeyDown);
  key.Key = 37;
  events.push_back(key);
  // push_back copies, so the same key goes in once as a first press and once as a repeat.
  key.Repeat = true;
  events.push_back(key);
  key = make(Kind::KeyUp);
  key.Key = 255;
  events.push_back(key);
  for (Kind kind : {Kind::MouseMove, Kind::MouseDown, Kind::MouseUp, Kind::MouseDoubleClick}) {
    platform::TEvent mouse = make(kind);
    mouse.Button = platform::TMouseButton::Right;
    mouse.X = 799;
    // A negative coordinate must keep its sign through the text.
    mouse.Y = -3;
    events.push_back(mouse);
  }
  platform::TEvent text = make(Kind::Text);
  // The leading space, the inner space and the letters outside ASCII must all survive a format
  // whose fields are split by spaces.
  text.Text = " Пилот 1";
  events.push_back(text);
  events.push_back(make(Kind::Activated));
  events.push_back(make(Kind::Deactivated));
  events.push_back(make(Kind::CloseQuery));
  events.push_back(platform::MakePadEvent(Kind::PadButtonDown, int(platform::TPadButton::DpadRight)));
  events.push_back(platform::MakePadEvent(Kind::PadButtonUp, int(platform::TPadButton::Start)));
  // The lowest 16-bit value, the far end of an axis.
  events.push_back(platform::MakePadEvent(Kind::PadAxis, int(platform::TPadAxis::LeftY), -32768));

  for (std::size_t i = 0; i < events.size(); ++i) {
    const platform::TEvent& event = events[i];
    const std::string line = FormatEvent(std::int64_t(1000 + i), event);
    SCOPED_TRACE(line);
    std::vector<TScriptLine> lines;
    std::string error;
    ASSERT_TRUE(ParseInputScript(line + "\n", lines, error)) << error;
    ASSERT_EQ(lines.size(), 1u);
    const TScriptLine& read = lines[0];
    EXPECT_EQ(read.Frame, std::int64_t(1000 + i));
    EXPECT_FALSE(read.Relative);
    EXPECT_EQ(read.Type, TScriptLine::Kind::Event);
    EXPECT_EQ(read.Event.Type, event.Type);
    EXPECT_EQ(read.Event.Repeat, event.Repeat);
    EXPECT_EQ(read.Event.Key, event.Key);
    // This range test relies on the four mouse kinds standing together in the enum, from MouseMove
    // to MouseDoubleClick. Coordinates are compared for these alone.
    if (event.Type >= Kind::MouseMove && event.Type <= Kind::MouseDoubleClick) {
      EXPECT_EQ(read.Event.X, event.X);
      EXPECT_EQ(read.Event.Y, event.Y);
      // The move event above was given a button too, but that is left out of the comparison.
      if (event.Type != Kind::MouseMove) {
        EXPECT_EQ(read.Event.Button, event.Button);
      }
    }
    EXPECT_EQ(read.Event.Text, event.Text);
    EXPECT_EQ(read.Event.Pad, event.Pad);
    EXPECT_EQ(read.Event.Value, event.Value);
  }
  // What the game does not read leaves no line.
  platform::TEvent middle = make(Kind::MouseDown);
  middle.Button = platform::TMouseButton::Middle;
  EXPECT_EQ(FormatEvent(5, middle), "");
  EXPECT_EQ(FormatEvent(5, make(Kind::Terminate)), "");
}

namespace {

// A small state dump that the checks below start from. Replace works on a copy, so the tests
// cannot disturb one another through it.
const TStateFields kState = {
    {"frame", "600"},       {"screen_state", "8"},   {"screen_state_name", "play"}, {"state_tick", "40"},
    {"stage", "1"},         {"score", "1200"},       {"lives", "3"},                {"health", "100"},
    {"player_x", "380"},    {"player_y", "500"},     {"weapon_kind", "0"},          {"random_seed", "77"},
    {"sprites", "3"},       {"sprite.enemy", "2"},   {"sprite.player", "1"},
};

// The state with one field's key and value changed ("key=value" to "key=value").
TStateFields Replace(TStateFields fields, const std::string& from, const std::string& to) {
  // A field matches only if key and value both do; if none matches, the fields come back
  // unchanged. The new text is split at its first equals sign, so the key can change as well as
  // the value.
  for (auto& [key, value] : fields) {
    if (key + "=" + value != from) continue;
    key = to.substr(0, to.find('='));
    value = to.substr(to.find('=') + 1);
  }
  return fields;
}

}  // namespace

// Changes one field at a time and expects the hash to differ and the description to open with the
// name of the one group that field belongs to.
TEST(StateCheck, EachChangeShowsInItsGroupOnly) {
  const TStateCheck base = CheckOfState(kState, 99, 600);
  struct TCase {
    const char* From;
    const char* To;
    const char* Group;
  };
  // The sprite.meteor case changes a key and leaves the count at 2, so the check must cover the
  // names of the fields and not just their values.
  const TCase cases[] = {
      {"score=1200", "score=1300", "score"},
      {"state_tick=40", "state_tick=41", "state"},
      {"player_y=500", "player_y=499", "player"},
      {"random_seed=77", "random_seed=78", "random"},
      {"sprite.enemy=2", "sprite.enemy=1", "sprites"},
      {"sprite.enemy=2", "sprite.meteor=2", "sprites"},
      {"lives=3", "lives=2", "lives"},
  };
  for (const TCase& c : cases) {
    const TStateFields state = Replace(kState, c.From, c.To);
    const TStateCheck changed = CheckOfState(state, 99, 600);
    EXPECT_NE(changed.Hash, base.Hash) << c.To;
    const std::string said = DescribeDifference(base, changed, state);
    // The first line of the description is compared whole, so a second group named there would
    // fail the case.
    EXPECT_EQ(said.substr(0, said.find('\n')), c.Group) << said;
    EXPECT_NE(said.find(std::string("now ") + c.To + "\n"), std::string::npos) << said;
  }
  // The fields are the same and only the second argument goes from 99 to 100. No field can explain
  // the difference, so it is reported as positions with no "now" line.
  const TStateCheck moved = CheckOfState(kState, 100, 600);
  EXPECT_NE(moved.Hash, base.Hash);
  EXPECT_EQ(DescribeDifference(base, moved, kState), "positions\n");
}

// Keys outside the checked state (the frame, which is the check's own, and whatever the dump
// may add about the window) leave the check alone, so a windowed game and its headless replay agree.
TEST(StateCheck, FrameAndUncheckedKeysLeaveItAlone) {
  const TStateCheck base = CheckOfState(kState, 99, 600);
  // Two harmless differences at once: another frame value, and an extra key placed among the
  // checked ones.
  TStateFields other = Replace(kState, "frame=600", "frame=601");
  other.insert(other.begin() + 1, {"window_width", "1280"});
  EXPECT_EQ(CheckOfState(other, 99, 600).Hash, base.Hash);
  // Written and read back, a check is the same.
  TInputScript script;
  std::string error;
  ASSERT_TRUE(ParseInputScript(FormatCheck(base) + "\n", script, error)) << error;
  ASSERT_EQ(script.Checks.size(), 1u);
  EXPECT_EQ(script.Checks[0].Hash, base.Hash);
  EXPECT_EQ(script.Checks[0].Groups, base.Groups);
  EXPECT_EQ(script.Checks[0].Frame, 600);
}
