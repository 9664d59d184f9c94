// --record and --replay on the real game: headless recordings, edited and cut-off ones, and a
// game played in a real window under Xvfb, replayed headless.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/app/Driver.h"
#include "game/app/Recorder.h"
#include "TestFiles.h"

namespace fs = std::filesystem;
using namespace quenrax;
using namespace quenrax::test;

namespace {

fs::path WorkFolder(const std::string& name) { return FreshWorkFolder("replay-" + name); }

std::string GameOptions(const fs::path& work) {
  return " --game-dir " + fs::path(QUENRAX_BINARY_DIR).string() + " --config-dir " + (work / "config").string();
}

// Runs the game with `options`; the exit code, stderr in `errors`.
int RunGame(const fs::path& work, const std::string& options, std::string& errors) {
  const std::string command =
      kBinary.string() + " " + options + " 2>" + (work / "stderr.txt").string() + " >" + (work / "stdout.txt").string();
  const int status = std::system(command.c_str());
  errors = ReadText(work / "stderr.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TInputScript ParseRecording(const fs::path& path) {
  TInputScript script;
  std::string error;
  EXPECT_TRUE(ParseInputScript(ReadText(path), script, error)) << error;
  return script;
}

// Replays a recording headless and expects every one of its checks to match.
void ExpectReplayMatchesEveryCheck(const fs::path& work, const fs::path& recording) {
  const TInputScript script = ParseRecording(recording);
  std::string errors;
  ASSERT_EQ(RunGame(work, "--headless --replay " + recording.string() + GameOptions(work), errors), 0) << errors;
  EXPECT_NE(errors.find("matched its " + std::to_string(script.Checks.size()) + " checks up to frame " +
                        std::to_string(ReplayFrames(script))),
            std::string::npos)
      << errors;
}

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Records the keyboard game of the e2e scripts (1900 frames) headless; the final dump in `dump`.
fs::path RecordKeysGame(const fs::path& work, std::string& dump) {
  const fs::path recording = work / "keys.rec";
  std::string errors;
  EXPECT_EQ(RunGame(work,
                "--headless --frames 1900 --seed 1 --input " + (kScripts / "keys_steer_and_fire.txt").string() +
                    " --record " + recording.string() + " --dump-state " + (work / "recorded.txt").string() +
                    GameOptions(work),
                errors),
            0)
      << errors;
  dump = ReadText(work / "recorded.txt");
  return recording;
}

}  // namespace

TEST(ReplayHeadless, RecordingReplaysToTheSameGameWithEveryCheckMatching) {
  const fs::path work = WorkFolder("same");
  std::string recordedDump;
  const fs::path recording = RecordKeysGame(work, recordedDump);
  const TInputScript script = ParseRecording(recording);
  EXPECT_TRUE(script.HasSeed);
  EXPECT_EQ(script.Seed, 1u);
  ASSERT_EQ(script.Checks.size(), 4u);  // 600, 1200, 1800 and the end
  EXPECT_EQ(script.Checks.back().Frame, 1900);
  EXPECT_EQ(script.LastFrame, 1900);
  EXPECT_NE(ReadText(recording).find("\n1900 stop\n"), std::string::npos);
  EXPECT_GT(script.Lines.size(), 20u);

  // The seed, the frames and the settings all come from the recording.
  std::string errors;
  ASSERT_EQ(RunGame(work, "--headless --replay " + recording.string() + " --dump-state " + (work / "replayed.txt").string() +
                          " --game-dir " + fs::path(QUENRAX_BINARY_DIR).string(),
                errors),
            0)
      << errors;
  EXPECT_NE(errors.find("matched its 4 checks up to frame 1900"), std::string::npos) << errors;
  EXPECT_EQ(ReadText(work / "replayed.txt"), recordedDump);

  // Recording the replay gives the same recording back.
  ASSERT_EQ(RunGame(work, "--headless --replay " + recording.string() + " --record " + (work / "again.rec").string() +
                          GameOptions(work),
                errors),
            0)
      << errors;
  EXPECT_EQ(ReadText(work / "again.rec"), ReadText(recording));
  fs::remove_all(work);
}

TEST(ReplayHeadless, EditedEventReportsTheFirstDifferingFrameAndExits2) {
  const fs::path work = WorkFolder("edited");
  std::string dump;
  const fs::path recording = RecordKeysGame(work, dump);
  // Left becomes Right where the ship first turns.
  std::string text = ReadText(recording);
  const auto at = text.find(" key down 37\n");
  ASSERT_NE(at, std::string::npos);
  const std::int64_t edited = std::stoll(text.substr(text.rfind('\n', at) + 1));
  text.replace(at, 13, " key down 39\n");
  std::ofstream(work / "edited.rec") << text;
  std::int64_t firstAfter = 0;
  for (const TStateCheck& check : ParseRecording(work / "edited.rec").Checks)
    if (check.Frame > edited && firstAfter == 0) firstAfter = check.Frame;
  ASSERT_GT(firstAfter, 0);

  std::string errors;
  EXPECT_EQ(RunGame(work, "--headless --replay " + (work / "edited.rec").string() + GameOptions(work), errors), 2);
  EXPECT_NE(errors.find("differs from the recording at frame " + std::to_string(firstAfter) + " "), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("player"), std::string::npos) << errors;
  EXPECT_NE(errors.find("now player_x="), std::string::npos) << errors;
  EXPECT_EQ(Count(errors, "differs"), 1) << errors;
  fs::remove_all(work);
}

// A recording ends with its last flush when the game is killed: whole lines, no stop line; it
// replays to the last frame it names.
TEST(ReplayHeadless, KilledGameLeavesARecordingThatReplays) {
  const fs::path work = WorkFolder("killed");
  const fs::path recording = work / "killed.rec";
  // New Game, fire held: a game that goes on far longer than the test waits.
  std::ofstream(work / "fire.txt") << "wait state main_menu timeout 400\n+100 mouse move 580 210\n"
                                      "+1 mouse down left 580 210\n+1 mouse up left 580 210\n"
                                      "wait state play timeout 800\n+1 key down 32\n";
  const pid_t game = ::fork();
  if (game == 0) {
    const std::string script = (work / "fire.txt").string();
    const std::string config = (work / "config").string();
    ::execl(kBinary.c_str(), kBinary.c_str(), "--headless", "--frames", "1000000", "--seed", "3", "--input",
            script.c_str(), "--record", recording.c_str(), "--game-dir", QUENRAX_BINARY_DIR, "--config-dir",
            config.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  WaitFor(std::chrono::seconds(30), [&] { return Count(ReadText(recording), "\ncheck ") >= 3; });
  ::kill(game, SIGKILL);
  ::waitpid(game, nullptr, 0);

  const std::string text = ReadText(recording);
  ASSERT_GE(Count(text, "\ncheck "), 3) << text;
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find(" stop\n"), std::string::npos);
  ExpectReplayMatchesEveryCheck(work, recording);
  fs::remove_all(work);
}

// Files that are no recording a replay can check are refused with their own status and a
// message saying why, before the game starts; none runs on.
TEST(ReplayHeadless, UncheckableFilesAreRefused) {
  const fs::path work = WorkFolder("refused");
  const std::string check = " 0123456789abcdef state=01234567\n";
  struct Case {
    const char* name;
    std::string text;  // written to the file; "/dev/zero" is replayed as it is
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"device", "", 2, "not a readable regular file"},
      {"empty", "", kExitBadRecording, "no check lines"},
      {"cr-only", "\r\r\r\r", 2, "line 1"},
      {"no checks", "seed 1\nconfig\n10 key press 27\n900 stop\n", kExitBadRecording, "no check lines"},
      {"out of order", "seed 1\ncheck 600" + check + "check 300" + check + "900 stop\n", kExitBadRecording,
       "check on line 3 (frame 300) does not come after the one before it (frame 600)"},
      {"check far away, no stop", "seed 1\ncheck 1000000000000" + check, kExitBadRecording,
       "more than 600 frames after"},
      {"event far past the checks", "seed 1\ncheck 600" + check + "1000000000000 key down 40\n", kExitBadRecording,
       "past its last check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = "/dev/zero";
    if (std::string(c.name) != "device") {
      file = work / "case.rec";
      std::ofstream(file, std::ios::binary) << c.text;
    }
    std::string errors;
    EXPECT_EQ(RunGame(work, "--headless --replay " + file.string() + GameOptions(work), errors), c.code) << errors;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
  fs::remove_all(work);
}

// Damaged copies of a recording end one way or another, and a replay that passes has checked
// something: no "matched its 0 checks".
TEST(ReplayHeadless, MutatedRecordingsEndAndNeverPassUnchecked) {
  const fs::path work = WorkFolder("mutated");
  const std::string original = ReadText(fs::path(QUENRAX_SOURCE_DIR) / "tests" / "replays" / "gamepad_steers_and_fires.rec");
  ASSERT_GT(original.size(), 100u);
  std::uint32_t random = 12345;
  auto next = [&random] { return random = random * 1103515245u + 12345u, random >> 8; };
  for (int i = 0; i < 16; ++i) {
    std::string text = original;
    for (int flips = 1 + int(next() % 4); flips > 0; --flips) {
      const std::size_t at = next() % text.size();
      const char replacements[] = "\n\r 0123456789abcdef+-#xz";
      text[at] = replacements[next() % (sizeof replacements - 1)];
    }
    SCOPED_TRACE(text);
    std::ofstream(work / "mutated.rec", std::ios::binary) << text;
    std::string errors;
    const int code = RunGame(work, "--headless --replay " + (work / "mutated.rec").string() + GameOptions(work), errors);
    EXPECT_TRUE(code == 0 || code == 2 || code == 3 || code == kExitBadRecording) << code << errors;
    EXPECT_EQ(errors.find("matched its 0 checks"), std::string::npos) << errors;
  }
  fs::remove_all(work);
}

// ---- A game in a real window ---------------------------------------------------------------

namespace {

// Plays a windowed game with keys through the X server until its recording holds a check,
// then ends it with `signal`.
void PlayInWindow(const TXServer& x, const fs::path& work, const fs::path& recording, int signal) {
  const pid_t game = Spawn({kBinary.string(), "--windowed", "--scale", "1", "--renderer", "software", "--no-audio",
                            "--seed", "9", "--record", recording.string(), "--game-dir", QUENRAX_BINARY_DIR,
                            "--config-dir", (work / "config").string()},
                           work / "game.txt", x.Display);
  const std::string xdotool = "DISPLAY=" + x.Display + " xdotool ";
  WaitFor(std::chrono::seconds(10), [&xdotool] {
    return std::system((xdotool + "search --name Quenrax >/dev/null").c_str()) == 0;
  });
  // The recording is flushed once a second: what it holds has reached the game.
  auto recorded = [&recording](const char* line, int times) {
    return WaitFor(std::chrono::seconds(30), [&] { return Count(ReadText(recording), line) >= times; });
  };
  // With no window manager the keyboard goes to the window under the pointer.
  std::system((xdotool + "mousemove 400 300 key --delay 150 Down Down Up Return").c_str());
  EXPECT_TRUE(recorded(" key up 13\n", 1));
  std::system((xdotool + "key --delay 150 Left Left Right space").c_str());
  WaitFor(std::chrono::seconds(120), [&recording] { return Count(ReadText(recording), "\ncheck ") > 0; });
  std::system((xdotool + "key --delay 150 Right space").c_str());
  EXPECT_TRUE(recorded(" key up 32\n", 2));
  StopProcess(game, signal, 100);
}

}  // namespace

// A game played in a window, ended cleanly or killed, replays headless with every check it
// holds matching: the window's events are tagged with the frames the headless driver counts.
TEST(ReplayWindowed, WindowedRecordingReplaysHeadless) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  const fs::path work = WorkFolder("window");
  const TXServer x(work);
  if (x.Display.empty()) GTEST_SKIP() << "Xvfb did not start: " << ReadText(work / "xvfb.txt");
  const std::pair<const char*, int> endings[] = {{"ended", SIGTERM}, {"killed", SIGKILL}};
  for (const auto& [name, signal] : endings) {
    SCOPED_TRACE(name);
    const fs::path recording = work / (std::string(name) + ".rec");
    PlayInWindow(x, work, recording, signal);
    const std::string text = ReadText(recording);
    ASSERT_GE(Count(text, "\ncheck "), 1) << text << ReadText(work / "game.txt");
    EXPECT_GE(Count(text, " key down "), 5) << text;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find(" stop\n") != std::string::npos, signal == SIGTERM) << text;
    ExpectReplayMatchesEveryCheck(work, recording);
  }
  fs::remove_all(work);
}

// In a window a replay plays the recording, not the player: keys pressed meanwhile change
// nothing, Esc ends it early.
TEST(ReplayWindowed, WindowReplayIgnoresThePlayerButEsc) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  const fs::path work = WorkFolder("window-replay");
  const fs::path recording = work / "short.rec";
  std::string errors;
  ASSERT_EQ(RunGame(work,
                    "--headless --frames 700 --seed 1 --input " + (kScripts / "keys_steer_and_fire.txt").string() +
                        " --record " + recording.string() + GameOptions(work),
                    errors),
            0)
      << errors;
  const TXServer x(work);
  if (x.Display.empty()) GTEST_SKIP() << "Xvfb did not start: " << ReadText(work / "xvfb.txt");
  const std::vector<std::string> replay = {kBinary.string(), "--replay",   recording.string(), "--scale",
                                           "1",              "--renderer", "software",         "--no-audio",
                                           "--game-dir",     QUENRAX_BINARY_DIR};
  const std::string xdotool = "DISPLAY=" + x.Display + " xdotool ";
  auto waitForWindow = [&xdotool] {
    WaitFor(std::chrono::seconds(10), [&xdotool] {
      return std::system((xdotool + "search --name Quenrax >/dev/null").c_str()) == 0;
    });
  };

