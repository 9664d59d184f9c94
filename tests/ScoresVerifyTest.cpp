// The verified table without the game: sessions, uploads and their refusals, the verdict's
// checks, the table's views and the limits a verification runs under. The real game's
// recordings are verified in ScoresVerifiedGameTest.
#include <gtest/gtest.h>
#include <zlib.h>

#include "ScoresFixture.h"
#include "server/Schema.h"
#include "server/ScoreService.h"
#include "server/Upload.h"
#include "server/Verifier.h"

using namespace scores_test;
using namespace quenrax::scores;
using quenrax::CompressRecording;

namespace {

constexpr auto npos = std::string::npos;


// The shape of a game recording: the header, a few lines, the answer's frame last.
std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at != npos) text.replace(at, from.size(), to);
  return text;
}

// Everything but the session and the final frame number is fixed. Uploads are queued although the
// seed here need not be the issued one and, with 10 frames, although the check line says 600.
// Seeds are compared later, in the verdict.
std::string Recording(const std::string& session, std::int64_t frames) {
  return std::string(kRecordingTitle) + "\nversion 1\ncontent 0123456789abcdef\nsession " + session +
         " 4000000000\ngame 3611442298 102 ask\nconfig 4548503741\n0 mouse move 580 210\n12 key down 32\n"
         "check 600 5c1efd840ab90ff8\nreseed 120 4000000000\n" + std::to_string(frames) + " stop\n";
}

// Store is public so that a test can take the verifier's part or hand the store to a real
// TVerifier; its clock is the default one.
class TInProcess {
 public:
  explicit TInProcess(const fs::path& db, TServerOptions options = {}) : Db(db), Options(std::move(options)), Log(std::tmpfile()) {
    Store = OpenStore(db.string(), {});
    // Set after the caller's options are taken in, so a key or rate limit passed by a test is
    // overwritten.
    Options.Key = kKey;
    Options.RateLimit = 0;
    Service = std::make_unique<TScoreService>(Options, *Store, Log);
  }
  ~TInProcess() { std::fclose(Log); }

  THttpResponse Send(const std::string& target, const std::string& method = "GET", const std::string& body = "",
                     const std::string& peer = "127.0.0.1") {
    THttpRequest request = THttpRequest::ForTarget(target, method);
    request.Peer = peer;
    request.Body = body;
    return Service->Handle(request);
  }
  // A session: its id and seed.
  std::pair<std::string, std::string> Session(const std::string& peer = "127.0.0.1") {
    const std::string body = Send("/verify/session", "POST", "", peer).Body;
    // The widths in the format leave room for the closing NUL: 32 characters in id[33], 15 in
    // seed[16], and a 32-bit seed has at most 10 digits. A reply of another shape, such as a
    // refusal, gives two empty strings.
    char id[33] = {}, seed[16] = {};
    if (std::sscanf(body.c_str(), "session %32s %15s", id, seed) != 2) return {};
    return {id, seed};
  }
  // A stored entry's token.
  std::string Entry(const std::string& name, std::int32_t score) {
    // An entry gets a fresh token, and the same token later ties an upload to it. The submission's
    // reply is not looked at here; had it been refused, the upload would fail with 409 because the
    // token is linked to no entry.
    const std::string token = quenrax::TokenFromReply(Send("/cgi/version.pl?version&prg=Quenrax").Body);
    Send("/cgi/version.pl?hs&prg=Quenrax&inf=" +
         quenrax::UrlEncode(quenrax::EncodeText(quenrax::ScorePayload(name, score, kKey, token, "T"))));
    return token;
  }
  THttpResponse Upload(const std::string& session, const std::string& token, const std::string& body,
                       const std::string& peer = "127.0.0.1") {
    return Send("/verify/upload?session=" + session + "&token=" + token, "POST", body, peer);
  }
  long long Count(const std::string& sql) { return SqliteValue(Db, sql); }

  fs::path Db;
  TServerOptions Options;
  std::unique_ptr<TScoreStore> Store;

 private:
  std::FILE* Log;
  std::unique_ptr<TScoreService> Service;
};

}  // namespace

