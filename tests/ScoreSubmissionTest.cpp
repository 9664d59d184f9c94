/*
 * Exercises the client side of score submission: parsing the version reply, building the payload,
 * loading the settings, and the two-step exchange in which the token from the first reply goes
 * back inside the second request. Two tests hand SubmitScore a scripted client so that the
 * requests can be counted and compared; the last uses a real loopback server, because it measures
 * elapsed time. Recorded message boxes are state shared between tests, so a test that checks them
 * clears them first.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "online/TextCodec.h"
#include "online/HttpClient.h"
#include "online/ScoreSubmission.h"
#include "platform/Platform.h"

using namespace quenrax;

namespace {

// Answers from a script instead of the network and records the requests.
class TFakeHttp : public THttpClient {
 public:
  // Reply i answers request i; a request past the end of the list fails.
  std::vector<std::string> Replies;
  std::vector<std::string> Requests;
  bool Get(const std::string& url, std::string& reply) override {
    // Recorded before the check, so a failed request counts too: with one reply, the second call
    // makes the size 2 and returns false, leaving `reply` untouched.
    Requests.push_back(url);
    if (Requests.size() > Replies.size()) return false;
    reply = Replies[Requests.size() - 1];
    return true;
  }
};

const TOnlineSettings kSettings{"http://scores.example", "K"};

}  // namespace

TEST(ScoreSubmission, TokenIsTheFifthField) {
  EXPECT_EQ(TokenFromReply("OK|1|2|3|abc|"), "abc");
  // The token ends at the fifth separator, and whatever follows is ignored.
  EXPECT_EQ(TokenFromReply("OK|a|b|c|T|rest|more"), "T");
  EXPECT_EQ(TokenFromReply("OK"), "");
  EXPECT_EQ(TokenFromReply("OK|1|2|3|abc"), "");  // no fifth separator
}

TEST(ScoreSubmission, PayloadIsPaddedToFiveCharacters) {
  // A one-character key: 50 characters as they stand, and 49 plus one "0".
  const std::string long1500 = ScorePayload("abcd%", 1500, "K", "", "abc%%");
  EXPECT_EQ(long1500.size(), 50u);
  // The last field takes the padding. It starts at 47 here and is empty; a score one digit shorter
  // moves it to 46, and a single "0" brings 49 up to 50.
  EXPECT_EQ(long1500.substr(47), "|z=");
  const std::string short150 = ScorePayload("abcd%", 150, "K", "", "abc%%");
  EXPECT_EQ(short150.size(), 50u);
  EXPECT_EQ(short150.substr(46), "|z=0");
  EXPECT_EQ(ScorePayload("", 0, "K", "t", "").substr(0, 17), "type=0|name=|scor");
}

TEST(ScoreSubmission, VersionFailureSendsNoScoreAndOpensNoMessageBox) {
  platform::SetMessageBoxHeadless(true);
  for (const char* reply : {"ok|1|2|3|x|", ""}) {
    platform::ClearRecordedMessages();
    TFakeHttp http;
    // An empty entry leaves the script empty, so the request itself fails; the other entry arrives
    // but is refused, as "ok" is not "OK".
    if (*reply) http.Replies = {reply};
    const TSubmission result = SubmitScore(http, kSettings, "Pilot", 100, "");
    EXPECT_EQ(http.Requests.size(), 1u);
    EXPECT_FALSE(result.Connected);
    EXPECT_TRUE(result.Token.empty());
    EXPECT_TRUE(platform::RecordedMessages().empty());  // the game says it in its own panel
  }
}

TEST(ScoreSubmission, SendsTheEncodedPayload) {
  platform::ClearRecordedMessages();
  TFakeHttp http;
  http.Replies = {"OK|1|2|3|tok|", "whatever"};
  const TSubmission result = SubmitScore(http, kSettings, "Pilot", 1500, "Ace%%");
  EXPECT_TRUE(result.Connected);
  EXPECT_EQ(result.Token, "tok");
  ASSERT_EQ(http.Requests.size(), 2u);
  EXPECT_EQ(http.Requests[0], "http://scores.example/cgi/version.pl?version&prg=Quenrax");
  // Built with the same functions as the request, so this proves that "tok" reached the payload,
  // not that the encoding is right.
  const std::string expected = "http://scores.example/cgi/version.pl?hs&prg=Quenrax&inf=" +
                               EncodeText(ScorePayload("Pilot", 1500, "K", "tok", "Ace%%"));
  EXPECT_EQ(http.Requests[1], expected);  // the codec's alphabet needs no escaping
  EXPECT_TRUE(platform::RecordedMessages().empty());
}

TEST(ScoreSubmission, SettingsComeFromTheConfigFolder) {
  const auto dir = std::filesystem::temp_directory_path() / ("quenrax-online-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "online.cfg");
    // The carriage return and the trailing slash must both go, or the table URL below would
    // contain them.
    out << "server=https://host.example/\r\nkey=Q\n";
  }
  TOnlineSettings s = LoadOnlineSettings(dir);
  EXPECT_EQ(s.Server, "https://host.example");
  EXPECT_EQ(s.Key, "Q");
  EXPECT_EQ(OnlineTableUrl(s), "https://host.example/cgi/version.pl?prg=Quenrax&show&type=0");
  {
    std::ofstream out(dir / "online.cfg");
    out << "server=file:///etc/passwd\n";
  }
  EXPECT_TRUE(LoadOnlineSettings(dir).Server.empty());
  std::filesystem::remove_all(dir);
}

// A server that answers the version query late and never answers the score: the whole exchange
// must end within the client's one time budget, not one budget per request.
TEST(ScoreSubmission, BothRequestsShareOneTimeBudget) {
  platform::SetMessageBoxHeadless(true);
  std::atomic<bool> stopping{false};
  std::atomic<int> scoreRequests{0};
  // Sleeps in 10 ms steps so that a handler notices `stopping` soon instead of holding up the
  // shutdown for its full 10 s.
  auto sleepUnlessStopping = [&stopping](int ms) {
    for (int i = 0; i < ms / 10 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  httplib::Server server;
  server.Get("/cgi/version.pl", [&](const httplib::Request& request, httplib::Response& response) {
    // Both requests use the same path; only the parameter tells them apart.
    if (request.has_param("hs")) {
      ++scoreRequests;
      sleepUnlessStopping(10000);
      return;
    }
    sleepUnlessStopping(2000);
    response.set_content("OK|1|2|3|tok|", "text/html");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  THttpClient http;
  http.TimeoutSeconds = 4;
  const auto start = std::chrono::steady_clock::now();
  SubmitScore(http, {"http://127.0.0.1:" + std::to_string(port), "K"}, "Pilot", 100, "");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Set before the stop and join, which would otherwise wait for the sleeping score handler.
  stopping = true;
  server.stop();
  serving.join();

  // Without this, an exchange that ended after the version query would also pass the time check.
  EXPECT_EQ(scoreRequests.load(), 1);
  // One budget is 4 s; a budget per request would take 2 s + 4 s.
  EXPECT_LT(elapsed, std::chrono::milliseconds(5000));
  EXPECT_FALSE(http.Deadline.has_value());
}
