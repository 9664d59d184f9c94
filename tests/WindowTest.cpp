// The real game's window and screen mode: what reaches Config.cfg, and full screen on an X
// server without a window manager (the picture letterboxed, the pointer mapped through it).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/Config.h"
#include "TestFiles.h"
#include "XScreen.h"

namespace fs = std::filesystem;
using namespace quenrax;
using namespace quenrax::test;

namespace {

std::string FirstLine(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line);
  return line;
}

fs::path WorkFolder(const std::string& name) { return FreshWorkFolder("window-" + name); }

void WriteConfig(const fs::path& folder, bool fullScreen) {
  TConfigData data;
  data.FullScreen = fullScreen;
  std::string error;
  ASSERT_TRUE(SaveConfig(folder / ConfigFileName, data, error)) << error;
}

struct TModeCase {
  const char* Name;
  bool Stored;        // FullScreen in Config.cfg before the run
  const char* Input;  // what the player does in the run
  bool Expected;      // FullScreen in Config.cfg after it
};

// Main menu, then Options; every run ends on a save point.
const char* kToOptions =
    "wait state main_menu timeout 400\n"
    "+60 mouse move 580 270\n+1 mouse down left 580 270\n+1 mouse up left 580 270\n"
    "wait state options timeout 5\n";

}  // namespace

// --windowed (and headless, which forces it) is this run's business; the player's own
// choices, in Options or by the full-screen key, are saved.
TEST(WindowSettings, CommandLineModeIsNotSavedButThePlayersChoiceIs) {
  const std::string toggleAndApply = std::string(kToOptions) +
                                     "+30 mouse move 460 250\n+1 mouse down left 460 250\n+1 mouse up left 460 250\n"
                                     "+20 mouse move 194 533\n+1 mouse down left 194 533\n+1 mouse up left 194 533\n"
                                     "wait state main_menu timeout 5\n";
  const std::string cancel = std::string(kToOptions) +
                             "+30 mouse move 445 533\n+1 mouse down left 445 533\n+1 mouse up left 445 533\n"
                             "wait state main_menu timeout 5\n";
  const std::string f11 = cancel + "+5 key press 122\n";
  const std::string altEnter = cancel + "+5 key down 18\n+1 key press 13\n+1 key up 18\n";
  const std::vector<TModeCase> cases = {
      {"cancel keeps full screen", true, cancel.c_str(), true},
      {"cancel keeps windowed", false, cancel.c_str(), false},
      {"options apply saves the change", false, toggleAndApply.c_str(), true},
      {"F11 saves the change", false, f11.c_str(), true},
      {"Alt+Enter saves the change", false, altEnter.c_str(), true},
  };
  for (const TModeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path work = WorkFolder("settings");
    WriteConfig(work / "config", c.Stored);
    const std::string before = FirstLine(work / "config" / ConfigFileName);
    std::ofstream(work / "input.txt") << c.Input;
    std::ostringstream command;
    command << kBinary << " --headless --windowed --frames 700 --seed 1 --input " << (work / "input.txt")
            << " --game-dir " << fs::path(QUENRAX_BINARY_DIR) << " --config-dir " << (work / "config") << " 2>"
            << (work / "stderr.txt");
    ASSERT_EQ(std::system(command.str().c_str()), 0) << ReadText(work / "stderr.txt");
    const TConfigData after = LoadConfig(work / "config" / ConfigFileName, TConfigData{});
    EXPECT_EQ(after.FullScreen, c.Expected);
    if (c.Stored == c.Expected) {
      EXPECT_EQ(FirstLine(work / "config" / ConfigFileName), before);
    }
    fs::remove_all(work);
  }
}

// ---- Under a bare X server ---------------------------------------------------------------