  pid_t game = Spawn(replay, work / "played.txt", x.Display);
  waitForWindow();
  std::system((xdotool + "mousemove 400 300 key --delay 100 Return Left Left space Down Return").c_str());
  EXPECT_EQ(WaitExit(game, std::chrono::seconds(300)), 0) << ReadText(work / "played.txt");
  EXPECT_NE(ReadText(work / "played.txt").find("matched its 2 checks up to frame 700"), std::string::npos)
      << ReadText(work / "played.txt");

  game = Spawn(replay, work / "stopped.txt", x.Display);
  waitForWindow();
  // Esc again until the replay ends: the first may come before the window takes keys.
  int code = -1;
  WaitFor(std::chrono::seconds(60), [&] {
    std::system((xdotool + "mousemove 400 300 key Escape").c_str());
    int status = 0;
    if (!WaitFor(std::chrono::milliseconds(500), [&] { return ::waitpid(game, &status, WNOHANG) == game; }))
      return false;
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  });
  if (code < 0) StopProcess(game, SIGKILL);
  EXPECT_EQ(code, 0) << ReadText(work / "stopped.txt");
  const std::string stopped = ReadText(work / "stopped.txt");
  const auto at = stopped.find("checks up to frame ");
  ASSERT_NE(at, std::string::npos) << stopped;
  EXPECT_LT(std::stoll(stopped.substr(at + 19)), 700) << stopped;
  fs::remove_all(work);
}
