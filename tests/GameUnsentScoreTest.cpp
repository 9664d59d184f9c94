// A score that could not be sent is kept in the settings folder and goes at the next start, to
// a real quenrax-scores, once.
#include <gtest/gtest.h>

#include "ScoresFixture.h"
#include "online/UnsentScore.h"

using namespace scores_test;

namespace {

// Opening the stream truncates online.cfg, so a second call replaces the server address instead of
// adding a line. The stream is a temporary that closes at the end of the statement, so the file is
// complete before a game is started.
void PointAt(const fs::path& config, const std::string& server) {
  std::ofstream(config / "online.cfg") << "server=" << server << "\nkey=" << kKey << "\n";
}

// A few frames of the game at start-up, with no input.
int StartGame(const fs::path& work) {
  const std::string command = (kBuild / "quenrax").string() + " --headless --frames 10 --game-dir " +
                              kBuild.string() + " --config-dir " + (work / "config").string() + " >" +
                              (work / "start.txt").string() + " 2>&1";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not an exit code. A game ended by a signal gives -1, which
  // the callers' comparison with 0 reports as a failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The search resumes one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

}  // namespace

TEST(GameUnsentScore, ScoreThatCouldNotBeSentGoesAtTheNextStartOnce) {
  TTempDir dir("game-unsent-score");
  const fs::path work = dir.Path / "game";
  // Nothing listens on port 1: the version query is refused at once.
  const TGameRun game = PlayToYes(work, "http://127.0.0.1:1");
  ASSERT_EQ(game.ExitCode, 0) << game.Output;
  EXPECT_NE(game.Output.find("Can't connect to server!"), std::string::npos) << game.Output;
  const std::string score = DumpValue(game.Dump, "score");
  const auto kept = quenrax::ParseUnsentScore(ReadFile(work / "config" / quenrax::kUnsentScoreFile));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->Name, "Pilot");
  // The dump holds the score as text, so the kept number is turned into text for the comparison.
  EXPECT_EQ(std::to_string(kept->Score), score);
  EXPECT_TRUE(kept->SessionId.empty());  // no server answered, so no session either

  TServerProcess server({"--db", (dir.Path / "scores.sqlite").string()}, dir.Path / "server.log");
  PointAt(work / "config", server.Url());
  // The first start has to send the score and remove the file. The second then finds nothing to
  // send, which is why the name may appear in the table only once.
  ASSERT_EQ(StartGame(work), 0) << ReadFile(work / "start.txt");
  EXPECT_FALSE(fs::exists(work / "config" / quenrax::kUnsentScoreFile));
  ASSERT_EQ(StartGame(work), 0) << ReadFile(work / "start.txt");
  const std::string table = Table(server.Url(), true).Body;
  EXPECT_EQ(Count(table, "\"Pilot\""), 1) << table;
  EXPECT_NE(table.find(score), std::string::npos) << table;
}

TEST(GameUnsentScore, KeptScoreReadsBackAsWritten) {
  // The texts hold a byte that is not valid UTF-8, a percent sign, line breaks and a bar, so they
  // come back equal only if the written form keeps them apart from its own lines. The scores cover
  // a negative value and the 32-bit maximum.
  const quenrax::TUnsentScore withRecording{"Ace\xc0", -5, "P%", std::string(32, 'a'), "version 1\nconfig\n", ""};
  const quenrax::TUnsentScore without{"Z", 2147483647, "", "", "", ""};
  const quenrax::TUnsentScore uploadOnly{"Z", 1, "", std::string(32, 'b'), "game 1 0 ask\n", "tok|en"};
  for (const auto& score : {withRecording, without, uploadOnly})
    EXPECT_EQ(quenrax::ParseUnsentScore(quenrax::FormatUnsentScore(score)), score);
  // Each text breaks one thing: nothing at all, a missing score, a score that is no number, a bad
  // digit in the name, a score beyond 32 bits, and a malformed session or a token standing alone.
  for (const char* bad : {"", "name 5a\n", "name 5a\nscore x\n", "name 5z\nscore 1\n",
                          "name 5a\nscore 99999999999\n", "name 5a\nscore 1\nsession abc\n",
                          "name 5a\nscore 1\ntoken 74\n"})
    EXPECT_FALSE(quenrax::ParseUnsentScore(bad).has_value()) << bad;
}
