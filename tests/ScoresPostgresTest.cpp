// quenrax-scores on PostgreSQL: a cluster of the test's own, the real game submitting, and two
// server processes sharing one table and its tokens.
#include <gtest/gtest.h>

#include "ScoresFixture.h"

using namespace scores_test;

TEST(ScoresPostgres, GameAndTwoServersShareOneDatabase) {
  TTempDir dir("scores-postgres");
  TTempPostgres postgres(dir.Path / "cluster");
  if (postgres.Missing) GTEST_SKIP() << "PostgreSQL server programs are not installed (Debian package postgresql)";
  ASSERT_FALSE(postgres.Uri.empty()) << "the test's PostgreSQL cluster did not start";

  TServerProcess first({"--db", postgres.Uri}, dir.Path / "first.log");
  TServerProcess second({"--db", postgres.Uri}, dir.Path / "second.log");

  const TGameRun game = PlayToYes(dir.Path / "game", first.Url());
  ASSERT_EQ(game.ExitCode, 0) << game.Output;
  EXPECT_EQ(game.Output.find("Can't connect"), std::string::npos) << game.Output;
  const std::string score = DumpValue(game.Dump, "score");
  const TReply page = Table(second.Url());
  EXPECT_NE(page.Body.find("<td class=\"name\">Pilot</td>"), std::string::npos) << page.Body;
  EXPECT_NE(page.Body.find("<td class=\"score\">" + score + "</td>"), std::string::npos);

  // A token from one server is good at the other, once.
  const std::string token = FetchToken(first.Url());
  EXPECT_EQ(Submit(second.Url(), token, "Shared", 10).Status, 200);
  const TReply again = Submit(first.Url(), token, "Shared", 10);
  EXPECT_EQ(again.Status, 403);
  EXPECT_NE(again.Body.find("token already used"), std::string::npos) << again.Body;
  EXPECT_EQ(Submit(first.Url(), "0123456789abcdef0123456789abcdef", "Nobody", 10).Status, 403);
  EXPECT_EQ(Submit(second.Url(), FetchToken(second.Url()), "Keyless", 10, "T", "wrong").Status, 403);

  const TReply json = Table(first.Url(), true);
  EXPECT_NE(json.Body.find("{\"rank\":1,\"name\":\"Pilot\""), std::string::npos) << json.Body;
  EXPECT_NE(json.Body.find("{\"rank\":2,\"name\":\"Shared\",\"player\":\"Tester\",\"score\":10,"), std::string::npos)
      << json.Body;
  EXPECT_EQ(json.Body.find("Nobody"), std::string::npos);
  EXPECT_EQ(json.Body.find("Keyless"), std::string::npos);
  EXPECT_EQ(Get(second.Url(), "/health").Body, "ok\n");

  // The database gone for a moment: requests get 503 and the servers keep running; once it is
  // back, their broken connections are replaced and a token granted before still works.
  const std::string before = FetchToken(first.Url());
  ASSERT_TRUE(postgres.Stop());
  EXPECT_EQ(Get(first.Url(), "/health").Status, 503);
  EXPECT_EQ(Submit(first.Url(), before, "Lost", 20).Status, 503);
  ASSERT_TRUE(postgres.Resume());
  EXPECT_EQ(Submit(second.Url(), before, "Back", 20).Status, 200);
  EXPECT_EQ(Get(first.Url(), "/health").Body, "ok\n");
  EXPECT_EQ(Table(first.Url(), true).Body.find("Lost"), std::string::npos);

  // The database hangs without closing (every process stopped): 503 within 5 s naming it,
  // and service again once it runs on.
  ASSERT_TRUE(postgres.Freeze());
  for (TServerProcess* server : {&first, &second}) {
    const auto start = std::chrono::steady_clock::now();
    const TReply health = Get(server->Url(), "/health");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(health.Status, 503);
    EXPECT_EQ(health.Body, "unavailable: database\n");
  }
  ASSERT_TRUE(postgres.Thaw());
  EXPECT_TRUE(WaitFor([&] { return Get(first.Url(), "/health").Status == 200; }));
  EXPECT_EQ(Submit(first.Url(), FetchToken(first.Url()), "Thawed", 30).Status, 200);

  EXPECT_EQ(first.Stop(), 0);
  EXPECT_EQ(second.Stop(), 0);
}

