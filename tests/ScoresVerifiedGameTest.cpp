// The verified table with the real game: a game played headless to "Yes" is uploaded, replayed
// by the server's verifier with the real game and listed as verified; a forger's changes on the
// way (through a proxy in the test), another seed, another clock or other data files are
// refused with their reason, and a game the built-in pilot flew is kept off the table.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "ScoresFixture.h"
#include "server/Upload.h"

using namespace scores_test;
using quenrax::CompressRecording;

namespace {

constexpr auto npos = std::string::npos;

// Uses the server's own decoder and size limit, so a hook edits the same text that the server will
// later read.
std::string Inflated(const std::string& compressed) {
  std::string text;
  bool tooLarge = false;
  quenrax::scores::Inflate(compressed, quenrax::scores::kMaxRecordingBytes, text, tooLarge);
  return text;
}

// Stands between the game and the server as a forger would: passes every request on, and lets
// the test change the session's reply or the recording before it goes on.
class TProxy {
 public:
  // Both hooks run on the proxy server's threads. A test sets them before it starts the game, so
  // no request is being passed on while one is replaced.
  std::function<void(std::string& reply)> OnSession = [](std::string&) {};
  std::function<void(std::string& recording)> OnUpload = [](std::string&) {};

  // Binding comes before the thread starts, so Port is known as soon as the constructor returns.
  // Waiting for is_running keeps the first request, or the destructor's stop(), from arriving
  // before the listening loop has begun.
  explicit TProxy(std::string server) : Target(std::move(server)) {
    Server.Get(".*", [this](const httplib::Request& q, httplib::Response& r) { Forward(q, r); });
    Server.Post(".*", [this](const httplib::Request& q, httplib::Response& r) { Forward(q, r); });
    Port = Server.bind_to_any_port("127.0.0.1");
    Thread = std::thread([this] { Server.listen_after_bind(); });
    WaitFor([this] { return Server.is_running(); });
  }
  ~TProxy() {
    Server.stop();
    Thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port); }
  std::string Session() {
    std::lock_guard lock(Mutex);
    return SessionId;
  }

 private:
  void Forward(const httplib::Request& request, httplib::Response& response) {
    httplib::Client client(Target);
    client.set_read_timeout(20);
    httplib::Result result(nullptr, httplib::Error::Unknown);
    if (request.method == "POST") {
      std::string body = request.body;
      // An upload is inflated and compressed again even when the hook does nothing, so the server
      // may get other bytes than the game sent, but they unpack to the same text.
      if (request.path == "/verify/upload") {
        std::string recording = Inflated(body);
        OnUpload(recording);
        body = CompressRecording(recording);
      }
      // target still holds the query string with the session and the token; path, used for the
      // comparisons, does not.
      result = client.Post(request.target.c_str(), body, "application/octet-stream");
    } else {
      result = client.Get(request.target.c_str());
    }
    if (!result) {
      response.status = 502;
      return;
    }
    std::string body = result->body;
    if (request.path == "/verify/session" && result->status == 200) {
      {
        std::lock_guard lock(Mutex);
        // The reply starts with "session ", 8 characters, then come the 32-character id and the
        // seed. The id is taken before OnSession runs, so Session() gives what the server issued.
        // The block frees the mutex first: a hook that called Session() would otherwise deadlock.
        SessionId = body.substr(8, 32);
      }
      OnSession(body);
    }
    response.status = result->status;
    response.set_content(body, result->get_header_value("Content-Type").c_str());
  }

  std::string Target;
  httplib::Server Server;
  int Port = 0;
  std::thread Thread;
  std::mutex Mutex;
  std::string SessionId;
};

// The verdict of a session, once it is no longer pending (or "pending" after 5 minutes: a
// sanitizer build verifies a long game slowly).
std::string AwaitVerdict(const std::string& url, const std::string& session) {
  std::string verdict;
  WaitFor([&] {
    verdict = Get(url, "/verify/verdict?session=" + session).Body;
    return !verdict.empty() && verdict != "pending\n";
  }, std::chrono::seconds(300));
  return verdict;
}

