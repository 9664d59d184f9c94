// The real game at stage 10 with the fire key held: the sprite engine's passes over a busy
// recorded scene, and whole headless frames per second. Each repetition plays its own scene
// up to the busy field, so no repetition measures a field an earlier one has thinned out.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/OrlixApplication.h"
#include "engine/OrlixSprite.h"
#include "game/app/Random.h"
#include "game/app/Unit_space.h"
#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

namespace {

using namespace quenrax;

struct TStage10 {
  platform::THeadlessWindow Window;
  platform::TVirtualClock Clock;
  std::unique_ptr<TForm1> Form;

  TStage10() {
    platform::SetMessageBoxHeadless(true);
    ResetUnitVariables();
    RandSeed = 2024;
    TStartOptions options;
    options.GameFolder = QUENRAX_BINARY_DIR;
    options.ConfigFolder = std::filesystem::temp_directory_path() / "quenrax-bench";
    std::filesystem::create_directories(options.ConfigFolder);
    options.Headless = options.AudioOff = options.ForceWindowed = true;
    orlix::Application() = orlix::TApplication{};
    orlix::Application().Window = &Window;
    orlix::Application().Clock = &Clock;
    Form = std::make_unique<TForm1>(options, Window, Clock);
    Form->FormCreate();
    Form->GoTo(ssMainMenu);
    Form->NewGame();
    Stage = 10;
    Lives = 1000;  // the scene must stay busy, not end in game over
    while (ScreenState != ssPlay) Frame();
    KeyHeld[platform::VK_SPACE] = true;
    // Play on until the field is busy: formations, meteorites, a station and their shots.
    for (int i = 0; i < 20000 && (ScreenState != ssPlay || Form->OrlixSprite1->Count() < 70); ++i) Frame();
  }

  ~TStage10() {
    Form.reset();
    orlix::Application() = orlix::TApplication{};
  }

  void Frame() {
    orlix::TApplication& app = orlix::Application();
    const auto before = Form->FrameCounter;
    while (Form->FrameCounter == before) app.Idle();
    if (Lives < 10) Lives = 1000;
  }
};

void BM_Stage10SpritePasses(benchmark::State& state) {
  TStage10 scene;
  orlix::TOrlixSprite& engine = *scene.Form->OrlixSprite1;
  state.counters["sprites"] = engine.Count();
  state.counters["screen_state"] = ScreenState;
  state.counters["stage"] = Stage;
  for (auto _ : state) {
    engine.Dead();
    engine.Collision();
    engine.Move(1.0f);
  }
  state.counters["sprites_at_end"] = engine.Count();
}

void BM_Stage10HeadlessFrame(benchmark::State& state) {
  TStage10 scene;
  state.counters["sprites"] = scene.Form->OrlixSprite1->Count();
  for (auto _ : state) scene.Frame();
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["sprites_at_end"] = scene.Form->OrlixSprite1->Count();
}

// Fixed counts: the scene plays on while it is measured. The passes alone spawn nothing, so
// they run one second of play (120 frames), before the field has drifted away.
BENCHMARK(BM_Stage10HeadlessFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_Stage10SpritePasses)->Unit(benchmark::kMicrosecond)->Iterations(120);

}  // namespace