// Full screen on a 1280x800 X server with no window manager: the window covers the screen,
// the 800x600 menu is shown whole in a 1067x800 box with bars left and right, and clicks at
// the screen positions of Options, the screen-mode switch and Apply reach those buttons.
TEST(WindowOnBareX, FullScreenLetterboxesTheMenuAndMapsThePointer) {
  if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("xwininfo")) GTEST_SKIP() << "needs Xvfb, xdotool, xwininfo";
  const fs::path work = WorkFolder("bare-x");
  WriteConfig(work / "config", true);
  const std::string displayFile = (work / "display").string();
  const pid_t server = Spawn({"sh", "-c",
                              "exec Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x800x24 -fbdir " +
                                  work.string() + " 3>" + displayFile},
                             work / "xvfb.txt");
  std::string number;
  WaitFor(std::chrono::seconds(10), [&] { return bool(std::istringstream(ReadText(displayFile)) >> number); });
  if (number.empty()) {
    StopProcess(server);
    GTEST_SKIP() << "Xvfb did not start: " << ReadText(work / "xvfb.txt");
  }
  const std::string display = ":" + number;
  const pid_t game = Spawn({kBinary.string(), "--no-audio", "--seed", "1", "--game-dir", QUENRAX_BINARY_DIR,
                            "--config-dir", (work / "config").string()},
                           work / "game.txt", display);
  // Both end however the test does; the game first, so that it saves its settings.
  struct TStopBoth {
    pid_t Game, Server;
    void Now() {
      StopProcess(Game);
      StopProcess(Server);
      Game = Server = -1;
    }
    ~TStopBoth() { Now(); }
  } stop{game, server};
  const std::string env = "DISPLAY=" + display + " ";
  // Picture (x, y) is screen (106 + x * 1067 / 800, y * 4 / 3).
  auto screenX = [](int x) { return 106 + x * 1067 / 800; };
  auto screenY = [](int y) { return y * 4 / 3; };
  // A button has come to rest under (x, y) when the white of its label fills `share` of the
  // 80x16 box there (the labels' own share, less a margin, read off this screen).
  auto labelAt = [&](int x, int y, double share) {
    return WaitFor(std::chrono::seconds(30), [&] {
      TScreen now;
      return ReadXwd(work / "Xvfb_screen0", now) && now.Width == 1280 &&
             White(now, screenX(x - 40), screenY(y - 8), screenX(x + 40), screenY(y + 8)) >= share;
    });
  };
  // The menus take a pointer move only 10 ms after the last one they took, and a press goes to
  // what the pointer was last taken over; a slow frame can drop a move that came close behind
  // the last. So a click moves the pointer, waits until the button's look changes under it
  // (moving again, a pixel aside, when the move was dropped), and only then presses.
  auto box = [&](int x, int y) {
    TScreen now;
    ReadXwd(work / "Xvfb_screen0", now);
    std::vector<std::uint32_t> pixels;
    if (now.Width != 1280) return pixels;
    for (int py = screenY(y - 8); py < screenY(y + 8); ++py)
      for (int px = screenX(x - 40); px < screenX(x + 40); ++px) pixels.push_back(now.At(px, py));
    return pixels;
  };
  auto click = [&](int x, int y) {
    const std::vector<std::uint32_t> before = box(x, y);
    bool under = false;
    for (int nudge = 0; nudge < 4 && !under; ++nudge) {
      Shell(env + "xdotool mousemove " + std::to_string(screenX(x) + nudge) + " " + std::to_string(screenY(y)));
      under = WaitFor(std::chrono::seconds(3), [&] {
        const std::vector<std::uint32_t> now = box(x, y);
        return !now.empty() && now != before;
      });
    }
    Shell(env + "xdotool click 1");
    return under;
  };
  ASSERT_TRUE(labelAt(580, 270, 0.17)) << "the main menu's Options never came to rest";
  TScreen screen;
  const std::string geometry = Shell(env + "xwininfo -id $(" + env + "xdotool search --name Quenrax | head -1)");
  EXPECT_NE(geometry.find("Width: 1280"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Height: 800"), std::string::npos) << geometry;
  ASSERT_TRUE(ReadXwd(work / "Xvfb_screen0", screen));
  ASSERT_EQ(screen.Width, 1280);
  // Bars of 106 pixels either side; the picture fills the box from top to bottom.
  EXPECT_EQ(Lit(screen, 0, 0, 100, 800), 0.0);
  EXPECT_EQ(Lit(screen, 1180, 0, 1280, 800), 0.0);
  EXPECT_GT(Lit(screen, 110, 0, 1170, 40), 0.5);
  EXPECT_GT(Lit(screen, 110, 760, 1170, 800), 0.5);

  EXPECT_TRUE(click(580, 270)) << "Options never showed the pointer over it";
  ASSERT_TRUE(labelAt(460, 250, 0.07) && labelAt(194, 533, 0.12)) << "Options did not open";
  EXPECT_TRUE(click(460, 250)) << "the screen-mode switch never showed the pointer over it";
  EXPECT_TRUE(click(194, 533)) << "Apply never showed the pointer over it";
  std::string windowed;
  WaitFor(std::chrono::seconds(10), [&] {
    windowed = Shell(env + "xwininfo -id $(" + env + "xdotool search --name Quenrax | head -1)");
    return windowed.find("Width: 800") != std::string::npos;
  });
  stop.Now();
  EXPECT_NE(windowed.find("Width: 800"), std::string::npos) << windowed;
  EXPECT_FALSE(LoadConfig(work / "config" / ConfigFileName, TConfigData{}).FullScreen) << ReadText(work / "game.txt");
  fs::remove_all(work);
}
