// The game against a score server that knows the verified table, and one that does not: the
// real binary played headless to the send-score question, its session, seed frame and upload.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "TestFiles.h"
#include "server/Upload.h"

namespace fs = std::filesystem;
using namespace quenrax::test;

namespace {

const std::string kSessionId = "0123456789abcdef0123456789abcdef";

// The recording an upload carries, as the server reads it.
std::string Inflate(const std::string& bytes) {
  std::string out;
  bool tooLarge = false;
  return quenrax::scores::Inflate(bytes, 16u << 20, out, tooLarge) ? out : std::string();
}

// A score server on a free port: the old exchange always, the verified table's requests when
// `verified`. It keeps what it was sent.
class TScoreServer {
 public:
  explicit TScoreServer(bool verified) {
    Server_.Get("/cgi/version.pl", [this](const httplib::Request& request, httplib::Response& response) {
      if (request.has_param("hs")) ++ScoreRequests;
      response.set_content(request.has_param("hs") ? "OK" : "OK|1|2|3|tok42|", "text/html");
    });
    if (verified) {
      Server_.Post("/verify/session", [this](const httplib::Request&, httplib::Response& response) {
        ++Sessions;
        response.set_content("session " + kSessionId + " 3141592653\n", "text/plain");
      });
      Server_.Post("/verify/upload", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(Mutex);
        if (UploadsRefused) {
          response.status = 503;
          return;
        }
        UploadQuery = request.get_param_value("session") + " " + request.get_param_value("token");
        Upload = request.body;
        response.status = 202;
        response.set_content("queued\n", "text/plain");
      });
    }
    Port_ = Server_.bind_to_any_port("127.0.0.1");
    Thread_ = std::thread([this] { Server_.listen_after_bind(); });
    while (!Server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~TScoreServer() {
    Server_.stop();
    Thread_.join();
  }
  std::string OnlineCfg() const { return "server=http://127.0.0.1:" + std::to_string(Port_) + "\nkey=K\n"; }

  std::atomic<int> Sessions{0}, ScoreRequests{0};
  std::atomic<bool> UploadsRefused{false};
  std::mutex Mutex;
  std::string UploadQuery, Upload;

 private:
  httplib::Server Server_;
  int Port_ = 0;
  std::thread Thread_;
};

// New Game, fire held to game over, a name, Enter, and Yes to the send-score question.
const std::string kGameAnsweredYes = R"(wait state main_menu timeout 400
+60 key press 13
wait state play timeout 800
+1 key down 32
wait state game_over timeout 190000
+1 key up 32
+310 text Zed
+5 key press 13
+30 key press 89
+30 stop
)";

// Plays kGameAnsweredYes (with `script` changed as given) against `server` from a fresh
// config folder in `work`; the game's exit code, its output in `out`.
int PlayAnsweredGame(const fs::path& work, const TScoreServer& server, std::string& out,
                     const std::string& options = "--frames 400000", const std::string& script = kGameAnsweredYes) {
  fs::create_directories(work / "config");
  WriteText(work / "config" / "online.cfg", server.OnlineCfg());
  WriteText(work / "game.txt", script);
  return RunGameCapturing(work,
                          "--headless " + options + " --seed 9 --input " + (work / "game.txt").string() +
                              " --config-dir " + (work / "config").string() + GameDir(),
                          out);
}

}  // namespace

TEST(GameSession, ServerSeedTakesEffectAtTheSeedFrameAndTheGameIsUploadedAfterYes) {
  const fs::path work = FreshWorkFolder("game-session-verified");
  TScoreServer server(true);
  std::string out;
  ASSERT_EQ(PlayAnsweredGame(work, server, out), 0) << out;
  EXPECT_EQ(server.Sessions.load(), 1);
  EXPECT_EQ(server.ScoreRequests.load(), 1);
  std::string recording;
  {
    std::lock_guard lock(server.Mutex);
    EXPECT_EQ(server.UploadQuery, kSessionId + " tok42");
    recording = Inflate(server.Upload);
  }
  ASSERT_FALSE(recording.empty()) << "nothing uploaded: " << out;
  EXPECT_NE(recording.find("\nsession " + kSessionId + " 3141592653\n"), std::string::npos);
  EXPECT_NE(recording.find("\nreseed 120 3141592653\n"), std::string::npos);

  // The upload is the game: its replay reaches the answer with the server's seed.
  WriteText(work / "uploaded.rec", recording);
  ASSERT_EQ(RunGameCapturing(work, "--verify " + (work / "uploaded.rec").string() + GameDir(), out), 0) << out;
  EXPECT_NE(out.find("verify result=ok "), std::string::npos) << out;
  EXPECT_NE(out.find(" session=" + kSessionId + " seed=3141592653 "), std::string::npos) << out;
  EXPECT_NE(out.find(" name=5a6564 send=yes "), std::string::npos) << out;

  // The same recording with its reseed on another seed is another game.
  const auto at = recording.find("reseed 120 3141592653");
  WriteText(work / "reseeded.rec", recording.substr(0, at) + "reseed 120 3141592654" + recording.substr(at + 21));
  EXPECT_EQ(RunGameCapturing(work, "--verify " + (work / "reseeded.rec").string() + GameDir(), out), 2) << out;
  EXPECT_NE(out.find("verify result=differs frame=600 "), std::string::npos) << out;
  fs::remove_all(work);
}

