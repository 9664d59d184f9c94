// A headless game for tests: the real form with the null device, the virtual clock, the
// generated content of the build folder and a throw-away config folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/OrlixApplication.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixSprite.h"
#include "game/app/Random.h"
#include "game/app/Unit_space.h"
#include "platform/Platform.h"

namespace quenrax::test {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxHeadless(true);
    ResetUnitVariables();
    RandSeed = 12345;
    ConfigDir = std::filesystem::temp_directory_path() /
                ("quenrax-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(ConfigDir);
    std::filesystem::create_directories(ConfigDir);
    TStartOptions options;
    options.GameFolder = QUENRAX_BINARY_DIR;
    options.ConfigFolder = ConfigDir;
    options.Headless = true;
    options.AudioOff = true;
    options.ForceWindowed = true;
    orlix::TApplication& app = orlix::Application();
    app = orlix::TApplication{};
    app.Window = &Window;
    app.Clock = &Clock;
    Form = std::make_unique<TForm1>(options, Window, Clock);
    Form->FormCreate();
  }

  void TearDown() override {
    Form.reset();
    orlix::Application() = orlix::TApplication{};
    std::filesystem::remove_all(ConfigDir);
  }

  // Switches to the game images, as a new game does.
  void LoadGameImages() { Form->LoadingScreen("Data\\data1.rlx"); }

  orlix::TOrlixSprite* Engine() { return Form->OrlixSprite1.get(); }

  // Runs n frames of whichever timer is enabled.
  void RunFrames(int n) {
    orlix::TApplication& app = orlix::Application();
    for (int i = 0; i < n; ++i) {
      const auto before = Form->FrameCounter;
      app.ProcessMessages();
      while (Form->FrameCounter == before && app.OnIdle) app.Idle();
    }
  }

  int CountNamed(const std::string& name) {
    int n = 0;
    for (std::int32_t i = 0; i < Engine()->Count(); ++i) n += Engine()->Items(i)->Name == name;
    return n;
  }

  platform::THeadlessWindow Window;
  platform::TVirtualClock Clock;
  std::filesystem::path ConfigDir;
  std::unique_ptr<TForm1> Form;
};

}  // namespace quenrax::test
