// A game folder without data stops the real game with one message that says what to do.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestFiles.h"

namespace fs = std::filesystem;
using namespace quenrax::test;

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
  // Once it has said so and still runs, SIGTERM ends the game normally. The renderer is named,
  // so that the note on a software GL's choice of renderer does not join the sound's line.
  const pid_t game = Spawn({"sh", "-c",
                            "SDL_AUDIODRIVER=alsa exec " + kBinary.string() +
                                " --windowed --renderer software --no-gamepad --game-dir " +
                                std::string(QUENRAX_BINARY_DIR) + " --config-dir " + work.string()},
                           work / "stderr.txt");
  const bool said = WaitFor(std::chrono::seconds(30),
                            [&work] { return ReadText(work / "stderr.txt").find("playing silent\n") != std::string::npos; });
  const bool running = ::waitpid(game, nullptr, WNOHANG) == 0;
  ::kill(game, SIGTERM);
  const int code = WaitExit(game, std::chrono::seconds(30));
  const std::string text = ReadText(work / "stderr.txt");
  fs::remove_all(work);
  EXPECT_TRUE(said) << text;
  EXPECT_TRUE(running) << text;
  EXPECT_EQ(code, 0) << text;
  EXPECT_EQ(text, "no audio device: playing silent\n");
}
