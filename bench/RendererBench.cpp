// Drawing speed of the two real devices. Goals: a typical play frame on the software device
// (three full-screen backdrop layers and 150 sprites of 32-128 pixels in mixed draw modes,
// linear filtering as the game sets it) under 8 ms; 2,000 quads through the OpenGL device
// under 1 ms of CPU time per frame.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GLDevice.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixScreen.h"
#include "engine/SoftwareDevice.h"
#include "platform/PictureScale.h"

using namespace orlix;

namespace {

// Deterministic pictures: an opaque backdrop, star layers that are mostly transparent, and
// sprite sheets with soft edges.
TPixelImage MakePicture(int width, int height, int kind) {
  TPixelImage image;
  image.Width = width;
  image.Height = height;
  std::uint32_t seed = 12345u + std::uint32_t(kind);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 134775813u + 1u;
      const std::uint32_t rgb = (seed >> 8) & 0x00FFFFFFu;
      std::uint32_t alpha = 255;
      if (kind == 1) alpha = (seed >> 28) == 0 ? 255 : 0;  // stars: one pixel in sixteen
      if (kind == 2) {  // a round sprite with a soft rim
        const int dx = 2 * x - width, dy = 2 * y - height;
        const int r2 = dx * dx + dy * dy, limit = width * width;
        alpha = r2 > limit ? 0 : (r2 > limit * 3 / 4 ? 128 : 255);
      }
      image.Pixels.push_back((alpha << 24) | rgb);
    }
  return image;
}

struct TBenchScene {
  TOrlixScreen Screen;
  TOrlixImageList List;
  std::vector<TImageListItem*> Backdrops, Sprites;

  explicit TBenchScene(TDeviceFactory factory) {
    Screen.DeviceFactory = std::move(factory);
    List.OrlixScreen = &Screen;
    Screen.Components.push_back(&List);
    for (int i = 0; i < 3; ++i) Backdrops.push_back(Add(MakePicture(800, 600, i == 0 ? 0 : 1)));
    for (int size : {32, 48, 64, 96, 128}) Sprites.push_back(Add(MakePicture(size, size, 2)));
    Screen.Initialize();
    Screen.SetLinearFilter(true);
  }
  ~TBenchScene() { Screen.Release(); }

  TImageListItem* Add(const TPixelImage& picture) {
    TImageListItem* item = List.ImageList.Add();
    item->SetPicture(picture);
    return item;
  }

  void PlayFrame() {
    Screen.Clear(0, 0, 0, 0);
    Screen.BeginScene();
    for (TImageListItem* backdrop : Backdrops) backdrop->DrawAlpha({.PatternIndex = 1}, false);
    static constexpr int kModes[] = {0, 0, 0, 1, 2, 0, 0, 2, 5, 0};
    for (int i = 0; i < 150; ++i) {
      TImageListItem* sprite = Sprites[std::size_t(i) % Sprites.size()];
      const float x = float((i * 97) % 760), y = float((i * 53) % 560);
      const float angle = i % 4 == 0 ? float(i * 7 % 360) : 0.0f;
      sprite->Draw({.X = x,
                    .Y = y,
                    .Angle = angle,
                    .PivotX = 0.5f,
                    .PivotY = 0.5f,
                    .Colors = EveryCorner(i % 3 ? 0xFFFFFFFF : 0xC0FF8080),
                    .MirrorX = i % 5 == 0,
                    .DrawMode = kModes[i % 10]});
    }
    Screen.EndScene();
  }
};

void SoftwarePlayFrame(benchmark::State& state) {
  TBenchScene scene([](TDeviceType, const TPresentParameters& params, std::string&) {
    return CreateSoftwareDevice(params, nullptr);
  });
  for (auto _ : state) scene.PlayFrame();
}
BENCHMARK(SoftwarePlayFrame)->Unit(benchmark::kMillisecond);

// 2,000 quads in runs of one texture and mode, as sprites of a kind come in a row.
void DrawQuads(TBenchScene& scene) {
  for (int i = 0; i < 2000; ++i) {
    TImageListItem* sprite = scene.Sprites[std::size_t(i / 50) % scene.Sprites.size()];
    sprite->Draw({.X = float((i * 97) % 760),
                  .Y = float((i * 53) % 560),
                  .Angle = float(i % 4 == 0 ? i % 360 : 0),
                  .PivotX = 0.5f,
                  .PivotY = 0.5f,
                  .DrawMode = (i / 250) % 2});
  }
}

