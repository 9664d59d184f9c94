// quenrax-scores under the abuse an open port meets, for a few seconds: idle, slow-header and
// endless-header connections and a chunked upload, while a player's requests must all be
// answered and the server's memory does not grow with what the attackers send (600 MB).
// bench/scores/attack runs the longer version and holds the goals: p99 and 64 MB of memory. The
// bound here is looser, as the sanitizer build of the same test needs more than twice the memory.
#include <gtest/gtest.h>

#include "ScoresFixture.h"

using namespace scores_test;

TEST(ScoresAttack, APlayerIsServedWhileTheServerIsAttacked) {
  TTempDir dir("scores-attack");
  TServerProcess server({"--db", (dir.Path / "scores.sqlite").string(), "--read-timeout", "2", "--rate-limit", "0"},
                        dir.Path / "server.log");
  const std::string command = (kBuild / "quenrax-scores-attack").string() + " --port " + std::to_string(server.Port) +
                              " --seconds 10 --idle 2000 --slow 8 --slow-every 1000 --endless 1 --upload-mb 600" +
                              " --pid " + std::to_string(server.ProcessId()) + " --check-peak-mb 256 2>&1";
  int status = -1;
  const std::string output = CommandOutput(command, &status);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find(" failed=0 "), std::string::npos) << output;
  EXPECT_EQ(Get(server.Url(), "/health").Body, "ok\n");
  EXPECT_EQ(server.Stop(), 0);
}
