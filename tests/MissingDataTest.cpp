// A game folder without data stops the real game with one message that says what to do.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

TEST(MissingData, EmptyGameFolderExitsOneNamingTheFolderAndHowToGenerateIt) {
  const fs::path work = fs::temp_directory_path() / ("quenrax-nodata-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "game");
  fs::create_directories(work / "config");
  const std::string command = (fs::path(QUENRAX_BINARY_DIR) / "quenrax").string() + " --headless --frames 50" +
                              " --game-dir " + (work / "game").string() + " --config-dir " +
                              (work / "config").string() + " 2>" + (work / "stderr.txt").string();
  const int status = std::system(command.c_str());
  std::ifstream in(work / "stderr.txt");
  std::stringstream text;
  text << in.rdbuf();
  const std::string message = text.str();
  fs::remove_all(work);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(message.find("Data/data.rlx"), std::string::npos) << message;
  EXPECT_NE(message.find((work / "game").string()), std::string::npos) << message;
  EXPECT_NE(message.find("scripts/play"), std::string::npos) << message;
  EXPECT_EQ(message.find("DirectX"), std::string::npos) << message;
  EXPECT_EQ(message.find(".dll"), std::string::npos) << message;
}