TEST(ScoresVerify, UploadsAreTakenOnlyForAnIssuedSessionAndAStoredEntryAndNothingIsStoredOnARefusal) {
  TTempDir dir("scores-upload");
  TServerOptions options;
  // With no verifier running, uploads stay pending, so the third one from an address meets this
  // limit.
  options.QueuePerAddress = 2;
  TInProcess server(dir.Path / "scores.sqlite", options);
  const auto [session, seed] = server.Session();
  ASSERT_TRUE(IsHexId(session));
  EXPECT_LT(std::stoull(seed), 1ULL << 32);
  const std::string token = server.Entry("Ann", 1500);
  // The title may say more after a colon, as the game's does.
  const std::string good = CompressRecording(ReplaceFirst(Recording(session, 7200), "\n", ": replay with quenrax --replay FILE\n"));

  std::string huge = std::string(kRecordingTitle) + "\n";
  // Repeated # characters compress to far less than the upload limit, so this gets past the check
  // on the size as sent and is stopped by the limit on the inflated size, one byte over.
  huge.resize(kMaxRecordingBytes + 1, '#');
  std::string noise(kMaxUploadBytes + 1, '\0');
  // One byte over the limit as sent. The first byte is 0, which no zlib stream starts with, so a
  // 413 rather than a 400 shows that the size is judged before the content.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
  struct TCase {
    const char* What;
    std::string Session, Token, Body;
    int Status;
    const char* Reason;
  };
  // The never-issued session is named in its recording as well, or it could be refused as another
  // session's. The longer title begins with the real one, so a plain prefix test would let it
  // through. std::string(1, '\0') is needed because a literal holding just NUL would append
  // nothing. The last row's token was issued but never submitted with a score.
  const std::vector<TCase> cases = {
      {"not zlib", session, token, "plain text", 400, "recording not zlib"},
      {"cut short", session, token, good.substr(0, good.size() / 2), 400, "recording not zlib"},
      {"not a recording", session, token, CompressRecording("# quenrax recording\nseed 1\n"), 400, "not a game recording"},
      {"a longer title", session, token, CompressRecording("# quenrax game recordings\nsession " + session + " 1\n"), 400,
       "not a game recording"},
      {"NUL inside", session, token, CompressRecording(Recording(session, 10) + std::string(1, '\0')), 400, "not text"},
      {"another session's", session, token, CompressRecording(Recording(std::string(32, 'a'), 10)), 400, "another session"},
      {"session not hex", "XYZ", token, good, 400, "malformed session"},
      {"no token", session, "", good, 400, "malformed session or token"},
      {"inflates past 16 MiB", session, token, CompressRecording(huge), 413, "recording too large"},
      {"past 1 MiB as sent", session, token, noise, 413, "recording too large"},
      {"over two hours", session, token, CompressRecording(Recording(session, kMaxGameFrames + 1)), 413, "2 hours"},
      {"session never issued", std::string(32, 'b'), token, CompressRecording(Recording(std::string(32, 'b'), 10)), 404,
       "unknown session"},
      {"token of no entry", session, quenrax::TokenFromReply(server.Send("/cgi/version.pl?version&prg=Quenrax").Body),
       good, 409, "token linked to no entry"},
  };
  // The refusals must use up neither the session nor the token, as the good upload below depends
  // on both.
  for (const TCase& c : cases) {
    const THttpResponse reply = server.Upload(c.Session, c.Token, c.Body);
    EXPECT_EQ(reply.Status, c.Status) << c.What << ": " << reply.Body;
    EXPECT_NE(reply.Body.find(c.Reason), npos) << c.What << ": " << reply.Body;
  }
  EXPECT_EQ(server.Count("SELECT count(*) FROM uploads"), 0);
  EXPECT_EQ(server.Count("SELECT count(*) FROM sessions WHERE used = 1"), 0);
  EXPECT_EQ(server.Send("/verify/verdict?session=" + session).Status, 404);

  const THttpResponse queued = server.Upload(session, token, good);
  EXPECT_EQ(queued.Status, 202);
  EXPECT_EQ(queued.Body, "queued\n");
  EXPECT_EQ(server.Send("/verify/verdict?session=" + session).Body, "pending\n");
  EXPECT_EQ(server.Upload(session, token, good).Status, 409) << "a session takes one upload";
  const auto [second, secondSeed] = server.Session();
  // The session is new, but Ann's entry already has its recording. The refusal must leave second
  // unused, as Bob's upload spends it.
  const THttpResponse again = server.Upload(second, token, CompressRecording(Recording(second, 10)));
  EXPECT_EQ(again.Status, 409) << "an entry takes one recording";
  EXPECT_EQ(server.Count("SELECT count(*) FROM uploads"), 1);
  EXPECT_EQ(server.Count("SELECT count(*) FROM sessions WHERE used = 1"), 1);

  // Uploads waiting from one address are bounded; another address still gets in.
  EXPECT_EQ(server.Upload(second, server.Entry("Bob", 10), CompressRecording(Recording(second, 10))).Status, 202);
  const auto [third, thirdSeed] = server.Session();
  const THttpResponse full = server.Upload(third, server.Entry("Cy", 10), CompressRecording(Recording(third, 10)));
  EXPECT_EQ(full.Status, 429);
  EXPECT_NE(full.Body.find("too many uploads waiting"), npos) << full.Body;
  const std::string cyToken = server.Entry("Cy2", 10);
  EXPECT_EQ(server.Upload(third, cyToken, CompressRecording(Recording(third, 10)), "10.0.0.9").Status, 202);
}

