// The desktop asking the game's window to close, on the real game under Xvfb: with a window
// manager (openbox, through wmctrl -c as its close button would) and without one (the close
// message sent to the window itself). One request opens the exit dialog; a second one is its
// Yes, and the program ends with status 0 and its settings saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "TestFiles.h"

// Last: Xlib's macros (None, Bool, Status) must not reach the headers above.
#include <X11/Xlib.h>

namespace fs = std::filesystem;
using namespace quenrax;
using namespace quenrax::test;

namespace {

// The window manager's part: WM_DELETE_WINDOW in a WM_PROTOCOLS message to the window.
bool SendDeleteWindow(const std::string& display, unsigned long window) {
  ::Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
  XCloseDisplay(x);
  return sent;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool Running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

}  // namespace

TEST(CloseRequest, TwoRequestsFromTheMenusLeaveWithTheSettingsSaved) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  for (const bool manager : {true, false}) {
    SCOPED_TRACE(manager ? "openbox, wmctrl -c" : "no window manager, WM_DELETE_WINDOW");
    if (manager && (!OnPath("openbox") || !OnPath("wmctrl"))) {
      ADD_FAILURE() << "needs openbox and wmctrl (scripts/setup --test)";
      continue;
    }
    const fs::path work =
        fs::temp_directory_path() / ("quenrax-close-" + std::to_string(manager) + "-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "config");
    const TXServer x(work);
    ASSERT_FALSE(x.Display.empty()) << ReadText(work / "xvfb.txt");
    const std::string env = "DISPLAY=" + x.Display + " ";
    pid_t wm = -1;
    if (manager) {
      wm = Spawn({"openbox"}, work / "openbox.txt", x.Display);
      ASSERT_TRUE(WaitFor(std::chrono::seconds(20), [&] { return std::system((env + "wmctrl -m >/dev/null 2>&1").c_str()) == 0; }))
          << ReadText(work / "openbox.txt") << ReadText(work / "xvfb.txt");
    }
    const fs::path recording = work / "played.rec";
    const pid_t game = Spawn({kBinary.string(), "--windowed", "--scale", "1", "--renderer", "software", "--no-audio",
                              "--seed", "1", "--record", recording.string(), "--game-dir", QUENRAX_BINARY_DIR,
                              "--config-dir", (work / "config").string()},
                             work / "game.txt", x.Display);
    std::string window;
    ASSERT_TRUE(WaitFor(std::chrono::seconds(30), [&] { return bool(std::istringstream(Shell(env + "xdotool search --name Quenrax")) >> window); }))
        << ReadText(work / "game.txt");
    auto requestClose = [&] {
      if (manager) return std::system((env + "wmctrl -c Quenrax").c_str()) == 0;
      return SendDeleteWindow(x.Display, std::stoul(window));
    };

    ASSERT_TRUE(requestClose());
    ASSERT_TRUE(WaitFor(std::chrono::seconds(20), [&] { return Count(ReadText(recording), " close\n") == 1; })) << ReadText(recording);
    // The game goes on after the first request: an event sent later is taken as well.
    Shell(env + "xdotool mousemove --window " + window + " 30 30");
    EXPECT_TRUE(WaitFor(std::chrono::seconds(20), [&] { return ReadText(recording).find(" close\n") < ReadText(recording).rfind(" mouse move "); }))
        << ReadText(recording);
    EXPECT_TRUE(Running(game));
    EXPECT_FALSE(fs::exists(work / "config" / "Config.cfg"));

    ASSERT_TRUE(requestClose());
    int status = -1;
    const bool ended = WaitFor(std::chrono::seconds(30), [&] { return ::waitpid(game, &status, WNOHANG) == game; });
    if (!ended) StopProcess(game, SIGKILL);
    EXPECT_TRUE(ended) << ReadText(work / "game.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(work / "game.txt");
    EXPECT_TRUE(fs::exists(work / "config" / "Config.cfg"));
    if (wm > 0) StopProcess(wm);

    // Replayed headless, the recording shows what the first request did: the exit dialog is
    // the last screen (the replay stops on the frame of the second request, before taking it).
    EXPECT_EQ(Count(ReadText(recording), " close\n"), 2);
    const fs::path dump = work / "dump.txt";
    const std::string replay = kBinary.string() + " --headless --replay " + recording.string() + " --dump-state " +
                               dump.string() + " --dump-every 1 --game-dir " + QUENRAX_BINARY_DIR + " --config-dir " +
                               (work / "config").string() + " 2>" + (work / "replay.txt").string();
    EXPECT_EQ(std::system(replay.c_str()), 0) << ReadText(work / "replay.txt");
    const std::string states = ReadText(dump);
    const auto last = states.rfind("screen_state_name=");
    ASSERT_NE(last, std::string::npos) << ReadText(work / "replay.txt");
    EXPECT_EQ(states.compare(last, 30, "screen_state_name=exit_dialog\n"), 0) << states.substr(last, 40);
    fs::remove_all(work);
  }
}