// Returns the text unchanged when from does not occur, so a pattern that no longer matches sends
// an unaltered recording.
std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at != npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TEST(ScoresVerifiedGame, APlayedGameIsVerifiedAndListedAndAForgedScoreIsKeptOffTheVerifiedTable) {
  TTempDir dir("scores-verified-game");
  // The headless game finishes ahead of real time, so the time check has to be off for it to be
  // verified.
  TServerProcess server({"--db", (dir.Path / "scores.sqlite").string(), "--require-verified", "--no-time-check",
                         "--game", (kBuild / "quenrax").string(), "--game-dir", kBuild.string()},
                        dir.Path / "server.log");
  TProxy proxy(server.Url());
  const TGameRun game = PlayToYes(dir.Path / "game", proxy.Url());
  ASSERT_EQ(game.ExitCode, 0) << game.Output;
  const std::string session = proxy.Session();
  ASSERT_EQ(session.size(), 32u) << "the game asked for no session";
  EXPECT_EQ(AwaitVerdict(server.Url(), session), "verified\n") << server.Log();
  // The forger's script speaks only the old protocol.
  ASSERT_EQ(Submit(server.Url(), FetchToken(server.Url()), "Forger", 9999999).Status, 200);

  const std::string json = Table(server.Url(), true).Body;
  // The expected score comes from the game's own dump. The comma after it in the search keeps 120
  // from matching 1200.
  const std::string score = DumpValue(game.Dump, "score");
  const std::string replay = "/verify/replay/" + session;
  EXPECT_NE(json.find("\"name\":\"Pilot\",\"player\":\"\",\"score\":" + score + ","), npos) << json;
  EXPECT_NE(json.find("\"verified\":true,\"replay\":\"" + replay + "\"}"), npos) << json;
  EXPECT_EQ(json.find("Forger"), npos) << json;
  EXPECT_EQ(Table(server.Url()).Body.find("Forger"), npos);
  EXPECT_NE(Get(server.Url(), "/cgi/version.pl?prg=Quenrax&show&type=0&format=json&view=unverified").Body.find(
                "\"name\":\"Forger\""),
            npos);

  const TReply download = Get(server.Url(), replay);
  ASSERT_EQ(download.Status, 200);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // replay command opens it.
  std::ofstream(dir.Path / "downloaded.rec") << download.Body;
  int status = 0;
  const std::string replayed = CommandOutput((kBuild / "quenrax").string() + " --headless --replay " +
                                                 (dir.Path / "downloaded.rec").string() + " --game-dir " +
                                                 kBuild.string() + " 2>&1",
                                             &status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << replayed;
}

TEST(ScoresVerifiedGame, AlteredGamesAreRefusedWithTheirReason) {
  // The game's data with one picture file changed by a byte at its end.
  TTempDir dir("scores-refused-games");
  // The other directories are linked, but Data is copied: appending through a link would change
  // the build's own file and spoil later runs.
  const fs::path changed = dir.Path / "changed-data";
  fs::create_directories(changed / "Data");
  for (const auto& entry : fs::directory_iterator(kBuild))
    if (entry.is_directory() && entry.path().filename() != "Data" && entry.path().filename() != "CMakeFiles")
      fs::create_directory_symlink(entry.path(), changed / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(kBuild / "Data")) fs::copy(entry.path(), changed / "Data");
  std::ofstream(changed / "Data" / "data1.rlx", std::ios::app | std::ios::binary) << '\0';

  // The server gets this file's path in its environment. It holds 0 when a session is issued; the
  // slowed-clock case writes 86400 just before the upload is passed on, which makes the game look
  // too slow.
  const fs::path clock = dir.Path / "clock";
  struct TCase {
    const char* What;
    std::function<void(TProxy&)> Tamper;
    std::string Verdict;  // its beginning
    bool TimeCheck = false;
    fs::path GameDir = kBuild;
    bool PilotFlies = false;
  };
  // The seed case flips the lowest bit, so 4000000000 would become 4000000001 and the game plays
  // with a seed the server did not issue. The edited event swaps the first press of key 32 for key
  // 90, so the replay parts from the recorded run. Cases with an empty Tamper differ in the time
  // check, the data or the player.
  const std::vector<TCase> cases = {
      {"an edited event",
       [](TProxy& p) { p.OnUpload = [](std::string& r) { r = ReplaceFirst(r, " key down 32\n", " key down 90\n"); }; },
       "refused differs at frame "},
      {"another seed",
       [](TProxy& p) {
         p.OnSession = [](std::string& reply) {
           const auto space = reply.rfind(' ');
           reply = reply.substr(0, space + 1) + std::to_string(std::stoull(reply.substr(space + 1)) ^ 1) + "\n";
         };
       },
       "refused wrong seed"},
      {"played faster than real time", [](TProxy&) {}, "refused too fast", true},
      {"played on a slowed clock",
       [&](TProxy& p) { p.OnUpload = [&](std::string&) { std::ofstream(clock) << "86400\n"; }; },
       "refused too slow", true},
      {"changed data files", [](TProxy&) {}, "refused wrong content", false, changed},
      {"flown by the built-in pilot", [](TProxy&) {}, "pilot", false, kBuild, true},
  };
  // The cases share one database, so the table check at the end of a pass covers the entries of
  // earlier cases too.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::ofstream(clock) << "0\n";
    std::vector<std::string> args = {"--db", (dir.Path / "scores.sqlite").string(), "--game", (kBuild / "quenrax").string(),
                                     "--game-dir", kBuild.string(), "--rate-limit", "0"};
    // Both pace cases keep the check; for the others a headless run's speed must not be the reason
    // for a refusal.
    if (!c.TimeCheck) args.push_back("--no-time-check");
    TLaunch launch;
    launch.Env = {"QUENRAX_SCORES_CLOCK_FILE=" + clock.string()};
    TServerProcess server(args, dir.Path / (std::string(c.What) + ".log"), kKey, launch);
    TProxy proxy(server.Url());
    // Has to come before PlayToYes, which asks for the session and uploads within the one call.
    c.Tamper(proxy);
    const fs::path work = dir.Path / "game";
    fs::remove_all(work);
    const TGameRun game = PlayToYes(work, proxy.Url(), kKey, c.GameDir, c.PilotFlies);
    ASSERT_EQ(game.ExitCode, 0) << game.Output;
    ASSERT_EQ(proxy.Session().size(), 32u) << server.Log();
    const std::string verdict = AwaitVerdict(server.Url(), proxy.Session());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
    // the frame number after "differs at frame" is left open.
    EXPECT_EQ(verdict.rfind(c.Verdict, 0), 0u) << verdict;
    EXPECT_EQ(Table(server.Url(), true).Body.find("\"verified\":true"), npos);
  }
}
