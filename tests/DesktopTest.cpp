// The game on a desktop: the generated icons, the icon its window shows, and the message and
// status it stops with when started in a window where there is no display.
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

#include "engine/OrlixPicture.h"
#include "TestFiles.h"
#include "XScreen.h"

namespace fs = std::filesystem;
using namespace quenrax::test;

namespace {

const fs::path kBuild = QUENRAX_BINARY_DIR;

bool LoadPng(const fs::path& path, orlix::TPixelImage& image) {
  const std::string bytes = ReadText(path);
  std::string error;
  return orlix::DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error);
}

std::uint32_t Alpha(const orlix::TPixelImage& image, int x, int y) {
  return image.Pixels[std::size_t(y) * image.Width + x] >> 24;
}

fs::path WorkFolder(const std::string& name) { return FreshWorkFolder("desktop-" + name); }

// Whether the window has drawn anything but black yet.
bool ShowsAPicture(const std::string& window, const fs::path& work) {
  const fs::path dump = work / "window.xwd";
  // Tests share the display, and xwd reads what is on screen: another game's window may cover this one.
  Shell("xdotool windowraise " + window + " 2>/dev/null");
  Shell("xwd -silent -id " + window + " -out " + dump.string() + " 2>/dev/null");
  TScreen screen;
  return ReadXwd(dump, screen) && Lit(screen, 0, 0, screen.Width, screen.Height) > 0.0;
}

// The game in a window, its standard error in log.
pid_t StartGame(const fs::path& gameFolder, const fs::path& work) {
  return Spawn({kBinary.string(), "--no-audio", "--no-gamepad", "--seed", "1", "--game-dir", gameFolder.string(),
                "--config-dir", (work / "config").string()},
               work / "game.txt");
}

// The numbers of the window's _NET_WM_ICON (width, height, then ARGB pixels); empty when unset.
std::vector<std::uint32_t> WindowIcon(const std::string& window) {
  const std::string text = Shell("xprop -len 1048576 -id " + window + " -notype -f _NET_WM_ICON 32c '=$0+\\n' _NET_WM_ICON");
  std::vector<std::uint32_t> numbers;
  const auto equals = text.find('=');
  if (equals == std::string::npos) return numbers;
  std::istringstream in(text.substr(equals + 1));
  std::string item;
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(item.c_str(), &end, 10);
    if (end == item.c_str()) return {};  // "not found" and the like
    numbers.push_back(std::uint32_t(value));
  }
  return numbers;
}

}  // namespace

