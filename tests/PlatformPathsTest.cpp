/*
 * Checks how game paths written with backslashes and any letter case are matched to real files,
 * and how the configuration folder is chosen and created. The fixture builds a small tree under
 * the temporary directory before a test and removes it afterwards, and returned paths are compared
 * with that tree. Some of its entries differ only in case, so they are separate files only on a
 * case-sensitive file system.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/Platform.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

class PlatformPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart; clearing the folder first drops what a run that
    // died early left behind.
    Root = fs::temp_directory_path() / ("quenrax-paths-" + std::to_string(getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root / "Data");
    fs::create_directories(Root / "Sounds");
    Touch(Root / "Data" / "data.rlx");
    Touch(Root / "Data" / "DATA1.rlx");
    Touch(Root / "Data" / "Data1.RLX");
    Touch(Root / "Sounds" / "Shot.wav");
    Touch(Root / "Sounds" / "shot.wav");
  }
  void TearDown() override { fs::remove_all(Root); }
  static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

  fs::path Root;
};

}  // namespace

TEST_F(PlatformPaths, ResolvesEachComponentIgnoringCase) {
  struct Case {
    const char* gamePath;
    const char* expected;  // relative to Root
  };
  // For data1.rlx both DATA1.rlx and Data1.RLX fit; 'A' (65) sorts before 'a' (97), so the former
  // is expected.
  const Case cases[] = {
      {"Data\\data.rlx", "Data/data.rlx"},
      {"data\\DATA.RLX", "Data/data.rlx"},
      {"DATA/data.rlx", "Data/data.rlx"},
      {"Sounds\\shot.wav", "Sounds/shot.wav"},   // the exact name wins over another case
      {"Sounds\\SHOT.wav", "Sounds/Shot.wav"},   // no exact name: first in byte order
      {"data\\data1.rlx", "Data/DATA1.rlx"},
      {"data\\missing.rlx", "Data/missing.rlx"}, // found folder kept, missing name as given
      {"nothing\\Here.txt", "nothing/Here.txt"},
      {"\\Data\\\\data.rlx", "Data/data.rlx"},   // stray separators do not leave the base
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveGamePath(Root, c.gamePath), Root / c.expected) << c.gamePath;
  }
}

TEST_F(PlatformPaths, ConfigFolderIsCreated) {
  const fs::path overridden = Root / "custom" / "settings";
  EXPECT_EQ(ConfigFolder(overridden), overridden);
  EXPECT_TRUE(fs::is_directory(overridden));

  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer; afterwards the pointer only tells set
  // from unset.
  const std::string savedValue = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", (Root / "xdg").c_str(), 1);
  const fs::path fromXdg = ConfigFolder({});
  // Restored before the checks, so even a failing one leaves the environment as it was.
  if (saved) setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(fromXdg, Root / "xdg" / "quenrax");
  EXPECT_TRUE(fs::is_directory(fromXdg));
}