// Verifier processes share the queue: one killed in the middle of a job leaves it to the
// other once its lease runs out, and every game is verified exactly once.
TEST(ScoresPostgres, TwoVerifiersShareTheQueueAndAJobOfAKilledOneIsVerifiedOnce) {
  TTempDir dir("scores-postgres-verify");
  TTempPostgres postgres(dir.Path / "cluster");
  if (postgres.Missing) GTEST_SKIP() << "PostgreSQL server programs are not installed (Debian package postgresql)";
  ASSERT_FALSE(postgres.Uri.empty()) << "the test's PostgreSQL cluster did not start";
  TServerProcess server({"--db", postgres.Uri, "--rate-limit", "0", "--queue-per-address", "10"}, dir.Path / "server.log");

  // Real games, played headless to "Yes" against the server, which leaves their uploads queued.
  for (int i = 0; i < 4; ++i) {
    const TGameRun game = PlayToYes(dir.Path / ("game" + std::to_string(i)), server.Url());
    ASSERT_EQ(game.ExitCode, 0) << game.Output;
  }
  std::vector<std::string> sessions;
  std::istringstream queued(CommandOutput("psql -Atc 'SELECT session FROM uploads ORDER BY id' '" + postgres.Uri + "'"));
  for (std::string session; std::getline(queued, session);) sessions.push_back(session);
  ASSERT_EQ(sessions.size(), 4u) << server.Log();

  // The real game, started a little late so that a verifier can be caught in the middle of a
  // job; it leaves a mark naming its verifier and session.
  const fs::path marks = dir.Path / "marks", game = dir.Path / "slow-game";
  fs::create_directories(marks);
  std::ofstream(game) << "#!/bin/sh\nsed -n 's/^session \\([0-9a-f]*\\) .*/\\1/p' \"$2\" > " << marks
                      << "/$PPID.$$\nsleep 1\nexec " << (kBuild / "quenrax") << " \"$@\"\n";
  fs::permissions(game, fs::perms::owner_all);
  const std::vector<std::string> args = {"--db", postgres.Uri, "--game", game.string(), "--game-dir", kBuild.string(),
                                         "--lease", "3", "--no-time-check"};
  TLaunch launch;
  launch.ExpectStart = false;
  launch.Command = "verify";
  TServerProcess first(args, dir.Path / "first.log", kKey, launch);
  TServerProcess second(args, dir.Path / "second.log", kKey, launch);

  std::string killedSession;
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& mark : fs::directory_iterator(marks))
      if (mark.path().filename().string().rfind(std::to_string(first.ProcessId()) + ".", 0) == 0)
        killedSession = ReadFile(mark.path());
    return !killedSession.empty();
  }, std::chrono::seconds(30)));
  kill(first.ProcessId(), SIGKILL);
  while (!killedSession.empty() && killedSession.back() == '\n') killedSession.pop_back();
  ASSERT_EQ(Get(server.Url(), "/verify/verdict?session=" + killedSession).Body, "pending\n");

  const auto verdict = [&](const std::string& session) {
    return Get(server.Url(), "/verify/verdict?session=" + session).Body;
  };
  EXPECT_TRUE(WaitFor([&] {
    for (const auto& session : sessions)
      if (verdict(session) == "pending\n") return false;
    return true;
  }, std::chrono::seconds(90)));
  const std::string logs = first.Log() + second.Log();
  for (const auto& session : sessions) {
    std::size_t verdicts = 0;
    for (auto at = logs.find("session " + session); at != std::string::npos; at = logs.find("session " + session, at + 1))
      ++verdicts;
    EXPECT_EQ(verdicts, 1u) << session << "\n" << logs;
    EXPECT_EQ(verdict(session), "verified\n");
  }
  EXPECT_EQ(first.Log().find("session " + killedSession), std::string::npos);
  EXPECT_EQ(second.Stop(), 0);
}