// Every PNG has its size, a disc on a clear background; the SVG stays vector all through
// (Cairo falls back to embedded pixels for what SVG cannot say).
TEST(GameIcon, GeneratedAtEachSizeAndAsVectors) {
  for (int size : {48, 128, 256}) {
    SCOPED_TRACE(size);
    orlix::TPixelImage icon;
    ASSERT_TRUE(LoadPng(kBuild / "icons" / ("quenrax-" + std::to_string(size) + ".png"), icon));
    ASSERT_EQ(icon.Width, size);
    ASSERT_EQ(icon.Height, size);
    for (int corner : {0, size - 1}) {
      EXPECT_EQ(Alpha(icon, corner, 0), 0u);
      EXPECT_EQ(Alpha(icon, corner, size - 1), 0u);
    }
    EXPECT_EQ(Alpha(icon, size / 2, size / 2), 255u);
    EXPECT_EQ(Alpha(icon, size / 2, size / 10), 255u);  // the disc reaches near the edge
  }
  const std::string svg = ReadText(kBuild / "icons" / "quenrax.svg");
  EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
  EXPECT_NE(svg.find("<radialGradient"), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

// On the X server the tests run under: the window carries the 256-pixel icon, pixel for pixel;
// a game folder without icons still opens its window, without one.
TEST(GameIcon, WindowShowsTheGameFoldersIcon) {
  if (!std::getenv("DISPLAY") || !OnPath("xprop") || !OnPath("xdotool") || !OnPath("xwd"))
    GTEST_SKIP() << "needs DISPLAY, xprop, xdotool, xwd";
  orlix::TPixelImage expected;
  ASSERT_TRUE(LoadPng(kBuild / "icons" / "quenrax-256.png", expected));
  struct TCase {
    const char* Name;
    bool Icons;
  };
  for (const TCase c : {TCase{"with icons", true}, TCase{"without icons", false}}) {
    SCOPED_TRACE(c.Name);
    const fs::path work = WorkFolder(c.Icons ? "icon" : "no-icon");
    const fs::path game = work / "game";
    fs::create_directories(game);
    for (const char* folder : {"Data", "Sounds"}) fs::create_directory_symlink(kBuild / folder, game / folder);
    if (c.Icons) fs::create_directory_symlink(kBuild / "icons", game / "icons");

    const pid_t pid = StartGame(game, work);
    std::string window;
    std::vector<std::uint32_t> icon;
    // The icon is set before the first frame: once the logo shows, an icon that is not there
    // never comes.
    WaitFor(std::chrono::seconds(20), [&] {
      if (window.empty()) std::istringstream(Shell("xdotool search --pid " + std::to_string(pid))) >> window;
      if (window.empty()) return false;
      icon = WindowIcon(window);
      return c.Icons ? !icon.empty() : ShowsAPicture(window, work);
    });
    const bool running = ::waitpid(pid, nullptr, WNOHANG) == 0;
    StopProcess(pid);
    ASSERT_FALSE(window.empty()) << ReadText(work / "game.txt");
    EXPECT_TRUE(running) << ReadText(work / "game.txt");
    if (c.Icons) {
      ASSERT_EQ(icon.size(), 2 + expected.Pixels.size());
      EXPECT_EQ(icon[0], 256u);
      EXPECT_EQ(icon[1], 256u);
      EXPECT_TRUE(std::equal(expected.Pixels.begin(), expected.Pixels.end(), icon.begin() + 2));
    } else {
      EXPECT_TRUE(icon.empty());
    }
    fs::remove_all(work);
  }
}

// Without a display SDL would settle on a driver that shows nothing and the game would run
// unseen until killed; it must stop at once and say why. An explicit SDL_VIDEODRIVER is obeyed.
TEST(NoDisplay, WindowedGameSaysSoAndExits) {
  struct TCase {
    const char* Name;
    const char* Env;  // for env(1)
    int Status;       // after at most 20 seconds; 124 when still running
    const char* Says;
  };
  const TCase cases[] = {
      {"no DISPLAY nor WAYLAND_DISPLAY", "-u DISPLAY -u WAYLAND_DISPLAY", 1, "no display: set DISPLAY"},
      {"empty DISPLAY", "-u WAYLAND_DISPLAY DISPLAY=", 1, "no display: set DISPLAY"},
      {"DISPLAY without a server", "-u WAYLAND_DISPLAY DISPLAY=:64999", 1, "no display: set DISPLAY"},
      {"offscreen asked for", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen", 124, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path work = WorkFolder("no-display");
    const int timeout = c.Status == 124 ? 3 : 20;
    std::ostringstream command;
    command << "env " << c.Env << " SDL_AUDIODRIVER=dummy timeout " << timeout << " " << kBinary
            << " --no-audio --no-gamepad --game-dir " << kBuild << " --config-dir " << (work / "config") << " 2>"
            << (work / "stderr.txt");
    const int status = std::system(command.str().c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.Status) << ReadText(work / "stderr.txt");
    EXPECT_NE(ReadText(work / "stderr.txt").find(c.Says), std::string::npos) << ReadText(work / "stderr.txt");
    fs::remove_all(work);
  }
}

namespace {

// A paragraph tagged in bold (.TP, then .B, .BI or .BR) whose first word is word: an option's entry.
bool HasTaggedLine(const std::string& page, const std::string& word) {
  for (const char* macro : {".B ", ".BI ", ".BR "}) {
    const std::string start = "\n.TP\n" + std::string(macro) + word;
    for (auto at = page.find(start); at != std::string::npos; at = page.find(start, at + 1)) {
      const char next = at + start.size() < page.size() ? page[at + start.size()] : '\n';
      if (next == ' ' || next == '\n') return true;
    }
  }
  return false;
}

}  // namespace

// The manual pages keep up with the programs: every option --help lists has its entry.
TEST(ManPage, DescribesEveryOptionOfHelp) {
  const struct {
    fs::path Program;
    const char* Page;
  } kPages[] = {{kBinary, "quenrax.6"}, {kBuild / "quenrax-scores", "quenrax-scores.8"}};
  for (const auto& manual : kPages) {
    const std::string page = ReadText(fs::path(QUENRAX_SOURCE_DIR) / "dist" / manual.Page);
    const std::string help = Shell(manual.Program.string() + " --help");
    std::istringstream lines(help);
    std::string line;
    int options = 0;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string option;
      if (!(words >> option) || option.rfind("--", 0) != 0) continue;
      std::string roff;  // as the page writes it: every hyphen escaped
      for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_TRUE(HasTaggedLine(page, roff)) << option << " has no entry in dist/" << manual.Page;
      ++options;
    }
    EXPECT_GT(options, 10) << help;
  }
}
