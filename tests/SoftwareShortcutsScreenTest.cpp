// The software device's shortcuts against its general way on the game's own screens: the
// main menu, play and the quit dialog over it, frame for frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<char> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TShot {
  const char* Name;
  int Frame;
};

// Screenshots of one headless run of the quit-dialog script; shortcuts "0" turns them off.
void TakeShots(const fs::path& work, const char* shortcuts, const std::vector<TShot>& shots) {
  fs::create_directories(work / "config");
  std::ostringstream command;
  command << "QUENRAX_SOFTWARE_SHORTCUTS=" << shortcuts << " " << (fs::path(QUENRAX_BINARY_DIR) / "quenrax")
          << " --headless --frames 1300 --seed 7 --input "
          << (fs::path(QUENRAX_SOURCE_DIR) / "tests" / "e2e" / "quit_dialog_yes_returns_to_menu.txt") << " --game-dir "
          << fs::path(QUENRAX_BINARY_DIR) << " --config-dir " << (work / "config");
  for (const TShot& shot : shots) command << " --screenshot " << shot.Frame << ":" << (work / shot.Name);
  command << " >/dev/null 2>" << (work / "stderr.txt");
  ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str();
}

}  // namespace

TEST(SoftwareShortcutsScreen, GameScreensComeOutByteForByteAsTheGeneralWayDrawsThem) {
  // Frames of quit_dialog_yes_returns_to_menu.txt: the menu, play, the quit dialog over play.
  const std::vector<TShot> shots = {{"menu.png", 450}, {"play.png", 1255}, {"dialog.png", 1290}};
  const fs::path work = fs::temp_directory_path() / ("quenrax-shortcuts-" + std::to_string(::getpid()));
  fs::remove_all(work);
  TakeShots(work / "general", "0", shots);
  TakeShots(work / "shortcuts", "1", shots);
  for (const TShot& shot : shots) {
    const std::vector<char> general = ReadBytes(work / "general" / shot.Name);
    ASSERT_GT(general.size(), 10000u) << shot.Name;
    EXPECT_TRUE(general == ReadBytes(work / "shortcuts" / shot.Name)) << shot.Name << " differs";
  }
  fs::remove_all(work);
}
