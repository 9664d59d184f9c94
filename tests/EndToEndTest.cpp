// Recorded input scripts replayed by the real game, headless, checked against its state dump.
// Each script names its run in comment lines:
//   # frames: N            frames to run (required)
//   # seed: S              random seed (default 1)
//   # expect: key=value    a line the final dump must hold
//   # expect-config: what  Config.cfg afterwards: "hiscore N NAME", "hiscore-any NAME", "music on|off",
//                          "sound on|off",
//                          "fullscreen on|off", "player NAME"
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/Config.h"
#include "TestFiles.h"

namespace fs = std::filesystem;
using namespace quenrax;
using namespace quenrax::test;

namespace {

// Frames stays 0 when a script names no frame count, which the parameterised test treats as an
// error. The seed needs no such check because its default is usable.
struct TScriptHeader {
  long Frames = 0;
  long Seed = 1;
  std::vector<std::string> Expect;
  std::vector<std::string> ExpectConfig;
};

// Reads the script to its end, so header lines may stand anywhere in it. A repeated frames or seed
// line overrides the earlier one, while expect lines add up. A script that cannot be opened yields
// the defaults, and a count that is not a number makes std::stol throw.
TScriptHeader ReadHeader(const fs::path& script) {
  TScriptHeader header;
  std::ifstream in(script);
  std::string line;
  // The colon belongs to the prefix, so "# expect:" does not swallow "# expect-config:" lines. The
  // line "# seed: 7" gives "7".
  auto value = [&line](const char* key, std::string& out) {
    const std::string prefix = std::string("# ") + key + ":";
    if (line.rfind(prefix, 0) != 0) return false;
    out = line.substr(prefix.size());
    // With nothing but blanks after the colon the search gives npos, and the erase then leaves an
    // empty value.
    out.erase(0, out.find_first_not_of(' '));
    return true;
  };
  while (std::getline(in, line)) {
    std::string v;
    if (value("frames", v)) header.Frames = std::stol(v);
    else if (value("seed", v)) header.Seed = std::stol(v);
    else if (value("expect", v)) header.Expect.push_back(v);
    else if (value("expect-config", v)) header.ExpectConfig.push_back(v);
  }
  return header;
}

// Runs the game on a script; returns the exit code and fills the final dump.
int RunScript(const fs::path& script, const TScriptHeader& header, const fs::path& work, std::string& dump,
              long dumpEvery = 0, const std::string& options = "") {
  // An empty directory keeps an earlier run's dump or config from being read as this run's. The
  // script itself must therefore not lie inside work.
  fs::remove_all(work);
  fs::create_directories(work / "config");
  const fs::path out = work / "dump.txt";
  std::ostringstream command;
  // Streaming an fs::path puts it in double quotes, so blanks in the script and directory names
  // survive the shell.
  command << kBinary << " --headless --frames " << header.Frames << " --seed " << header.Seed << " --input "
          << script << " --game-dir " << fs::path(QUENRAX_BINARY_DIR) << " --config-dir " << (work / "config")
          << " --dump-state " << out;
  if (dumpEvery > 0) command << " --dump-every " << dumpEvery;
  if (!options.empty()) command << " " << options;
  command << " 2>" << (work / "stderr.txt");
  const int status = std::system(command.str().c_str());
  dump = ReadText(out);
  // std::system returns a wait status, so the exit code has to be unpacked from it. The value -1
  // marks a shell that did not exit normally, and no real exit code can equal it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Splits the expectation at blanks into a kind and up to two words; missing words stay empty, and
// only the first word of an expected name is used. An unknown kind fails the test, so a misspelt
// header line cannot pass unnoticed.
void CheckConfig(const std::string& what, const TConfigData& config) {
  std::istringstream in(what);
  std::string kind, a, b;
  in >> kind >> a >> b;
  if (kind == "hiscore-any") {
    bool found = false;
    for (const auto& entry : config.HiScores) found = found || UnpadName(entry.Name) == a;
    EXPECT_TRUE(found) << what;
  } else if (kind == "hiscore") {
    // Places count from 1 in the script and from 0 in the table: "hiscore 1 BOB" checks
    // HiScores[0]. The place must exist in the table.
    const int place = std::stoi(a);
    EXPECT_EQ(UnpadName(config.HiScores[place - 1].Name), b) << what;
  } else if (kind == "player") {
    EXPECT_EQ(UnpadName(config.PlayerName), a) << what;
  } else {
    // Any word other than "on" counts as off.
    const bool on = a == "on";
    if (kind == "music") EXPECT_EQ(config.MusicOn, on) << what;
    else if (kind == "sound") EXPECT_EQ(config.SoundOn, on) << what;
    else if (kind == "fullscreen") EXPECT_EQ(config.FullScreen, on) << what;
    else ADD_FAILURE() << "unknown expectation: " << what;
  }
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

}  // namespace

// Checks the dump first, then the saved config. The ASSERT checks return at once, so a failed run
// leaves its work directory behind with stderr.txt in it. The EXPECT checks carry on, so one run
// reports each mismatch.
TEST_P(EndToEnd, ScriptReachesItsExpectedState) {
  const fs::path script = kScripts / (GetParam() + ".txt");
  const TScriptHeader header = ReadHeader(script);
  ASSERT_GT(header.Frames, 0) << "the script names no frame count";
  // The process id keeps test processes that run side by side out of each other's directories.
  const fs::path work = fs::temp_directory_path() / ("quenrax-e2e-" + GetParam() + "-" + std::to_string(::getpid()));
  std::string dump;
  ASSERT_EQ(RunScript(script, header, work, dump), 0) << ReadText(work / "stderr.txt");
  // The added newline closes the match, so an expected lives=1 is not met by lives=10.
  for (const auto& line : header.Expect)
    EXPECT_NE(dump.find(line + "\n"), std::string::npos) << "missing " << line << " in\n" << dump;
  if (!header.ExpectConfig.empty()) {
    const TConfigData config = LoadConfig(work / "config" / ConfigFileName, TConfigData{});
    for (const auto& what : header.ExpectConfig) CheckConfig(what, config);
  }
  fs::remove_all(work);
}

// Each name serves as a file name in kScripts and as part of the work directory's name. A script
// has to be listed here to run in this suite.
INSTANTIATE_TEST_SUITE_P(Scripts, EndToEnd, ::testing::Values(
    "logo_to_menu_at_385", "new_game_intro_then_play", "esc_freezes_play_and_resumes",
    "quit_dialog_yes_returns_to_menu", "options_cancel_keeps_old_values", "stage1_completes_into_stage2_intro",
    "last_life_lost_enters_game_over", "name_entry_latin_letters_enters_table",
    "keyboard_only_menu_tree", "gamepad_only_menu_tree", "resting_pointer_clicks_button_that_slid_in",
    "enter_starts_a_game_first_and_after_return", "close_request_in_the_menus", "close_request_in_a_game",
    "close_request_during_stage_complete"));

// Both runs can share one directory because the first dump is already in memory when the second
// run clears it. Dumping every 250 frames compares the course of the game as well as its end.
TEST(EndToEndDeterminism, SameSeedAndInputGiveTheSameGame) {
  const fs::path script = kScripts / "new_game_intro_then_play.txt";
  TScriptHeader header = ReadHeader(script);
  header.Frames += 2000;  // well into play
  std::string first, second;
  const fs::path work = fs::temp_directory_path() / ("quenrax-e2e-determinism-" + std::to_string(::getpid()));
  ASSERT_EQ(RunScript(script, header, work, first, 250), 0);
  ASSERT_EQ(RunScript(script, header, work, second, 250), 0);
  // Two empty dumps would also be equal; this rules them out.
  EXPECT_GT(first.size(), 1000u);
  EXPECT_EQ(first, second);
  fs::remove_all(work);
}

TEST(EndToEndDriver, WaitTimeoutFailsTheRun) {
  const fs::path work = fs::temp_directory_path() / ("quenrax-e2e-timeout-" + std::to_string(::getpid()));
  fs::create_directories(work);
  // RunScript empties the directory it is given, so the run gets a subdirectory and the script
  // stays beside it.
  const fs::path script = work / "never.txt";
  // The temporary stream closes at the end of the statement, so the script is on disk before the
  // game reads it.
  std::ofstream(script) << "wait state play timeout 50\n";
  TScriptHeader header;
  header.Frames = 200;
  std::string dump;
  EXPECT_EQ(RunScript(script, header, work / "run", dump), 3);
  EXPECT_NE(ReadText(work / "run" / "stderr.txt").find("line 1: state play not reached within 50 frames"),
            std::string::npos);
  fs::remove_all(work);
}

// Both scripts run under the pad script's header, so frame count and seed agree and the dumps
// taken every 10 frames can be compared whole.
TEST(EndToEndGamepad, PadPlaysFrameForFrameLikeTheKeys) {
  const fs::path padScript = kScripts / "gamepad_steers_and_fires.txt";
  const TScriptHeader header = ReadHeader(padScript);
  const fs::path work = fs::temp_directory_path() / ("quenrax-e2e-gamepad-" + std::to_string(::getpid()));
  std::string pad, keys;
  ASSERT_EQ(RunScript(padScript, header, work, pad, 10), 0) << ReadText(work / "stderr.txt");
  ASSERT_EQ(RunScript(kScripts / "keys_steer_and_fire.txt", header, work, keys, 10), 0)
      << ReadText(work / "stderr.txt");
  EXPECT_EQ(pad, keys);
  // The ship went somewhere and fired on the way, or the comparison proves little.
  EXPECT_NE(pad.find("sprite.playerpula="), std::string::npos);
  // Searching from the last "frame=" looks at the final dump alone; earlier ones may still show
  // the ship at 350.
  EXPECT_EQ(pad.find("player_x=350\n", pad.rfind("frame=")), std::string::npos);
  // Switched off, the pad's B no longer leaves Options.
  std::string off;
  EXPECT_EQ(RunScript(padScript, header, work, off, 0, "--no-gamepad"), 3);
  EXPECT_NE(ReadText(work / "stderr.txt").find("state main_menu not reached"), std::string::npos);
  fs::remove_all(work);
}

namespace {

// The final dump without its frame number.
std::string WithoutFrame(const std::string& dump) {
  std::istringstream in(dump);
  std::string line, rest;
  while (std::getline(in, line))
    if (line.rfind("frame=", 0) != 0) rest += line + "\n";
  return rest;
}

// Clicks through the menu into play before the body starts, so the body's first delay counts from
// the moment play is reached. The seed stays at its default, which makes runs with different
// bodies comparable.
std::string RunInline(const std::string& name, const std::string& body, long frames) {
  const fs::path work = fs::temp_directory_path() / ("quenrax-e2e-" + name + "-" + std::to_string(::getpid()));
  fs::create_directories(work);
  const fs::path script = work / "script.txt";
  std::ofstream(script) << "wait state main_menu timeout 400\n"
                           "+100 mouse move 580 210\n+1 mouse down left 580 210\n+1 mouse up left 580 210\n"
                           "wait state play timeout 800\n"
                        << body;
  TScriptHeader header;
  header.Frames = frames;
  std::string dump;
  // An ASSERT macro returns without a value and would not compile in a function that returns a
  // string.
  EXPECT_EQ(RunScript(script, header, work / "run", dump), 0) << ReadText(work / "run" / "stderr.txt");
  fs::remove_all(work);
  return dump;
}

}  // namespace

// A pause stops play between two frames: resumed, the game goes on as if the paused frames had
// never been. Getting the focus back does not resume; P or Esc does (Esc without the quit dialog).
TEST(EndToEndPause, PausedRunIsTheUnpausedRunShiftedByThePause) {
  // The resumed runs stop 100 + 1 + 200 + 202 = 503 frames after play is reached, and key-p's 99 +
  // 2 + 200 + 202 gives the same. Less the 203 paused frames that leaves the 300 of this run.
  const std::string unpaused = RunInline("unpaused", "+300 stop\n", 5000);
  ASSERT_NE(unpaused.find("screen_state_name=play\n"), std::string::npos) << unpaused;
  struct TCase { const char* Name; const char* Pause; const char* Resume; };
  // Paused at +100 up to the frame after the resume key's release: 203 frames.
  const TCase cases[] = {
      {"focus-p", "+100 focus out\n+1 focus in\n", "+200 key press 80\n+202 stop\n"},
      {"focus-esc", "+100 focus out\n+1 focus in\n", "+200 key press 27\n+202 stop\n"},
      {"key-p", "+99 key press 80\n+2 focus in\n", "+200 key press 80\n+202 stop\n"},
  };
  for (const TCase& c : cases) {
    // Stops before any resume key but after the focus has come back, which shows that the game
    // really paused and that focus alone does not resume it.
    const std::string held = RunInline(std::string(c.Name) + "-held", std::string(c.Pause) + "+150 stop\n", 5000);
    EXPECT_NE(held.find("screen_state_name=pause\n"), std::string::npos) << c.Name << "\n" << held;
    const std::string resumed = RunInline(c.Name, std::string(c.Pause) + c.Resume, 5000);
    EXPECT_EQ(WithoutFrame(resumed), WithoutFrame(unpaused)) << c.Name;
  }
}

// Outside play (here the quit dialog) the focus comes and goes without a trace.
TEST(EndToEndPause, FocusLossOutsidePlayChangesNothing) {
  // Both runs stop 300 frames after the dialog opens, so even the frame numbers must agree.
  const std::string plain = RunInline("menu-plain", "+1 key press 27\nwait state quit_dialog timeout 5\n+300 stop\n", 5000);
  const std::string focus = RunInline(
      "menu-focus", "+1 key press 27\nwait state quit_dialog timeout 5\n+100 focus out\n+100 focus in\n+100 stop\n", 5000);
  EXPECT_EQ(focus, plain);
}