// The engine's own share of those quads (image, renderer, screen transform) on the null device.
void NullDeviceQuads(benchmark::State& state) {
  TBenchScene scene([](TDeviceType, const TPresentParameters&, std::string&) { return CreateNullDevice(); });
  for (auto _ : state) {
    scene.Screen.Clear(0, 0, 0, 0);
    scene.Screen.BeginScene();
    DrawQuads(scene);
    scene.Screen.EndScene();
  }
}
BENCHMARK(NullDeviceQuads)->Unit(benchmark::kMillisecond);

// The same through OpenGL: CPU time of submitting them (with a software GL such as llvmpipe
// this includes the driver's own setup work); the GL work itself finishes outside the timing.
void GLQuads(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no video");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  std::string error;
  if (!window || !CreateGLDevice(TPresentParameters{}, window, error)) {
    state.SkipWithError(("no OpenGL 3.3: " + error).c_str());
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  {
    TBenchScene scene([window](TDeviceType, const TPresentParameters& params, std::string& e) {
      return CreateGLDevice(params, window, e);
    });
    IOrlixDevice* device = scene.Screen.Device();
    for (auto _ : state) {
      scene.Screen.Clear(0, 0, 0, 0);
      scene.Screen.BeginScene();
      DrawQuads(scene);
      device->EndScene();  // hands the last batch to GL
      state.PauseTiming();
      glFinish();
      state.ResumeTiming();
    }
    scene.Screen.EndScene();
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(GLQuads)->Unit(benchmark::kMillisecond);

// A whole play frame drawn at 800 x 600 and shown in a window of the given size, as a player
// sees it: 1:1, full screen at 1920 x 1080 (scaled by 1.8, linear) and 1280 x 1024 (1.6).
// CPU of the whole process, so a software GL's own threads count; the GL work is finished
// inside the timing. Run under callgrind for instruction counts when the machine is busy.
void ShownFrame(benchmark::State& state, bool gl) {
  const int width = int(state.range(0)), height = int(state.range(1));
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no video");
    return;
  }
  SDL_Window* window =
      SDL_CreateWindow("bench", 0, 0, width, height, gl ? SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN : SDL_WINDOW_SHOWN);
  if (!window) {
    state.SkipWithError("no window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  {
    std::string error;
    TBenchScene scene([window, gl](TDeviceType, const TPresentParameters& params, std::string& e) {
      return gl ? CreateGLDevice(params, window, e) : CreateSoftwareDevice(params, window);
    });
    if (!scene.Screen.Device() || (gl && scene.Screen.Device()->Type() != TDeviceType::Hardware)) {
      state.SkipWithError("no OpenGL 3.3");
    } else {
      for (auto _ : state) {
        scene.PlayFrame();
        if (gl) glFinish();
      }
    }
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
void ShownSizes(benchmark::internal::Benchmark* bench) {
  bench->Args({800, 600})->Args({1920, 1080})->Args({1280, 1024})->Unit(benchmark::kMillisecond);
  bench->MeasureProcessCPUTime()->UseRealTime();
}
BENCHMARK_CAPTURE(ShownFrame, software, false)->Apply(ShownSizes);

// The software renderer's scaling alone, 800 x 600 into the letterbox of full screen at
// 1920 x 1080 (1440 x 1080) and 1280 x 1024 (1280 x 960): ours against SDL's linear stretch,
// which it used before.
void ScalePicture(benchmark::State& state, bool sdl) {
  const int toWidth = int(state.range(0)), toHeight = int(state.range(1));
  std::vector<std::uint32_t> from = MakePicture(800, 600, 0).Pixels, to(std::size_t(toWidth) * toHeight);
  SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(from.data(), 800, 600, 32, 800 * 4, SDL_PIXELFORMAT_XRGB8888);
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormatFrom(to.data(), toWidth, toHeight, 32, toWidth * 4, SDL_PIXELFORMAT_XRGB8888);
  platform::TPictureScaler scaler;
  for (auto _ : state) {
    if (sdl) SDL_SoftStretchLinear(in, nullptr, out, nullptr);
    else scaler.Scale({from.data(), 800, 600, 800 * 4}, {to.data(), toWidth, toHeight, toWidth * 4});
    benchmark::DoNotOptimize(to.data());
  }
  SDL_FreeSurface(in);
  SDL_FreeSurface(out);
}
BENCHMARK_CAPTURE(ScalePicture, ours, false)->Args({1440, 1080})->Args({1280, 960})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScalePicture, sdl, true)->Args({1440, 1080})->Args({1280, 960})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShownFrame, gl, true)->Apply(ShownSizes);

}  // namespace
