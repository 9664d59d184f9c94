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

// Without a sound card the game says so in one line and plays on, with none of the sound
// system's own diagnostics around it.
TEST(MissingData, NoSoundCardIsOneLineAndTheGamePlaysOn) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  std::ifstream cards("/proc/asound/cards");
  std::string firstLine;
  if (cards && std::getline(cards, firstLine) && firstLine.find("no soundcards") == std::string::npos)
    GTEST_SKIP() << "this machine has a sound card";
  const fs::path work = fs::temp_directory_path() / ("quenrax-nocard-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  // Stopped by SIGTERM after some seconds of the menu (room for a slow start on a loaded machine), which ends the game normally.
  const std::string command = "SDL_AUDIODRIVER=alsa timeout --preserve-status -s TERM 8 " +
                              (fs::path(QUENRAX_BINARY_DIR) / "quenrax").string() +
                              " --windowed --no-gamepad --game-dir " + std::string(QUENRAX_BINARY_DIR) +
                              " --config-dir " + work.string() + " 2>" + (work / "stderr.txt").string();
  const int status = std::system(command.c_str());
  std::ifstream in(work / "stderr.txt");
  std::stringstream text;
  text << in.rdbuf();
  fs::remove_all(work);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << ", stderr:\n" << text.str();
  EXPECT_EQ(WEXITSTATUS(status), 0) << text.str();
  EXPECT_EQ(text.str(), "no audio device: playing silent\n");
}
