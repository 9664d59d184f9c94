// The recording of one game on the real binary: whatever the menus did before it, a game
// started from its header alone plays as it did; --verify says so in one line, and says where
// an edited recording differs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace fs = std::filesystem;
using namespace quenrax::test;

namespace {

// "key=value" words of --verify's line.
std::map<std::string, std::string> VerifyFields(const std::string& out) {
  std::map<std::string, std::string> fields;
  const auto at = out.find("verify ");
  if (at == std::string::npos) return fields;
  std::istringstream words(out.substr(at + 7, out.find('\n', at) - at - 7));
  for (std::string word; words >> word;) {
    const auto equals = word.find('=');
    if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
  }
  return fields;
}

// The menus' whole tree by keyboard (Options with a new name, help, high scores, a quit game),
// up to the main menu it comes back to.
std::string MenuTree() {
  const std::string tree = ReadText(kScripts / "keyboard_only_menu_tree.txt");
  return tree.substr(0, tree.find("# Exit:"));
}

// A game from play to the name typed at game over and Enter: fire held, the ship steered a little.
const std::string kPlayToAnswer = R"(wait state play timeout 800
+1 key down 32
+100 key down 37
+150 key up 37
+50 key down 39
+300 key up 39
wait state game_over timeout 190000
+1 key up 32
+310 text Zed
+5 key press 13
)";

const std::string kEnterStartsGame = "wait state main_menu timeout 400\n+60 key press 13\n";

struct THistory {
  const char* Name;
  std::string Script;
  std::uint32_t Seed;
};

std::vector<THistory> Histories() {
  return {
      {"straight", kEnterStartsGame + kPlayToAnswer, 1},
      {"menu_tree_and_a_quit_game", MenuTree() + "+60 key press 13\n" + kPlayToAnswer, 2},
      // A minute idle starts the demo; a key ends it.
      {"attract_demo", "wait state main_menu timeout 400\n+7400 key press 40\n+120 key press 13\n" + kPlayToAnswer, 3},
      // Space clicks New Game and stays held into play: held keys are the game's too.
      {"space_held_from_the_menu", "wait state main_menu timeout 400\n+60 key down 32\n" + kPlayToAnswer, 4},
      {"second_game", kEnterStartsGame + kPlayToAnswer + "wait state hi_scores timeout 100\n+60 key press 27\n" +
                          kEnterStartsGame + kPlayToAnswer, 5},
  };
}

}  // namespace

TEST(GameRecording, GameFromItsHeaderPlaysAsItDidWhateverTheMenusDidBefore) {
  for (const THistory& history : Histories()) {
    SCOPED_TRACE(history.Name);
    const fs::path work = FreshWorkFolder(std::string("game-recording-") + history.Name);
    WriteText(work / "history.txt", history.Script + "+60 stop\n");
    const fs::path recording = work / "game.rec";
    std::string out;
    ASSERT_EQ(RunGameCapturing(work,
                      "--headless --frames 400000 --seed " + std::to_string(history.Seed) + " --input " +
                          (work / "history.txt").string() + " --record-game " + recording.string() + " --config-dir " +
                          (work / "config").string() + GameDir(),
                      out),
              0)
        << out;
    const std::string text = ReadText(recording);
    ASSERT_NE(text.find("\ngame "), std::string::npos) << "no game recorded: " << out;
    EXPECT_EQ(text.find("\nsession "), std::string::npos);  // no server, no session

    ASSERT_EQ(RunGameCapturing(work, "--headless --replay " + recording.string() + GameDir(), out), 0) << out;
    EXPECT_NE(out.find("replay matched its"), std::string::npos) << out;

    ASSERT_EQ(RunGameCapturing(work, "--verify " + recording.string() + GameDir(), out), 0) << out;
    auto fields = VerifyFields(out);
    EXPECT_EQ(fields["result"], "ok") << out;
    // "Zed" typed after the name the field offered (the Options name, the last game's).
    EXPECT_TRUE(fields["name"].ends_with("5a6564")) << out;
    EXPECT_EQ(fields["send"], "no");      // no server: the question was skipped
    EXPECT_EQ(fields["content"], fields["data"]);
    EXPECT_GT(std::stoi(fields["score"]), 0);
    EXPECT_GE(std::stoi(fields["stage"]), 1);
    fs::remove_all(work);
  }
}

TEST(GameRecording, VerifySaysWhereAnEditedGameDiffersAndRefusesWhatIsNoGame) {
  const fs::path work = FreshWorkFolder("game-recording-verify");
  WriteText(work / "history.txt", kEnterStartsGame + kPlayToAnswer + "+60 stop\n");
  const fs::path recording = work / "game.rec";
  std::string out;
  ASSERT_EQ(RunGameCapturing(work,
                    "--headless --frames 400000 --seed 7 --input " + (work / "history.txt").string() +
                        " --record-game " + recording.string() + " --config-dir " + (work / "config").string() +
                        GameDir(),
                    out),
            0)
      << out;
  std::string text = ReadText(recording);

  // The left turn 100 frames later: the first check after it differs.
  const auto at = text.find(" key down 37");
  ASSERT_NE(at, std::string::npos);
  const auto lineStart = text.rfind('\n', at) + 1;
  const long long frame = std::stoll(text.substr(lineStart, at - lineStart));
  WriteText(work / "edited.rec", text.substr(0, lineStart) + std::to_string(frame + 100) + text.substr(at));
  EXPECT_EQ(RunGameCapturing(work, "--verify " + (work / "edited.rec").string() + GameDir(), out), 2) << out;
  auto fields = VerifyFields(out);
  EXPECT_EQ(fields["result"], "differs") << out;
  EXPECT_EQ(fields["frame"], std::to_string((frame / 600 + 1) * 600)) << out;

  // Files that are no game's recording.
  const std::string noStop = text.substr(0, text.rfind(" stop"));
  const struct {
    std::string Text;
    const char* Reason;
  } cases[] = {
      {"game x\n", "malformed"},
      {"seed 1\nconfig\ncheck 600 0123456789abcdef\n600 stop\n", "not-a-game"},
      {noStop.substr(0, noStop.rfind('\n') + 1), "unfinished"},
  };
  for (const auto& c : cases) {
    WriteText(work / "bad.rec", c.Text);
    EXPECT_EQ(RunGameCapturing(work, "--verify " + (work / "bad.rec").string() + GameDir(), out), 4) << out;
    EXPECT_EQ(VerifyFields(out)["reason"], c.Reason) << out;
  }
  EXPECT_EQ(RunGameCapturing(work, "--verify " + (work / "missing.rec").string() + GameDir(), out), 4) << out;
  EXPECT_EQ(VerifyFields(out)["reason"], "unreadable") << out;
  fs::remove_all(work);
}
