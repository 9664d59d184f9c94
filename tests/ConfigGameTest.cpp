// The real game with a damaged Config.cfg and with a settings folder it cannot save into: what
// the player keeps, sees and is told.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/OrlixPicture.h"
#include "game/app/Config.h"
#include "TestFiles.h"

namespace fs = std::filesystem;
using namespace quenrax;
using namespace quenrax::test;

namespace {

const fs::path kFixtures = fs::path(QUENRAX_SOURCE_DIR) / "tests" / "config";
// Opens Options and leaves it with Cancel, which saves, ending in the main menu at frame 800.
const fs::path kSavingScript = kScripts / "options_cancel_keeps_old_values.txt";
constexpr int kMenuFrame = 790;

// Runs the game headless on kSavingScript with its settings in work/config, bounded in time so
// a read that blocks fails the test instead of hanging it; the exit code.
int RunSavingScript(const fs::path& work, const std::string& screenshot = "") {
  std::ostringstream command;
  command << "timeout 300 " << kBinary << " --headless --frames 800 --seed 1 --input " << kSavingScript
          << " --game-dir " << fs::path(QUENRAX_BINARY_DIR) << " --config-dir " << (work / "config");
  if (!screenshot.empty()) command << " --screenshot " << kMenuFrame << ":" << (work / screenshot);
  command << " >/dev/null 2>" << (work / "stderr.txt");
  const int status = std::system(command.str().c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path FreshWork(const std::string& name) { return FreshWorkFolder("config-game-" + name); }

int CountLines(const std::string& text, const std::string& part) {
  int count = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) count += line.find(part) != std::string::npos;
  return count;
}

orlix::TPixelImage ReadPng(const fs::path& path) {
  const std::string bytes = ReadText(path);
  orlix::TPixelImage image;
  std::string error;
  EXPECT_TRUE(orlix::DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error))
      << path << ": " << error;
  return image;
}

// Whether rows [top, bottom) of two pictures of one size differ anywhere.
bool RowsDiffer(const orlix::TPixelImage& a, const orlix::TPixelImage& b, int top, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < a.Width; ++x)
      if (a.Pixels[y * a.Width + x] != b.Pixels[y * b.Width + x]) return true;
  return false;
}

}  // namespace

// The damaged file is kept as Config.cfg.bad, one line says so, and the next save keeps the
// rows that could be read instead of writing the default table over them.
TEST(ConfigGame, ADamagedFileIsKeptAsBadAndItsReadableRowsAreSaved) {
  struct Case { const char* name; std::function<void(const fs::path&)> make; int rows; };
  const Case cases[] = {
      {"line-break", [](const fs::path& f) { fs::copy_file(kFixtures / "newline-in-name.cfg", f); }, 3},
      {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, 0},
      {"dev-zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, 0},
  };
  const TConfigData fixture = LoadConfig(kFixtures / "table.cfg", TConfigData{});
  for (const Case& c : cases) {
    const fs::path work = FreshWork(c.name);
    const fs::path file = work / "config" / ConfigFileName;
    c.make(file);
    const std::string before = fs::is_regular_file(fs::symlink_status(file)) ? ReadText(file) : "";
    ASSERT_EQ(RunSavingScript(work), 0) << c.name << "\n" << ReadText(work / "stderr.txt");

    const std::string said = ReadText(work / "stderr.txt");
    const fs::path bad = work / "config" / "Config.cfg.bad";
    EXPECT_EQ(CountLines(said, "Config.cfg"), 1) << c.name << "\n" << said;
    EXPECT_NE(said.find(bad.string()), std::string::npos) << c.name << "\n" << said;
    EXPECT_TRUE(fs::exists(fs::symlink_status(bad))) << c.name;
    if (!before.empty()) {
      EXPECT_EQ(ReadText(bad), before) << c.name;
    }

    const TConfigData saved = LoadConfig(file, TConfigData{});
    for (int k = 0; k < 10; ++k)
      EXPECT_EQ(saved.HiScores[k], k < c.rows ? fixture.HiScores[k] : DefaultHiScores()[k]) << c.name << " row " << k + 1;
    fs::remove_all(work);
  }
}

// A save that fails is shown at the foot of the menu the player is in, naming the folder, and
// said again at exit.
TEST(ConfigGame, AFailedSaveIsShownInTheMenuAndSaidAgainAtExit) {
  const fs::path good = FreshWork("saves");
  ASSERT_EQ(RunSavingScript(good, "menu.png"), 0) << ReadText(good / "stderr.txt");
  EXPECT_EQ(ReadText(good / "stderr.txt").find("Config.cfg"), std::string::npos) << ReadText(good / "stderr.txt");

  // A folder in the way of the temporary file fails every save, also for root.
  const fs::path failing = FreshWork("fails");
  fs::create_directories(failing / "config" / "Config.cfg.tmp" / "in-the-way");
  ASSERT_EQ(RunSavingScript(failing, "menu.png"), 0) << ReadText(failing / "stderr.txt");
  const std::string said = ReadText(failing / "stderr.txt");
  EXPECT_EQ(CountLines(said, "could not save Config.cfg"), 1) << said;
  EXPECT_EQ(CountLines(said, "NOT saved"), 1) << said;
  EXPECT_LT(said.find("could not save"), said.find("NOT saved")) << said;
  EXPECT_FALSE(fs::exists(failing / "config" / ConfigFileName));

  const orlix::TPixelImage saved = ReadPng(good / "menu.png");
  const orlix::TPixelImage failed = ReadPng(failing / "menu.png");
  ASSERT_EQ(saved.Width, 800);
  ASSERT_EQ(saved.Height, 600);
  ASSERT_EQ(failed.Width, saved.Width);
  ASSERT_EQ(failed.Height, saved.Height);
  // The notice's two lines in the running text's face take the rows from about 537 down.
  EXPECT_FALSE(RowsDiffer(saved, failed, 0, 520)) << "the menu itself must not change";
  EXPECT_TRUE(RowsDiffer(saved, failed, 550, 600)) << "no notice at the foot of the menu";
  fs::remove_all(good);
  fs::remove_all(failing);
}
