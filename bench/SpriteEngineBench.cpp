// One frame of the sprite engine's passes over a busy field.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/OrlixDevice.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixSprite.h"

namespace {

// Drifts down and wraps, like the game's shots and enemies.
class TMover : public orlix::TSprite {
 public:
  TMover(orlix::TOrlixSprite* engine, float x, float y, float speed) : TSprite(engine), Speed(speed) {
    SetX(x);
    SetY(y);
  }
  void DoMove(float) override {
    float y = Y + Speed;
    if (y > 600) y -= 700;
    SetY(y);
  }
  void DoCollision(orlix::TSprite*, std::int32_t, std::int32_t) override { ++Contacts; }
  float Speed;
  int Contacts = 0;
};

// A round 32x32 silhouette.
std::unique_ptr<orlix::TImageListItem> RoundImage() {
  auto item = std::make_unique<orlix::TImageListItem>();
  orlix::TPixelImage pixels;
  pixels.Width = pixels.Height = 32;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = x - 16, dy = y - 16;
      pixels.Pixels.push_back(dx * dx + dy * dy < 14 * 14 ? 0xFF808080u : 0u);
    }
  item->ImageWidth = item->ImageHeight = item->TileWidth = item->TileHeight = 32;
  item->PatternColumns = item->PatternRows = 1;
  item->Texture = orlix::MakeTextureFromImage(pixels, false, 0);
  return item;
}

// 500 sprites: 150 collide (box tests), 20 of those with pixel tests; the rest are scenery.
void BM_SpriteFrame(benchmark::State& state) {
  auto image = RoundImage();
  orlix::TOrlixSprite engine;
  for (int i = 0; i < 500; ++i) {
    auto* s = new TMover(&engine, float((i * 37) % 780), float((i * 53) % 600), 0.5f + float(i % 7));
    s->SetZ(i % 10);
    if (i < 150) {
      s->Collide = true;
      s->SetImage(image.get());
      s->PixelCheck = i < 20;
    }
  }
  for (auto _ : state) {
    engine.Dead();
    engine.Collision();
    engine.Move(1.0f);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpriteFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
