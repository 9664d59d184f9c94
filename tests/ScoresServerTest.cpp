// quenrax-scores as its players and hosts meet it: the real game submitting to it, refusals,
// many clients at once, bad clients, a locked database and SIGTERM. SQLite here; PostgreSQL
// and the browser have their own files.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <regex>

#include "ScoresFixture.h"

using namespace scores_test;

namespace {

constexpr auto npos = std::string::npos;

// Uses UTC, not local time, because the result is compared with the date the server puts in the
// table. The buffer needs 11 bytes: ten characters and the terminator.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

// The game's payload layout with any field text at all, padded as the game pads.
std::string RawPayload(const std::vector<std::string>& fields) {
  // Fields are joined without escaping, so a "|" inside one reads as an extra field. The padding
  // brings the length to a multiple of 5: 12 characters get three zeros, 15 get none.
  std::string payload;
  for (const auto& field : fields) payload += (payload.empty() ? "" : "|") + field;
  while (payload.size() % 5 != 0) payload += '0';
  return payload;
}

// A plain TCP client, for requests no HTTP library would send.
class TRawClient {
 public:
  // `from`: the loopback address to connect from, for a client other than 127.0.0.1.
  explicit TRawClient(int port, const char* from = nullptr) {
    Socket = socket(AF_INET, SOCK_STREAM, 0);
    if (from) {
      sockaddr_in source{};
      source.sin_family = AF_INET;
      inet_pton(AF_INET, from, &source.sin_addr);
      bind(Socket, reinterpret_cast<sockaddr*>(&source), sizeof source);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Connected = connect(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // This time-out is what bounds ReceiveAll: without it, a server that neither answers nor
    // closes would hang the test.
    timeval wait{15, 0};
    setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~TRawClient() { Close(); }
  // MSG_NOSIGNAL turns writing to a connection the server has closed into a false result;
  // otherwise SIGPIPE would end the whole test process. A partial send also counts as failure.
  bool Send(const std::string& text) { return send(Socket, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size()); }
  // Whether the server answered or closed the connection, waiting at most `limit` for it.
  bool HeardWithin(std::chrono::milliseconds limit) {
    // poll reports a hang-up or an error even though only POLLIN is asked for, so a closed
    // connection counts as heard. Nothing is read, and a later ReceiveAll still gets the data.
    pollfd wait{Socket, POLLIN, 0};
    return poll(&wait, 1, int(limit.count())) > 0;
  }
  // Everything until the server closes (or 15 s pass).
  std::string ReceiveAll() {
    std::string text;
    char buffer[4096];
    // recv gives 0 when the server closes and -1 on a time-out or reset. Both end the loop, and
    // the caller gets whatever arrived before.
    for (ssize_t n; (n = recv(Socket, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, std::size_t(n));
    return text;
  }
  // Resetting Socket to -1 makes a second call harmless. Closing the old number again could hit a
  // descriptor that has since been given to something else.
  void Close() {
    if (Socket >= 0) close(Socket);
    Socket = -1;
  }
  bool Connected = false;

 private:
  int Socket = -1;
};

}  // namespace

TEST(ScoresServer, GameSubmissionIsStoredAndShownAndSurvivesARestart) {
  TTempDir dir("scores-game");
  const fs::path db = dir.Path / "scores.sqlite";
  std::string score;
  {
    // The enclosing block ends this server before the second one opens the same database file.
    TServerProcess server({"--db", db.string()}, dir.Path / "first.log");
    const TGameRun game = PlayToYes(dir.Path / "game", server.Url());
    ASSERT_EQ(game.ExitCode, 0) << game.Output;
    EXPECT_EQ(DumpValue(game.Dump, "screen_state"), "7");
    EXPECT_EQ(game.Output.find("Can't connect"), npos) << game.Output;
    // The score comes out of the game's own dump, not from a constant, so the page is compared
    // with what this run really reached.
    score = DumpValue(game.Dump, "score");
    ASSERT_FALSE(score.empty());

    const TReply page = Table(server.Url());
    EXPECT_EQ(page.Status, 200);
    EXPECT_EQ(page.Body.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.Body.find("<td class=\"name\">Pilot</td>"), npos) << page.Body;
    EXPECT_NE(page.Body.find("<td class=\"score\">" + score + "</td>"), npos);
    // The log is read after the stop because a request's line is written only once its reply is
    // out; earlier, the last line could be missing.
    EXPECT_EQ(server.Stop(), 0);

    // One line per request, and neither the key nor the coded payload in any of them.
    const std::string log = server.Log();
    EXPECT_NE(log.find(" GET /cgi/version.pl version 200 "), npos) << log;
    EXPECT_NE(log.find(" GET /cgi/version.pl hs 200 "), npos) << log;
    EXPECT_NE(log.find(" GET /cgi/version.pl show 200 "), npos) << log;
    EXPECT_EQ(log.find(kKey), npos);
    // "inf" is the name of the parameter that carries the coded payload, so its absence shows the
    // query was not logged. Any other log text containing these three letters would fail here too.
    EXPECT_EQ(log.find("inf"), npos);
  }
  // Started again on the same file: the schema is already there and so is the entry.
  TServerProcess again({"--db", db.string()}, dir.Path / "second.log");
  EXPECT_EQ(Get(again.Url(), "/health").Body, "ok\n");
  // The whole body is compared, so a second entry, a different rank or a changed field order fails
  // as well. The score is the one saved from the first server's run.
  EXPECT_EQ(Table(again.Url(), true).Body,
            "{\"entries\":[{\"rank\":1,\"name\":\"Pilot\",\"player\":\"\",\"score\":" + score + ",\"date\":\"" +
                Today() + "\",\"verified\":false,\"replay\":null}]}\n");
  // user_version is the integer SQLite keeps in the file header for the application's use; here it
  // is the schema's number, which the second start must leave at 2.
  EXPECT_EQ(SqliteValue(db, "PRAGMA user_version"), 2);
}

TEST(ScoresServer, RefusalsStoreNothingAndSayWhy) {
  TTempDir dir("scores-refusals");
  const fs::path db = dir.Path / "scores.sqlite";
  // A rate limit of 0 means no limit. Each case below needs a token request besides its own, and a
  // 429 would hide the refusal being tested.
  TServerProcess server({"--db", db.string(), "--rate-limit", "0", "--version-text", "2.0-club"},
                        dir.Path / "server.log");
  const std::string url = server.Url();
  const std::string name32(32, 'N');
  // regex_match has to cover the whole body, so nothing may follow the last "|". The third field
  // is the text given with --version-text, the last one the 32-digit token.
  EXPECT_TRUE(std::regex_match(Get(url, "/cgi/version.pl?version&prg=Quenrax").Body,
                               std::regex("OK\\|1\\|2\\.0-club\\|600\\|[0-9a-f]{32}\\|")));

  // Send gets a token fetched just for its case, though some cases ignore it. What labels failures
  // and is also compared with "reused token" in the loop below, so rename that case in both
  // places.
  struct TCase {
    const char* What;
    std::function<TReply(const std::string& token)> Send;
    int Status;
    const char* Reason;  // in the reply; empty for an accepted entry
  };
  const std::vector<TCase> cases = {
      {"accepted", [&](auto t) { return Submit(url, t, "Ann", 1500); }, 200, ""},
      {"32 characters and padding", [&](auto t) { return Submit(url, t, name32 + "%%%", 1, name32 + "%"); }, 200, ""},
      {"highest score", [&](auto t) { return Submit(url, t, "Max", 2147483647); }, 200, ""},
      {"name with <", [&](auto t) { return Submit(url, t, "<b>", 7); }, 200, ""},
      {"wrong key", [&](auto t) { return Submit(url, t, "Ann", 1, "T", "other"); }, 403, "wrong key"},
      {"unknown token", [&](auto) { return Submit(url, "0123456789abcdef0123456789abcdef", "Ann", 1); }, 403,
       "unknown token"},
      {"reused token",
       [&](auto t) {
         // The first use must succeed, or the second would be refused for another reason. This is
         // an EXPECT because ASSERT returns without a value, which a lambda returning TReply
         // cannot do.
         EXPECT_EQ(Submit(url, t, "Once", 3).Status, 200);
         return Submit(url, t, "Twice", 3);
       },
       403, "token already used"},
      {"negative score", [&](auto t) { return Submit(url, t, "Ann", -5); }, 400, "score is not"},
      {"score past int32",
       [&](auto t) {
         // 2147483648 is one above the largest 32-bit signed integer; the accepted "highest score"
         // case sits exactly on that limit.
         return SendPayload(url, RawPayload({"type=0", "name=Ann", "score=2147483648", "key=" + kKey, "p=" + t,
                                             "add=T", "z="}));
       },
       400, "score is not"},
      {"name of 33", [&](auto t) { return Submit(url, t, name32 + "N", 1); }, 400, "name is longer than 32"},
      {"player name of 33", [&](auto t) { return Submit(url, t, "Ann", 1, name32 + "P"); }, 400,
       "player name is longer than 32"},
      {"missing field",
       [&](auto t) {
         // A full payload has seven fields: type, name, score, key, p, add and z. Leaving out add
         // gives 6, an extra x gives 8, and the name "A|B" also gives 8 because it splits in two.
         return SendPayload(url, RawPayload({"type=0", "name=Ann", "score=1", "key=" + kKey, "p=" + t, "z="}));
       },
       400, "6 fields"},
      {"extra field",
       [&](auto t) {
         return SendPayload(url, RawPayload({"type=0", "name=Ann", "score=1", "key=" + kKey, "p=" + t, "add=T",
                                             "z=", "x=1"}));
       },
       400, "8 fields"},
      {"name with |", [&](auto t) { return Submit(url, t, "A|B", 1); }, 400, "8 fields"},
      {"inf outside the alphabet",
       [&](auto t) {
         // The payload is encoded correctly first and then one character is replaced, so the
         // length stays right and only the alphabet check can object.
         std::string inf = quenrax::EncodeText(quenrax::ScorePayload("Ann", 1, kKey, t, "T"));
         inf[3] = 'w';
         return Get(url, "/cgi/version.pl?hs&prg=Quenrax&inf=" + inf);
       },
       400, "outside the codec alphabet"},
      {"no inf", [&](auto) { return Get(url, "/cgi/version.pl?hs&prg=Quenrax"); }, 400, "missing inf"},
      {"other program", [&](auto) { return Get(url, "/cgi/version.pl?version&prg=Other"); }, 404, "unknown program"},
  };

  // Ends at 5: four cases expect 200, and the reused token's first submission is stored too
  // although its case expects 403.
  long accepted = 0;
  for (const TCase& c : cases) {
    const std::string token = FetchToken(url);
    ASSERT_EQ(token.size(), 32u) << c.What;
    const TReply reply = c.Send(token);
    EXPECT_EQ(reply.Status, c.Status) << c.What << ": " << reply.Body;
    if (c.Status == 200) {
      EXPECT_EQ(reply.Body, "OK|stored|\n") << c.What;
      ++accepted;
    } else {
      EXPECT_EQ(reply.Body.rfind("ERR|", 0), 0u) << c.What;
      EXPECT_NE(reply.Body.find(c.Reason), npos) << c.What << ": " << reply.Body;
    }
    if (std::string(c.What) == "reused token") ++accepted;  // its first use
  }
  // Only the accepted entries are stored, and only their tokens are used up.
  EXPECT_EQ(SqliteValue(db, "SELECT count(*) FROM entries"), accepted);
  // Every case fetched a token, so the table holds unused ones as well. A refused submission must
  // not use its token up.
  EXPECT_EQ(SqliteValue(db, "SELECT count(*) FROM tokens WHERE used = 1"), accepted);
  EXPECT_EQ(SqliteValue(db, "SELECT count(*) FROM entries WHERE name = 'Twice'"), 0);

  const TReply page = Table(url);
  // The name went in as <b> and must come out escaped, or a player's name could put markup into
  // the page.
  EXPECT_NE(page.Body.find("<td class=\"name\">&lt;b&gt;</td>"), npos);
  // This name was sent with "%%%" after its 32 letters; it is accepted and shown without them, so
  // the padding does not count towards the length.
  EXPECT_NE(page.Body.find("<td class=\"name\">" + name32 + "</td>"), npos);

  // The log gives every refusal's reason (lines are written once the reply is out).
  ASSERT_EQ(server.Stop(), 0);
  const std::string log = server.Log();
  for (const TCase& c : cases) {
    if (c.Status == 200) continue;
    EXPECT_NE(log.find(c.Reason), npos) << c.What << " not in the log:\n" << log;
  }
}

TEST(ScoresServer, ConcurrentClientsStoreEachAcceptedEntryExactlyOnce) {
  TTempDir dir("scores-concurrent");
  const fs::path db = dir.Path / "scores.sqlite";
  TServerProcess server({"--db", db.string(), "--rate-limit", "0"}, dir.Path / "server.log");

  // Many pairs at once through the load tool: nothing lost, nothing doubled.
  const std::string command = (kBuild / "quenrax-scores-load").string() + " --url " + server.Url() + " --key " +
                              kKey + " --clients 16 --pairs 400 --max-seconds 60";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char line[512];
  while (pipe && std::fgets(line, sizeof line, pipe)) output += line;
  // pclose returns the wait status, which is 0 only for a normal exit with code 0. The output is
  // read to its end first, as the tool could otherwise block on a full pipe.
  ASSERT_EQ(pclose(pipe), 0) << output;
  EXPECT_NE(output.find(" accepted=400 refused=0 failed=0 "), npos) << output;
  EXPECT_EQ(SqliteValue(db, "SELECT count(*) FROM entries"), 400);

  // One token raced by eight clients: exactly one entry.
  const std::string token = FetchToken(server.Url());
  // Both counters are changed from several threads, hence atomic. Only the exact "already used"
  // refusal is counted, so 1 stored and 7 used accounts for all eight; any other answer leaves the
  // sum short.
  std::atomic<int> stored{0}, used{0};
  std::vector<std::thread> racers;
  for (int i = 0; i < 8; ++i)
    racers.emplace_back([&, i] {
      const TReply reply = Submit(server.Url(), token, "Racer" + std::to_string(i), 42);
      if (reply.Status == 200) ++stored;
      else if (reply.Body.find("token already used") != npos) ++used;
    });
  for (auto& t : racers) t.join();
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(used, 7);
  // The name pattern keeps out entries of the load tool that might also have a score of 42.
  EXPECT_EQ(SqliteValue(db, "SELECT count(*) FROM entries WHERE score = 42 AND name LIKE 'Racer%'"), 1);
}

TEST(ScoresServer, BadClientsAndALockedDatabaseCostOnlyTheirOwnRequest) {
  TTempDir dir("scores-robust");
  const fs::path db = dir.Path / "scores.sqlite";
  TServerProcess server({"--db", db.string(), "--read-timeout", "1"}, dir.Path / "server.log");
  const std::string url = server.Url();

  EXPECT_EQ(Get(url, "/cgi/version.pl?version&prg=Quenrax&pad=" + std::string(3000, 'x')).Status, 414);
  EXPECT_EQ(Get(url, "/cgi/version.pl?version&prg=Quenrax&pad=" + std::string(20000, 'x')).Status, 414);
  EXPECT_EQ(Get(url, "/cgi/other.pl").Status, 404);
  {
    TRawClient garbage(server.Port);
    // ReceiveAll returns when the server closes, so this also relies on the connection being ended
    // after the 400.
    garbage.Send("NOT HTTP AT ALL\r\n\r\n");
    EXPECT_NE(garbage.ReceiveAll().find(" 400 "), npos);
  }
  {
    TRawClient quitter(server.Port);
    quitter.Send("GET /cgi/version.pl?vers");
  }  // closes mid-request
  {
    // The head lacks its closing blank line, so the request never becomes complete. The 10 s limit
    // is below the client's own 15 s receive time-out, so passing means the server closed the
    // connection, not that the client gave up.
    const auto start = std::chrono::steady_clock::now();
    TRawClient slow(server.Port);
    slow.Send("GET /cgi/version.pl?version&prg=Quenrax HTTP/1.1\r\nHost: x\r\n");
    slow.ReceiveAll();  // the server gives up on it after the read time-out
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
  const std::string token = FetchToken(url);
  ASSERT_EQ(token.size(), 32u);

  // Another process holds the file's write lock past the busy time-out: 503, nothing stored,
  // the token still usable once the lock is gone.
  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &locker), SQLITE_OK);
  // An exclusive transaction keeps other connections from writing, so the submission has to wait
  // and then fail. It runs entirely while the lock is held.
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const TReply locked = Submit(url, token, "Patient", 99);
  // The lock is released before any check, since counting the entries opens the same file.
  sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(locker);
  EXPECT_EQ(locked.Status, 503) << locked.Body;
  EXPECT_EQ(SqliteValue(db, "SELECT count(*) FROM entries"), 0);
  // The same token as in the refused attempt: the 503 must have left it unused.
  EXPECT_EQ(Submit(url, token, "Patient", 99).Status, 200);
  EXPECT_EQ(Get(url, "/health").Status, 200);
}

TEST(ScoresServer, RateLimitCountsEachClientAddress) {
  TTempDir dir("scores-rate");
  TServerProcess server({"--db", (dir.Path / "scores.sqlite").string(), "--rate-limit", "3", "--trust-proxy"},
                        dir.Path / "server.log");
  // Behind a proxy: the address the proxy appended counts, not what the client claimed before it.
  auto statusFrom = [&](const std::string& address) {
    // A new client, and so a new connection, for each call. A transport failure gives 0, which
    // equals none of the expected statuses.
    httplib::Client client(server.Url());
    auto result = client.Get("/health", {{"X-Forwarded-For", "198.51.100.7, " + address}});
    return result ? result->status : 0;
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(statusFrom("203.0.113.1"), 200) << i;
  EXPECT_EQ(statusFrom("203.0.113.1"), 429);
  EXPECT_EQ(statusFrom("203.0.113.2"), 200);
}

TEST(ScoresServer, SigtermLetsTheRequestInFlightFinishThenExitsZero) {
  TTempDir dir("scores-sigterm");
  TServerProcess server({"--db", (dir.Path / "scores.sqlite").string()}, dir.Path / "server.log");
  // Taken before connecting: a count above this is how the test sees, from outside, that the
  // server has accepted the connection.
  const std::size_t idle = server.OpenDescriptors();
  TRawClient inFlight(server.Port);
  ASSERT_TRUE(inFlight.Connected);
  // Only the request line is sent, which leaves the request unfinished until the headers follow
  // further down.
  inFlight.Send("GET /cgi/version.pl?version&prg=Quenrax HTTP/1.1\r\n");
  // Without this wait SIGTERM could arrive before the server has accepted the connection, and
  // there would be no request in flight to finish.
  ASSERT_TRUE(WaitFor([&] { return server.OpenDescriptors() > idle; })) << "the connection was never accepted";
  // Stop runs on its own thread because the server should not exit until this request is finished,
  // and the rest of the request is still to be sent from here.
  std::thread stopper([&] { EXPECT_EQ(server.Stop(), 0); });
  EXPECT_TRUE(WaitFor([&] { return server.Log().find("stopping on SIGTERM") != npos; }));
  // Sent only once the log shows the shutdown has begun, so the reply is known to come after it.
  // "Connection: close" lets ReceiveAll end with the reply.
  inFlight.Send("Host: 127.0.0.1\r\nConnection: close\r\n\r\n");
  const std::string reply = inFlight.ReceiveAll();
  stopper.join();
  EXPECT_NE(reply.find("200 OK"), npos) << reply;
  EXPECT_NE(reply.find("OK|1|"), npos) << reply;
  EXPECT_NE(server.Log().find("stopping on SIGTERM"), npos);
}

TEST(ScoresServer, CommandLineHelpAndStartErrors) {
  const std::string binary = (kBuild / "quenrax-scores").string();
  FILE* pipe = popen((binary + " --help").c_str(), "r");
  std::string help;
  char line[512];
  while (pipe && std::fgets(line, sizeof line, pipe)) help += line;
  EXPECT_EQ(pclose(pipe), 0);
  // The newline on both sides means a heading must stand alone on its line; the word inside a
  // sentence does not count. It also means NAME cannot be the very first line.
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "SIGNALS", "EXIT STATUS"})
    EXPECT_NE(help.find(std::string("\n") + section + "\n"), npos) << section;

  // env -u removes the key variable, so a key set in the developer's shell cannot turn the "no
  // key" case into a start. A process ended by a signal gives -1, which matches no expected code.
  auto exitCode = [&](const std::string& args) {
    const int status = std::system(("env -u QUENRAX_SCORES_KEY " + binary + " " + args + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  TTempDir dir("scores-cli");
  const std::string db = " --db " + (dir.Path / "s.sqlite").string();
  // Code 2 stands for bad options or an unusable key, code 1 further down for a database that
  // cannot be used. A server that wrongly started would keep std::system waiting instead of
  // returning.
  EXPECT_EQ(exitCode("--listen 127.0.0.1:0" + db), 2);                       // no key
  EXPECT_EQ(exitCode("--listen nowhere" + db), 2);                            // bad address
  EXPECT_EQ(exitCode("--key-file /nonexistent/key --listen 127.0.0.1:0" + db), 2);
  std::ofstream(dir.Path / "key") << "a|b\n";
  EXPECT_EQ(exitCode("--key-file " + (dir.Path / "key").string() + db), 2);  // "|" cannot travel in the payload
  // Opening the file again truncates it, so "fine" replaces the refused key and the later cases
  // can fail only on their database.
  std::ofstream(dir.Path / "key") << "fine\n";
  const std::string key = " --key-file " + (dir.Path / "key").string() + " --listen 127.0.0.1:0";
  EXPECT_EQ(exitCode(key + " --db /nonexistent/dir/s.sqlite"), 1);
  // A database from a newer server is left alone.
  const fs::path newer = dir.Path / "newer.sqlite";
  sqlite3* conn = nullptr;
  ASSERT_EQ(sqlite3_open(newer.c_str(), &conn), SQLITE_OK);
  // Setting user_version is enough to write the file's header, so the server finds an existing
  // database with version 99 and no tables.
  sqlite3_exec(conn, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(conn);
  EXPECT_EQ(exitCode(key + " --db " + newer.string()), 1);
  // sqlite_master lists a database's tables and indexes; 0 shows the server created none before
  // giving up.
  EXPECT_EQ(SqliteValue(newer, "SELECT count(*) FROM sqlite_master"), 0);
}

TEST(ScoresServer, RequestsPastTheBoundsAreRefusedAtOnceAndOnlySummarisedInTheLog) {
  TTempDir dir("scores-bounds");
  TServerProcess server({"--db", (dir.Path / "scores.sqlite").string(), "--read-timeout", "2", "--log-interval",
                         "1", "--max-connections-per-address", "3", "--rate-limit", "100"},
                        dir.Path / "server.log");
  const std::string url = server.Url();
  // Connections per address, first while nothing else is open: a fourth from 127.0.0.2 is
  // closed unanswered; 127.0.0.1 (a local proxy's) is not held to it.
  {
    const std::size_t before = server.OpenDescriptors();
    std::vector<std::unique_ptr<TRawClient>> held;
    for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<TRawClient>(server.Port, "127.0.0.2"));
    ASSERT_TRUE(WaitFor([&] { return server.OpenDescriptors() >= before + 3; }));
    TRawClient fourth(server.Port, "127.0.0.2");
    fourth.Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(fourth.ReceiveAll(), "");
    std::vector<std::unique_ptr<TRawClient>> local;
    for (int i = 0; i < 4; ++i) local.push_back(std::make_unique<TRawClient>(server.Port));
    EXPECT_EQ(Get(url, "/health").Status, 200);
  }
  std::string manyHeaders;
  for (int i = 0; i < 60; ++i) manyHeaders += "X-Header-" + std::to_string(i) + ": 1\r\n";
  struct TCase {
    const char* What;
    std::string Request;
    const char* Status;
  };
  // Each request has a complete head, and the expected status must follow from that head alone.
  // The upload's 1048577 is 1 MiB plus one byte, refused from the declared length without any data
  // sent.
  const std::vector<TCase> cases = {
      {"POST with a large body", "POST /cgi/version.pl HTTP/1.1\r\nHost: x\r\nContent-Length: 600000000\r\n\r\n",
       " 405 "},
      {"PUT", "PUT /health HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\n", " 405 "},
      {"chunked GET", "GET /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", " 413 "},
      {"two Content-Lengths", "GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 5\r\n\r\n",
       " 400 "},
      {"60 headers", "GET /health HTTP/1.1\r\nHost: x\r\n" + manyHeaders + "\r\n", " 431 "},
      {"upload past its bound", "POST /verify/upload?session=a&token=b HTTP/1.1\r\nHost: x\r\nContent-Length: 1048577\r\n\r\n",
       " 413 "},
      {"chunked upload", "POST /verify/upload HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", " 411 "},
      {"upload of a bad length", "POST /verify/upload HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", " 400 "},
      {"session with a body", "POST /verify/session HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\n", " 413 "},
  };
  for (const TCase& c : cases) {
    TRawClient client(server.Port);
    client.Send(c.Request);  // the body, if any, is never sent: the reply must not wait for it
    // The spaces around the expected code tie it to the status line, so the same digits inside a
    // length or a body do not match.
    const std::string reply = client.ReceiveAll();
    EXPECT_NE(reply.find(c.Status), npos) << c.What << ": " << reply;
  }

  // A multi-part range gets the whole page once, as any range does.
  {
    TRawClient client(server.Port);
    // A server that honoured this would answer 206 with a multipart body of three one-byte parts.
    client.Send("GET /cgi/version.pl?prg=Quenrax&show&type=0 HTTP/1.1\r\nHost: x\r\nRange: bytes=0-0,1-1,2-2\r\n\r\n");
    const std::string reply = client.ReceiveAll();
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 ", 0), 0u) << reply;
    EXPECT_EQ(reply.find("multipart"), npos);
    EXPECT_NE(reply.find("</html>"), npos);
  }
  // A head without end is cut once it passes the bound, and costs no more than that.
  {
    TRawClient endless(server.Port);
    endless.Send("GET /health HTTP/1.1\r\nHost: x\r\n");
    const std::string lines = "X-Filler: " + std::string(4000, 'a') + "\r\n";
    bool cut = false;
    // Up to 256 lines of about 4 KB, roughly 1 MB. A failed send already means the connection is
    // gone; otherwise the 20 ms wait gives the server time to answer or close before more is sent.
    for (int kb = 0; kb < 1024 && !cut; kb += 4)
      cut = !endless.Send(lines) || endless.HeardWithin(std::chrono::milliseconds(20));
    EXPECT_TRUE(cut) << "1 MB of header lines accepted";
  }
  // A head that trickles in, a byte at a time, is cut at the request deadline.
  {
    TRawClient slow(server.Port);
    const auto start = std::chrono::steady_clock::now();
    slow.Send("GET /health HTTP/1.1\r\n");
    bool cut = false;
    // Each byte follows the last by at most about 300 ms, well within the 2 s of --read-timeout,
    // so a time-out that restarted with every byte would never fire. Only a deadline for the whole
    // request ends this loop before 8 s.
    while (!cut && std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
      slow.Send("X");
      cut = slow.HeardWithin(std::chrono::milliseconds(300));
    }
    EXPECT_TRUE(cut);
    // The lower bound shows the client was cut for taking too long and not refused straight away;
    // it sits a little under the configured 2 s.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  }
  // A flood past the rate limit: every one refused, none logged on its own line.
  int refused = 0;
  // With a limit of 100, 150 requests go about 50 over; asking for at least 40 leaves some slack.
  // Each comparison adds 0 or 1.
  for (int i = 0; i < 150; ++i) refused += Get(url, "/health").Status == 429;
  EXPECT_GE(refused, 40);

  // Refusals reach the log in summaries, one interval of 1 s at a time, so the test waits for them
  // before stopping the server.
  EXPECT_TRUE(WaitFor([&] {
    const std::string log = server.Log();
    return log.find("127.0.0.2 refused ") != npos && log.find("too many requests") != npos;
  })) << server.Log();
  ASSERT_EQ(server.Stop(), 0);
  const std::string log = server.Log();
  // The 2 in the first reason is a count: the POST and the PUT case, both answered 405, appear
  // together in one summary.
  for (const char* reason : {"2 method not allowed", "request body not accepted", "more than one Content-Length",
                             "request header too large", "request not complete in time",
                             "too many connections from this address"})
    EXPECT_NE(log.find(reason), npos) << reason << " not in the log:\n" << log;
  // An ordinary log line carries its status between spaces, as in " GET /health health 200 ", so
  // these two checks show that no refused request got a line of its own.
  EXPECT_EQ(log.find(" 429 "), npos) << log;
  EXPECT_EQ(log.find("POST"), npos) << log;
  // One summary per address and interval with refusals, whatever their number.
  std::size_t summaries = 0;
  // Moving one past each match keeps find from returning the same one again. At least 40 requests
  // were refused in the flood alone, so a line for each would exceed the 30 allowed.
  for (std::size_t at = 0; (at = log.find(" refused ", at)) != npos; ++at) ++summaries;
  EXPECT_LT(summaries, 30u) << log;
}

TEST(ScoresServer, HealthAndStartSayWhenTheDatabaseCannotBeWritten) {
  TTempDir dir("scores-health");
  // A full disk, as a file-size limit on the server: once the journal reaches it, writes fail.
  {
    TLaunch launch;
    // 96 KiB is 98304 bytes, enough for the server to start and answer a first health check.
    launch.FileSizeLimit = 96 * 1024;
    TServerProcess server({"--db", (dir.Path / "full.sqlite").string()}, dir.Path / "full.log", kKey, launch);
    EXPECT_EQ(Get(server.Url(), "/health").Body, "ok\n");
    // Each version request hands out a token that has to be stored, so repeating it makes the
    // database grow until a write fails. The cap of 500 keeps the loop finite if the limit never
    // takes effect.
    int tries = 0;
    while (tries < 500 && Get(server.Url(), "/cgi/version.pl?version&prg=Quenrax").Status == 200) ++tries;
    ASSERT_LT(tries, 500) << "writes never failed";
    // Health has to report the failure promptly, not after a long wait on the database.
    const auto start = std::chrono::steady_clock::now();
    const TReply health = Get(server.Url(), "/health");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(health.Status, 503);
    EXPECT_EQ(health.Body, "unavailable: database write\n");
    // Showing the table only reads, so it must go on working when writes fail.
    EXPECT_EQ(Table(server.Url()).Status, 200) << "the table is still readable";
    EXPECT_NE(server.Log().find("database write failed"), npos) << server.Log();
  }
  // A file the server may not write: it will not start, unless asked to show the table only.
  const fs::path shared = dir.Path / "shared";
  // The database gets a folder of its own so that the folder's owner can be changed below without
  // touching the logs next to it.
  fs::create_directories(shared);
  const fs::path db = shared / "scores.sqlite";
  {
    // The block ends this server before the file is made read-only, so the entry is stored and the
    // database closed by then.
    TServerProcess writer({"--db", db.string()}, dir.Path / "writer.log");
    Submit(writer.Url(), FetchToken(writer.Url()), "Kept", 77);
  }
  fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Root ignores permission bits, so under root the read-only mode alone would prove nothing and
  // the server is run as an unprivileged user. That user gets the folder but not the file, which
  // stays unwritable for it.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(shared.c_str(), 65534, 65534), 0);  // its journal files may be made
  }
  TLaunch unprivileged;
  unprivileged.AsNobody = true;
  {
    unprivileged.ExpectStart = false;
    TServerProcess refused({"--db", db.string()}, dir.Path / "refused.log", kKey, unprivileged);
    // The same exit code as for the other unusable databases in the command line test.
    EXPECT_EQ(refused.WaitExit(std::chrono::seconds(10)), 1);
    EXPECT_NE(refused.Log().find("cannot write " + db.string()), npos) << refused.Log();
  }
  // The same launch settings are used again, still unprivileged, so --read-only is what makes the
  // difference between refusing and starting.
  unprivileged.ExpectStart = true;
  TServerProcess reader({"--db", db.string(), "--read-only"}, dir.Path / "reader.log", kKey, unprivileged);
  EXPECT_NE(Table(reader.Url()).Body.find("<td class=\"name\">Kept</td>"), npos);
  EXPECT_EQ(Get(reader.Url(), "/health").Body, "ok\n");
  // A version reply would need a new token stored, so it is refused here, while the table and the
  // health check answer as usual.
  const TReply version = Get(reader.Url(), "/cgi/version.pl?version&prg=Quenrax");
  EXPECT_EQ(version.Status, 503);
  EXPECT_EQ(version.Body, "ERR|this server only shows the table|\n");
}
