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
#include <thread>
#include <vector>

#include "game/app/Config.h"
#include "TestFiles.h"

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

namespace {

// The screen of an Xvfb started with -fbdir: an XWD file that is the frame buffer itself.
struct TScreen {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;  // 0xRRGGBB
  std::uint32_t At(int x, int y) const { return Pixels[std::size_t(y) * Width + x] & 0xFFFFFF; }
};

bool ReadXwd(const fs::path& file, TScreen& screen) {
  const std::string data = ReadText(file);
  auto field = [&data](int index) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + index * 4;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
  };
  if (data.size() < 100) return false;
  const std::uint32_t headerSize = field(0), bitsPerPixel = field(11), bytesPerLine = field(12), colors = field(19);
  screen.Width = int(field(4));
  screen.Height = int(field(5));
  const std::size_t offset = headerSize + std::size_t(colors) * 12;
  if (bitsPerPixel != 32 || data.size() < offset + std::size_t(bytesPerLine) * screen.Height) return false;
  screen.Pixels.resize(std::size_t(screen.Width) * screen.Height);
  for (int y = 0; y < screen.Height; ++y)
    for (int x = 0; x < screen.Width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + offset + std::size_t(y) * bytesPerLine + x * 4;
      screen.Pixels[std::size_t(y) * screen.Width + x] = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
  return true;
}

// Share of non-black pixels in a rectangle.
double Lit(const TScreen& screen, int x0, int y0, int x1, int y1) {
  long lit = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) lit += screen.At(x, y) != 0;
  return all ? double(lit) / double(all) : 0.0;
}

}  // namespace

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
  for (int i = 0; i < 100 && number.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::istringstream(ReadText(displayFile)) >> number;
  }
  if (number.empty()) {
    StopProcess(server);
    GTEST_SKIP() << "Xvfb did not start: " << ReadText(work / "xvfb.txt");
  }
  const std::string display = ":" + number;
  const pid_t game = Spawn({kBinary.string(), "--no-audio", "--seed", "1", "--game-dir", QUENRAX_BINARY_DIR,
                            "--config-dir", (work / "config").string()},
                           work / "game.txt", display);
  const std::string env = "DISPLAY=" + display + " ";
  // The logo shows on black; the menu's backdrop reaches the bottom rows. Then its buttons slide in.
  TScreen screen;
  for (int i = 0; i < 300; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ReadXwd(work / "Xvfb_screen0", screen) && screen.Width == 1280 && Lit(screen, 110, 760, 1170, 800) > 0.5)
      break;
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));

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

  // Picture (x, y) is screen (106 + x * 1067 / 800, y * 4 / 3).
  auto click = [&env](int x, int y) {
    const int sx = 106 + x * 1067 / 800, sy = y * 4 / 3;
    Shell(env + "xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shell(env + "xdotool click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  };
  click(580, 270);  // Options
  click(460, 250);  // screen mode: windowed
  click(194, 533);  // Apply
  std::string windowed;
  for (int i = 0; i < 50 && windowed.find("Width: 800") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    windowed = Shell(env + "xwininfo -id $(" + env + "xdotool search --name Quenrax | head -1)");
  }
  StopProcess(game);
  StopProcess(server);
  EXPECT_NE(windowed.find("Width: 800"), std::string::npos) << windowed;
  EXPECT_FALSE(LoadConfig(work / "config" / ConfigFileName, TConfigData{}).FullScreen) << ReadText(work / "game.txt");
  fs::remove_all(work);
}
