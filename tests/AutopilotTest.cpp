// The built-in pilot and the menu's demo, run in the real game binary, headless, and judged
// by its state dumps and its Config.cfg.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/app/Autopilot.h"
#include "game/app/Config.h"
#include "game/player/Player.h"
#include "TestFiles.h"

namespace fs = std::filesystem;
using namespace quenrax;
using namespace quenrax::test;

namespace {

// One dump block: its key=value lines.
struct TBlock {
  std::string Text;
  std::string Value(const std::string& key) const {
    const std::string prefix = key + "=";
    std::istringstream in(Text);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "";
  }
  long Number(const std::string& key) const {
    const std::string v = Value(key);
    return v.empty() ? -1 : std::stol(v);
  }
  bool Demo() const { return Text.find("sprite.demo=1\n") != std::string::npos; }
};

std::vector<TBlock> Blocks(const std::string& dump) {
  std::vector<TBlock> blocks;
  std::istringstream in(dump);
  std::string line, text;
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (!text.empty()) blocks.push_back({text});
      text.clear();
    } else {
      text += line + "\n";
    }
  }
  if (!text.empty()) blocks.push_back({text});
  return blocks;
}

// A headless run in its own folder; Config.cfg lives in `config`.
struct TRun {
  fs::path Folder;
  explicit TRun(const std::string& name)
      : Folder(fs::temp_directory_path() / ("quenrax-autopilot-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(Folder);
    fs::create_directories(Folder / "config");
  }
  ~TRun() { fs::remove_all(Folder); }
  fs::path Config() const { return Folder / "config" / ConfigFileName; }

  // Runs the game; returns its exit code, and the dump in `dump`.
  int Go(const std::string& options, long frames, long seed, long every, std::string& dump,
         const std::string& script = "") const {
    std::ostringstream command;
    command << kBinary << " --headless --frames " << frames << " --seed " << seed << " --game-dir "
            << fs::path(QUENRAX_BINARY_DIR) << " --config-dir " << (Folder / "config") << " --dump-state "
            << (Folder / "dump.txt") << " " << options;
    if (every > 0) command << " --dump-every " << every;
    if (!script.empty()) {
      std::ofstream(Folder / "script.txt") << script;
      command << " --input " << (Folder / "script.txt");
    }
    command << " 2>" << (Folder / "stderr.txt");
    const int status = std::system(command.str().c_str());
    dump = ReadText(Folder / "dump.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Errors() const { return ReadText(Folder / "stderr.txt"); }
};

}  // namespace

// The pilot plays on its own: past stage 1, or through a game over, its name into the table
// and on into a new game. The same seed gives the same run.
TEST(Autoplay, PlaysOnAndRepeatsItself) {
  TRun run("play");
  std::string first, second;
  ASSERT_EQ(run.Go("--autoplay", 30000, 11, 250, first), 0) << run.Errors();
  const std::vector<TBlock> blocks = Blocks(first);
  ASSERT_EQ(blocks.size(), 120u);
  long bestStage = 0;
  bool gameOver = false, playAfterGameOver = false;
  for (const TBlock& b : blocks) {
    const std::string state = b.Value("screen_state_name");
    if (state == "stage_intro" || state == "play" || state == "stage_complete") {
      bestStage = std::max(bestStage, b.Number("stage"));
      playAfterGameOver = playAfterGameOver || gameOver;
    }
    gameOver = gameOver || state == "game_over";
  }
  EXPECT_TRUE(bestStage > 1 || playAfterGameOver) << "stage " << bestStage << "\n" << blocks.back().Text;
  if (gameOver) {
    bool named = false;
    for (const auto& entry : LoadConfig(run.Config(), TConfigData{}).HiScores)
      named = named || UnpadName(entry.Name) == "PILOT";
    EXPECT_TRUE(named) << "the pilot's name is not in the table";
  }
  ASSERT_EQ(run.Go("--autoplay", 30000, 11, 250, second), 0) << run.Errors();
  EXPECT_EQ(first, second);
}

namespace {

// Frames until the demo's first frame: the logo, then one idle minute in the menu.
constexpr long kLogoFrames = 385;
constexpr long kIdleFrames = 60 * 120;
constexpr long kDemoStart = kLogoFrames + kIdleFrames + 1;

// A Config.cfg that differs from the defaults everywhere a demo could touch it.
void WriteOwnConfig(const fs::path& path) {
  TConfigData data;
  data.FullScreen = false;
  data.MusicOn = false;
  data.SoundOn = true;
  data.PlayerName = PadName("Ace");
  data.HiScoreName = PadName("Bee");
  data.HiScores = DefaultHiScores();
  std::string error;
  ASSERT_TRUE(SaveConfig(path, data, error)) << error;
}

}  // namespace

// Just short of a minute the menu waits; at the minute the demo starts and plays. Any key,
// click or pad button ends it: the menu comes back and that press does nothing there (Esc
// would open the exit dialog, a click or A would start a game). The demo leaves Config.cfg
// byte for byte as it was, and the settings in the game: applying Options afterwards saves
// what applying them without a demo saves.
TEST(AttractMode, StartsAfterAnIdleMinuteAndAnyPressEndsItLeavingNothing) {
  const std::string toOptionsAndApply =
      "+200 mouse move 580 270\n+1 mouse down left 580 270\n+1 mouse up left 580 270\n"
      "wait state options timeout 10\n"
      "+60 mouse move 194 533\n+1 mouse down left 194 533\n+1 mouse up left 194 533\n"
      "wait state main_menu timeout 10\n+100 stop\n";
  // Without any demo: the same steps from the first menu.
  TRun plain("plain");
  WriteOwnConfig(plain.Config());
  std::string dump;
  ASSERT_EQ(plain.Go("", 20000, 5, 0, dump, "wait state main_menu timeout 400\n" + toOptionsAndApply), 0)
      << plain.Errors();
  const std::string applied = ReadText(plain.Config());

  struct TCase {
    const char* Name;
    const char* Press;
    bool ApplyOptions;  // else the run stops in the menu
  };
  const TCase cases[] = {
      {"esc", "key press 27\n", false},
      {"click", "mouse move 580 210\n+1 mouse down left 580 210\n+1 mouse up left 580 210\n", true},
      {"pad", "pad button press a\n", true},
  };
  for (const TCase& c : cases) {
    TRun run(std::string("demo-") + c.Name);
    WriteOwnConfig(run.Config());
    const std::string before = ReadText(run.Config());
    // In play for a while, then the press; at once the menu is back, and stays.
    const std::string script = "wait state play timeout " + std::to_string(kDemoStart + 1500) + "\n+300 " +
                               c.Press + "wait state main_menu timeout 3\n" +
                               (c.ApplyOptions ? toOptionsAndApply : "+300 stop\n");
    ASSERT_EQ(run.Go("", 20000, 5, 50, dump, script), 0) << c.Name << "\n" << run.Errors();
    const std::vector<TBlock> blocks = Blocks(dump);
    ASSERT_FALSE(blocks.empty());
    bool played = false;
    for (const TBlock& b : blocks) {
      const long frame = b.Number("frame");
      if (frame < kDemoStart) {
        ASSERT_FALSE(b.Demo()) << c.Name << "\n" << b.Text;
        if (frame > kLogoFrames) {
          ASSERT_EQ(b.Value("screen_state_name"), "main_menu") << c.Name << "\n" << b.Text;
        }
      } else if (b.Demo()) {
        played = played || b.Value("screen_state_name") == "play";
      }
    }
    EXPECT_TRUE(played) << c.Name << ": the demo never showed its label in play";
    const TBlock& end = blocks.back();
    EXPECT_EQ(end.Value("screen_state_name"), "main_menu") << c.Name;
    EXPECT_FALSE(end.Demo()) << c.Name;
    EXPECT_EQ(end.Number("score"), 0) << c.Name;
    EXPECT_EQ(ReadText(run.Config()), c.ApplyOptions ? applied : before) << c.Name;
  }
}

// ---- The pilot in the game's own process ---------------------------------------------------

namespace {

class AutopilotGame : public quenrax::test::GameFixture {
 protected:
  // Steps the pilot and the game frame by frame until `done` holds; false when it never does.
  template <class TDone>
  bool PlayUntil(TAutopilot& pilot, int frames, TDone done) {
    for (int i = 0; i < frames && !done(); ++i) {
      pilot.Step(TAutopilot::TMode::Full);
      RunFrames(1);
    }
    return done();
  }

  // From the logo into play; the last life lost; then on through the name entry and the
  // table into the next game.
  void PlayThroughAGameOver() {
    TAutopilot pilot(*Form);
    Form->FormShow();
    ASSERT_TRUE(PlayUntil(pilot, 2000, [] { return ScreenState == ssPlay; }));
    PlayUntil(pilot, 300, [] { return false; });
    Lives = 1;
    Player->Hit(1000);
    ASSERT_EQ(ScreenState, ssGameOver);
    const std::int32_t score = Score;
    ASSERT_TRUE(PlayUntil(pilot, 2000, [] { return ScreenState == ssHiScores; })) << int(ScreenState);
    bool entered = false;
    for (const THiScoreEntry& entry : HiScores)
      entered = entered || (UnpadName(entry.Name) == "PILOT" && entry.Points == std::to_string(score));
    EXPECT_TRUE(entered) << "PILOT with " << score << " is not in the table";
    ASSERT_TRUE(PlayUntil(pilot, 3000, [] { return ScreenState == ssStageIntro; })) << int(ScreenState);
    EXPECT_EQ(Lives, 3);
    EXPECT_EQ(Score, 0);
  }
};

}  // namespace

TEST_F(AutopilotGame, EntersItsNameAtGameOverAndStartsTheNextGame) { PlayThroughAGameOver(); }

// With a score server named, the game asks whether to send the score: the pilot says no.
TEST_F(AutopilotGame, AnswersNoWhenAskedToSendTheScore) {
  std::ofstream(ConfigDir / "online.cfg") << "server=http://127.0.0.1:9\nkey=k\n";
  PlayThroughAGameOver();
}