// A server without the verified table (404) leaves the game as without one: the same states,
// no message, the old score request alone.
TEST(GameSession, ServerWithoutTheVerifiedTablePlaysTheSameGame) {
  const fs::path work = FreshWorkFolder("game-session-old-server");
  TScoreServer server(false);
  std::string outWithout, outWith;
  WriteText(work / "game.txt", kGameAnsweredYes);
  const std::string run = "--headless --frames 400000 --seed 9 --dump-every 600 --input " +
                          (work / "game.txt").string() + GameDir();
  fs::create_directories(work / "plain");
  ASSERT_EQ(RunGameCapturing(work, run + " --config-dir " + (work / "plain").string() + " --dump-state " +
                              (work / "plain.txt").string(),
                    outWithout),
            0)
      << outWithout;
  fs::create_directories(work / "online");
  WriteText(work / "online" / "online.cfg", server.OnlineCfg());
  ASSERT_EQ(RunGameCapturing(work, run + " --config-dir " + (work / "online").string() + " --dump-state " +
                              (work / "online.txt").string(),
                    outWith),
            0)
      << outWith;
  EXPECT_EQ(server.ScoreRequests.load(), 1);
  EXPECT_EQ(outWith, outWithout);
  // Up to game over the two games are one; after it, one asked the question and one did not.
  const std::string plain = ReadText(work / "plain.txt"), online = ReadText(work / "online.txt");
  const auto gameOver = plain.find("screen_state_name=game_over");
  ASSERT_NE(gameOver, std::string::npos);
  EXPECT_EQ(online.substr(0, gameOver), plain.substr(0, gameOver));
  fs::remove_all(work);
}

// An upload the server could not take is kept with the score's token and goes at the next
// start, without a second score request.
TEST(GameSession, UploadThatFailedGoesAgainAtTheNextStartAlone) {
  const fs::path work = FreshWorkFolder("game-session-upload-again");
  TScoreServer server(true);
  server.UploadsRefused = true;
  std::string out;
  ASSERT_EQ(PlayAnsweredGame(work, server, out), 0) << out;
  ASSERT_TRUE(fs::exists(work / "config" / "unsent-score")) << out;

  server.UploadsRefused = false;
  ASSERT_EQ(RunGameCapturing(work, "--headless --frames 10 --config-dir " + (work / "config").string() + GameDir(), out), 0)
      << out;
  EXPECT_FALSE(fs::exists(work / "config" / "unsent-score"));
  EXPECT_EQ(server.ScoreRequests.load(), 1);
  std::lock_guard lock(server.Mutex);
  EXPECT_EQ(server.UploadQuery, kSessionId + " tok42");
  EXPECT_NE(Inflate(server.Upload).find("\nreseed 120 3141592653\n"), std::string::npos);
  fs::remove_all(work);
}

// A game the built-in pilot flies goes to the server like any (its player typed the name and
// said Yes); the verifier's run of it shows the pilot's keys on nearly every play frame.
TEST(GameSession, PilotFlownGameIsUploadedAndItsVerifyRunShowsThePilot) {
  const fs::path work = FreshWorkFolder("game-session-pilot");
  TScoreServer server(true);
  std::string script = kGameAnsweredYes;
  script.replace(script.find("timeout 190000"), 14, "timeout 900000");
  std::string out;
  ASSERT_EQ(PlayAnsweredGame(work, server, out, "--pilot-flies --frames 1000000", script), 0) << out;
  std::string recording;
  {
    std::lock_guard lock(server.Mutex);
    recording = Inflate(server.Upload);
  }
  ASSERT_FALSE(recording.empty()) << out;
  WriteText(work / "pilot.rec", recording);
  ASSERT_EQ(RunGameCapturing(work, "--verify " + (work / "pilot.rec").string() + GameDir(), out), 0) << out;
  const auto at = out.find(" pilot=");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string agreement = out.substr(at + 7, out.find('\n', at) - at - 7);
  const double agreed = std::stod(agreement.substr(0, agreement.find('/')));
  const double frames = std::stod(agreement.substr(agreement.find('/') + 1));
  EXPECT_GT(frames, 0);
  EXPECT_GE(agreed / frames, 0.9) << out;
  fs::remove_all(work);
}
