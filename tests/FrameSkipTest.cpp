// The real game on a clock that runs late: frames that owe their time run with their drawing
// left out, and the game goes exactly as it does when every frame is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/FpsCounter.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixTimer.h"
#include "game/app/Driver.h"
#include "platform/VirtualKeys.h"

using namespace quenrax;

namespace {

class FrameSkip : public quenrax::test::GameFixture {
 protected:
  struct TRun {
    std::vector<std::string> Dumps;  // every 100 frames
    std::int64_t Presented = 0;
    int LongestSkipRun = 0;
  };

  // Stage 2 from the start, fire held, 2400 frames. A late run loses `lateMs` before every
  // frame, as if drawing took that long; its timers skip up to four frames in a row.
  TRun Play(double lateMs) {
    orlix::TFpsCounter presented(Clock);
    Form->OrlixScreen1->FpsCounter = &presented;
    if (lateMs > 0) {
      Form->OrlixTimer1->SetFrameSkip(4);
      Form->GameTimer->SetFrameSkip(4);
    }
    RandSeed = 4242;
    Form->FormShow();
    Form->StartAtStage(2);
    EXPECT_EQ(Stage, 2) << "--stage starts the game at the stage asked for";
    EXPECT_EQ(ScreenState, ssStageIntro);
    TRun run;
    int skipRun = 0;
    for (int frame = 1; frame <= 2400; ++frame) {
      if (Lives < 3) Lives = 3;
      KeyHeld[platform::VK_SPACE] = ScreenState == ssPlay;
      Clock.Advance(std::int64_t(lateMs * platform::TVirtualClock::kFrequency / 1000));
      RunFrames(1);
      skipRun = Form->OrlixScreen1->DrawingSkipped() ? skipRun + 1 : 0;
      run.LongestSkipRun = std::max(run.LongestSkipRun, skipRun);
      if (frame % 100 == 0) run.Dumps.push_back(DumpState(*Form));
    }
    run.Presented = presented.Frames();
    Form->OrlixScreen1->FpsCounter = nullptr;
    return run;
  }

  // A fresh form and unit state, as a new process would have.
  void Restart() {
    Form.reset();
    ResetUnitVariables();
    orlix::Application() = orlix::TApplication{};
    orlix::Application().Window = &Window;
    orlix::Application().Clock = &Clock;
    Clock.Now = 0;
    TStartOptions options;
    options.GameFolder = QUENRAX_BINARY_DIR;
    options.ConfigFolder = ConfigDir;
    options.Headless = options.AudioOff = options.ForceWindowed = true;
    Form = std::make_unique<TForm1>(options, Window, Clock);
    Form->FormCreate();
  }
};

}  // namespace

TEST_F(FrameSkip, ALateRunSkipsDrawingAndPlaysTheSameGame) {
  const TRun onTime = Play(0);
  Restart();
  const TRun late = Play(12);
  EXPECT_GE(onTime.Presented, 2400) << "every frame on time is drawn";
  EXPECT_LT(late.Presented, onTime.Presented * 3 / 4) << "a late run draws fewer frames";
  EXPECT_GT(late.Presented, onTime.Presented / 6);
  EXPECT_EQ(late.LongestSkipRun, 4);
  ASSERT_EQ(onTime.Dumps.size(), late.Dumps.size());
  for (std::size_t i = 0; i < onTime.Dumps.size(); ++i)
    ASSERT_EQ(onTime.Dumps[i], late.Dumps[i]) << "at frame " << (i + 1) * 100;
}