TEST(ScoresVerify, SessionsPerAddressAreBounded) {
  TTempDir dir("scores-sessions");
  TServerOptions options;
  options.SessionsPerHour = 3;
  TInProcess server(dir.Path / "scores.sqlite", options);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(server.Send("/verify/session", "POST").Status, 200);
  const THttpResponse refused = server.Send("/verify/session", "POST");
  EXPECT_EQ(refused.Status, 429);
  EXPECT_EQ(server.Send("/verify/session", "POST", "", "10.0.0.2").Status, 200);
  EXPECT_EQ(server.Count("SELECT count(*) FROM sessions"), 4);
  EXPECT_EQ(server.Send("/verify/session").Status, 404) << "a session is asked for with POST";
}

TEST(ScoresVerify, AVerdictNamesTheFirstCheckThatFails) {
  // The job and the report start out agreeing, and a case departs from that pair. 7200 frames are
  // 60 seconds at 120 a second; the upload comes 65 seconds after the stamp, inside both time
  // limits.
  TJob job;
  job.Session = std::string(32, 'c');
  job.Seed = 4000000000u;
  job.Entry = {"Pilot", "", 1200};
  job.Frames = 7200;  // a minute
  job.StampMs = 1'000'000;
  job.UploadedMs = job.StampMs + 65'000;
  TVerifyReport ok;
  ok.Found = true;
  ok.Result = "ok";
  ok.Frames = 7200;
  ok.Content = ok.Data = "0123456789abcdef";
  ok.Session = job.Session;
  ok.Seed = 4000000000LL;
  ok.Score = 1200;
  ok.Stage = 3;
  // Hex of the ASCII bytes of Pilot, matching the entry's name.
  ok.NameHex = "50696c6f74";
  ok.PilotAgree = 100;
  ok.PilotFrames = 7000;

  struct TCase {
    const char* What;
    std::function<void(TJob&, TVerifyReport&)> Change;
    std::string Verdict;
    bool TimeCheck = true;
  };
  // An upload at exactly 60 seconds less kTooFastSlackMs still passes; on the slow side the latest
  // passing moment tried is 1 ms short of 63 seconds plus kTooSlowSlackMs. The pilot line is drawn
  // at nine tenths: 6300 of 7000 frames gives pilot, 6299 does not. The padding 2525 is two
  // percent signs, which are ignored after the name. An absent session is reported as a wrong
  // seed.
  const std::vector<TCase> cases = {
      {"as played", [](TJob&, TVerifyReport&) {}, "verified"},
      {"no line", [](TJob&, TVerifyReport& r) { r = {}; }, "refused no result from the game"},
      {"invalid", [](TJob&, TVerifyReport& r) { r.Result = "invalid"; r.Reason = "header"; }, "refused invalid recording: header"},
      {"other seed", [](TJob&, TVerifyReport& r) { r.Seed = 5; }, "refused wrong seed"},
      {"no session", [](TJob&, TVerifyReport& r) { r.Session.clear(); }, "refused wrong seed"},
      {"other data", [](TJob&, TVerifyReport& r) { r.Data = "fedcba9876543210"; }, "refused wrong content"},
      {"differs", [](TJob&, TVerifyReport& r) { r.Result = "differs"; r.DiffersAt = 1234; }, "refused differs at frame 1234"},
      {"other score", [](TJob& j, TVerifyReport&) { j.Entry.Score = 1201; }, "refused entry mismatch"},
      {"other name", [](TJob& j, TVerifyReport&) { j.Entry.Name = "Pilots"; }, "refused entry mismatch"},
      {"padded name", [](TJob&, TVerifyReport& r) { r.NameHex += "2525"; }, "verified"},
      {"answered No", [](TJob&, TVerifyReport& r) { r.Send = "no"; }, "refused entry mismatch"},
      {"headless speed", [](TJob& j, TVerifyReport&) { j.UploadedMs = j.StampMs + 1500; }, "refused too fast"},
      {"just in time", [](TJob& j, TVerifyReport&) { j.UploadedMs = j.StampMs + 60'000 - kTooFastSlackMs; }, "verified"},
      {"slowed clock", [](TJob& j, TVerifyReport&) { j.UploadedMs = j.StampMs + 120'000; }, "refused too slow"},
      {"slow but within", [](TJob& j, TVerifyReport&) { j.UploadedMs = j.StampMs + 63'000 + kTooSlowSlackMs - 1; }, "verified"},
      {"time check off", [](TJob& j, TVerifyReport&) { j.UploadedMs = j.StampMs + 1500; }, "verified", false},
      {"pilot", [](TJob&, TVerifyReport& r) { r.PilotAgree = 6300; }, "pilot"},
      {"near the pilot", [](TJob&, TVerifyReport& r) { r.PilotAgree = 6299; }, "verified"},
  };
  for (const TCase& c : cases) {
    TJob j = job;
    TVerifyReport r = ok;
    c.Change(j, r);
    const TVerdict verdict = Decide(j, r, "", c.TimeCheck);
    EXPECT_EQ(verdict.Verdict + (verdict.Reason.empty() ? "" : " " + verdict.Reason), c.Verdict) << c.What;
  }
  // A reason from the run itself wins over a report that is otherwise good.
  EXPECT_EQ(Decide(job, ok, "over its CPU limit", true).Reason, "over its CPU limit");
  EXPECT_EQ(Decide(job, ok, "", true).Stage, 3);

  // The report line is found after other output. 3/800 is split into PilotAgree and PilotFrames,
  // and a seed of none becomes -1, outside the range of issued seeds.
  const TVerifyReport parsed = ParseVerifyReport(
      "noise\nverify result=differs frame=77 frames=900 checks=1 version=1.0 content=aa data=bb session=" +
      job.Session + " seed=4000000000 score=10 stage=2 name=41 send=yes pilot=3/800\n");
  EXPECT_TRUE(parsed.Found);
  EXPECT_EQ(parsed.Result, "differs");
  EXPECT_EQ(parsed.DiffersAt, 77);
  EXPECT_EQ(parsed.Seed, 4000000000LL);
  EXPECT_EQ(parsed.PilotAgree, 3);
  EXPECT_EQ(parsed.PilotFrames, 800);
  EXPECT_EQ(parsed.Send, "yes");
  EXPECT_EQ(ParseVerifyReport("verify result=ok seed=none\n").Seed, -1) << "a game without a session";
  EXPECT_FALSE(ParseVerifyReport("verified\n").Found);
}

TEST(ScoresVerify, TheVerifiedTableListsOnlyVerifiedEntriesAndKeepsTheOthersOnTheirOwnView) {
  TTempDir dir("scores-views");
  TServerOptions options;
  options.RequireVerified = true;
  TInProcess server(dir.Path / "scores.sqlite", options);
  const auto [session, seed] = server.Session();
  const std::string played = server.Entry("Played", 500);
  server.Entry("Forged", 9999999);
  ASSERT_EQ(server.Upload(session, played, CompressRecording(Recording(session, 7200))).Status, 202);

  const auto json = [&](const std::string& view) {
    return server.Send("/cgi/version.pl?prg=Quenrax&show&type=0&format=json" + view).Body;
  };
  EXPECT_EQ(json(""), "{\"entries\":[]}\n") << "nothing is verified yet";
  // The test does by hand what a verifier does: claim the job, then store a verdict. The claim
  // holds it under a lease, so a second claim finds nothing while the first is open.
  std::optional<TJob> job = server.Store->ClaimJob(30);
  ASSERT_TRUE(job);
  EXPECT_FALSE(server.Store->ClaimJob(30)) << "a leased job is nobody else's";
  EXPECT_TRUE(server.Store->FinishJob(*job, {"verified", "", 2}));
  EXPECT_FALSE(server.Store->FinishJob(*job, {"refused", "twice", 2})) << "a verdict is stored once";

  const std::string replay = "/verify/replay/" + session;
  EXPECT_NE(json("").find("\"name\":\"Played\",\"player\":\"T\",\"score\":500,"), npos) << json("");
  EXPECT_NE(json("").find("\"verified\":true,\"replay\":\"" + replay + "\"}"), npos) << json("");
  EXPECT_EQ(json("").find("Forged"), npos);
  EXPECT_NE(json("&view=unverified").find("\"name\":\"Forged\""), npos);
  EXPECT_NE(json("&view=unverified").find("\"verified\":false,\"replay\":null}"), npos);
  EXPECT_EQ(json("&view=unverified").find("Played"), npos);
  const std::string page = server.Send("/cgi/version.pl?prg=Quenrax&show&type=0").Body;
  EXPECT_NE(page.find("<a href=\"" + replay + "\""), npos) << page;
  EXPECT_NE(page.find("<a href=\"/cgi/version.pl?prg=Quenrax&amp;show&amp;type=0&amp;view=unverified\">"), npos);
  EXPECT_EQ(page.find("Forged"), npos);
  EXPECT_NE(server.Send("/cgi/version.pl?prg=Quenrax&show&type=0&view=unverified").Body.find("Forged"), npos);
  EXPECT_EQ(server.Send("/cgi/version.pl?prg=Quenrax&show&type=0&view=other").Status, 400);

  EXPECT_EQ(server.Send("/verify/verdict?session=" + session).Body, "verified\n");
  const THttpResponse download = server.Send(replay);
  EXPECT_EQ(download.Status, 200);
  // Sent compressed, given back as the original text byte for byte.
  EXPECT_EQ(download.Body, Recording(session, 7200));
  EXPECT_EQ(server.Send("/verify/replay/" + std::string(32, 'd')).Status, 404);
}

TEST(ScoresVerify, AGameThatRunsAwayIsStoppedByItsLimitsAndRunsOffTheNetwork) {
  TTempDir dir("scores-limits");
  TInProcess server(dir.Path / "scores.sqlite");
  const fs::path spin = dir.Path / "spin", probe = dir.Path / "probe", seen = dir.Path / "net.txt";
  // The temporary stream closes at once, which matters: Linux refuses to run a script that is
  // still open for writing. The colon is a shell builtin, so the loop burns CPU time and never
  // ends by itself.
  std::ofstream(spin) << "#!/bin/sh\nwhile :; do :; done\n";
  // Stands in for the game to say which network it was given.
  std::ofstream(probe) << "#!/bin/sh\nreadlink /proc/self/ns/net > " << seen << "\n";
  fs::permissions(spin, fs::perms::owner_all);
  fs::permissions(probe, fs::perms::owner_all);

  std::vector<std::string> lines;
  // Takes one game through the whole path: a session, an entry, a recording of 120 frames, or one
  // second, and a single verifier run. The verdict is stored by the time RunOne returns, so it can
  // be read without polling.
  const auto verify = [&](const fs::path& game) {
    const auto [session, seed] = server.Session();
    const std::string token = server.Entry("Runaway", 1);
    EXPECT_EQ(server.Upload(session, token, CompressRecording(Recording(session, 120))).Status, 202);
    TVerifierOptions options;
    options.Game = game.string();
    TVerifier verifier(*server.Store, options, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(verifier.RunOne());
    return server.Send("/verify/verdict?session=" + session).Body;
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(verify(spin), "refused over its CPU limit\n");
  // A loop that never sleeps keeps using CPU time, so the CPU limit has to end it before the wall
  // limit does.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(LimitsFor(120).WallSeconds));
  EXPECT_EQ(verify(probe), "refused no result from the game\n");
  const std::string ownNetwork = fs::read_symlink("/proc/self/ns/net").string();
  const std::string gameNetwork = ReadFile(seen);
  // Without this an empty file would pass the comparison below, since nothing can be found in it.
  ASSERT_FALSE(gameNetwork.empty());
  // Where the verifier logs that it has no network namespace, the comparison is skipped. find is
  // used rather than equality because readlink ends its output with a newline.
  if (lines.front().find("NO network namespace") == npos) {
    EXPECT_EQ(gameNetwork.find(ownNetwork), npos) << gameNetwork;
  }
  // Two hours at 120 frames a second are 7200 seconds; a twentieth of that is 360, and 5 more are
  // added before the factor.
  EXPECT_EQ(LimitsFor(120 * 3600 * 2).CpuSeconds, kVerifyCpuFactor * (5 + 360));
}

TEST(ScoresVerify, AdminRemovesEntriesAndBansThatSubmissionsSessionsAndUploadsHonour) {
  TTempDir dir("scores-admin");
  const fs::path db = dir.Path / "scores.sqlite";
  TServerProcess server({"--db", db.string(), "--rate-limit", "0", "--verifiers", "0"}, dir.Path / "server.log");
  const std::string url = server.Url();
  // Runs the real admin command on the database the running server uses, so removals and bans have
  // to take effect without a restart. Its error output is dropped.
  const auto admin = [&](const std::string& command, int* status = nullptr) {
    return CommandOutput((kBuild / "quenrax-scores").string() + " admin --db " + db.string() + " " + command + " 2>/dev/null", status);
  };
  ASSERT_EQ(Submit(url, FetchToken(url), "Cheat", 9999999).Status, 200);
  ASSERT_EQ(Submit(url, FetchToken(url), "Fair", 100).Status, 200);
  const std::string list = admin("list");
  EXPECT_NE(list.find("\t9999999\tCheat\tTester\t127.0.0.1\t-\n"), npos) << list;
  // The id is the text before the first tab of the whole listing, so this relies on Cheat's row
  // coming first.
  const std::string cheatId = list.substr(0, list.find('\t'));

  int status = 0;
  admin("remove " + cheatId, &status);
  EXPECT_EQ(status, 0);
  admin("remove " + cheatId, &status);
  EXPECT_NE(status, 0) << "already removed";
  EXPECT_EQ(Table(url, true).Body.find("Cheat"), npos);

  admin("ban name Cheat");
  const TReply named = Submit(url, FetchToken(url), "Cheat", 5);
  EXPECT_EQ(named.Status, 403);
  EXPECT_NE(named.Body.find("banned"), npos) << named.Body;
  // Got before the address is banned, as the ban refuses new sessions and submissions. With a
  // session, token and entry that are all good, the 403 on the upload comes from the ban.
  const auto [session, seed] = NewSession(url);
  const std::string token = FetchToken(url);
  ASSERT_EQ(Submit(url, token, "Late", 7).Status, 200);
  admin("ban address 127.0.0.1");
  EXPECT_EQ(admin("bans"), "address\t127.0.0.1\nname\tCheat\n");
  EXPECT_EQ(Post(url, "/verify/session", "").Status, 403);
  EXPECT_EQ(Post(url, "/verify/upload?session=" + session + "&token=" + token, CompressRecording(Recording(session, 10))).Status, 403);
  EXPECT_EQ(Submit(url, FetchToken(url), "Anyone", 5).Status, 403);
  EXPECT_EQ(SqliteValue(db, "SELECT count(*) FROM uploads"), 0);

  admin("unban address 127.0.0.1", &status);
  EXPECT_EQ(status, 0);
  // The upload refused during the ban spent neither the session nor the token, so the same request
  // now goes through.
  EXPECT_EQ(Post(url, "/verify/upload?session=" + session + "&token=" + token, CompressRecording(Recording(session, 10))).Status, 202);
  admin("frobnicate", &status);
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(ScoresVerify, ATableOfTheFirstSchemaKeepsItsEntriesAsUnverified) {
  TTempDir dir("scores-migrate");
  const fs::path db = dir.Path / "scores.sqlite";
  {
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
    // Builds the old table from the first schema step and marks it as version 1, so that opening
    // the store has just the later steps to run.
    const std::string first = SchemaSteps(kSqliteSchema).front().Sql +
                              "INSERT INTO entries (name, player, score, created_at) VALUES ('Old', 'P', 42, 1700000000);"
                              "PRAGMA user_version = 1;";
    ASSERT_EQ(sqlite3_exec(conn, first.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(conn);
  }
  TInProcess server(db);
  // Opening the store has brought the schema to version 2. The old row keeps its data and shows as
  // unverified; 1700000000 seconds is 2023-11-14 in UTC.
  EXPECT_EQ(server.Count("PRAGMA user_version"), 2);
  EXPECT_NE(server.Send("/cgi/version.pl?prg=Quenrax&show&type=0&format=json").Body.find(
                "\"name\":\"Old\",\"player\":\"P\",\"score\":42,\"date\":\"2023-11-14\",\"verified\":false,\"replay\":null"),
            npos);
  const auto [session, seed] = server.Session();
  EXPECT_EQ(server.Upload(session, server.Entry("New", 43), CompressRecording(Recording(session, 10))).Status, 202);
}
