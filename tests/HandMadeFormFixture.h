// A headless form whose image list holds hand-made images of chosen tile sizes and pattern
// counts (no pixels), for the tests of the game's sprite classes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/OrlixApplication.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixSprite.h"
#include "game/app/Random.h"
#include "game/app/Unit_space.h"
#include "platform/Platform.h"

namespace quenrax::test {

class HandMadeFormFixture : public ::testing::Test {
 public:
  struct TImage {
    const char* Name;
    int TileWidth, TileHeight, Patterns;
  };

  // The player ship with its shots, trail, shield, health bar, prizes and explosions: the images
  // every form of these tests starts with.
  static std::vector<TImage> ShipImages(std::initializer_list<TImage> more) {
    std::vector<TImage> images = {
        {"player", 120, 100, 5},       {"playerguns", 124, 100, 3},   {"shield", 128, 130, 5},
        {"shleif", 32, 64, 16},        {"playerpula", 10, 24, 1},     {"playerpula2", 6, 40, 1},
        {"playerpula3", 26, 26, 2},    {"shootfire", 24, 24, 4},      {"blood", 103, 12, 1},
        {"bloodback", 105, 14, 1},     {"priz1", 48, 48, 9},          {"priz2", 48, 48, 9},
        {"priz3", 48, 48, 9},          {"prizshield", 48, 48, 9},     {"heart", 48, 48, 9},
        {"prizlife", 48, 48, 9},       {"money1", 48, 48, 7},         {"money2", 48, 48, 7},
        {"money3", 48, 48, 7},         {"exploid", 96, 96, 10},       {"exploidsmall", 32, 32, 10},
        {"megaexplose1", 192, 192, 9}, {"exp1", 96, 96, 10},          {"exp2", 96, 96, 10},
        {"exp3", 96, 96, 10},          {"exploidsmall2", 48, 48, 10}, {"exploidsmall3", 24, 24, 10},
    };
    images.insert(images.end(), more);
    return images;
  }

  // A fresh form with these images, the unit variables at their start values and seed 12345.
  void StartForm(const std::vector<TImage>& images) {
    platform::SetMessageBoxHeadless(true);
    ResetUnitVariables();
    RandSeed = 12345;
    orlix::TApplication& app = orlix::Application();
    app = orlix::TApplication{};
    app.Window = &window_;
    app.Clock = &clock_;
    TStartOptions options;
    options.Headless = true;
    options.AudioOff = true;
    form_ = std::make_unique<TForm1>(options, window_, clock_);
    for (const TImage& image : images) AddImage(image.Name, image.TileWidth, image.TileHeight, image.Patterns);
    form_->CarriedHealth = 100;
  }

  void TearDown() override {
    form_.reset();
    orlix::Application() = orlix::TApplication{};
    ResetUnitVariables();
  }

  // One row of patterns.
  orlix::TImageListItem* AddImage(const std::string& name, int tileWidth, int tileHeight, int patterns) {
    orlix::TImageListItem* item = form_->OrlixImageList1->ImageList.Add();
    item->Name = name;
    item->ImageWidth = tileWidth * patterns;
    item->ImageHeight = tileHeight;
    item->TileWidth = tileWidth;
    item->TileHeight = tileHeight;
    item->PatternColumns = patterns;
    item->PatternRows = 1;
    return item;
  }

  orlix::TOrlixSprite& Engine() { return *form_->OrlixSprite1; }

  // Live (not dead) sprites of class T in the engine, in list order.
  template <class T>
  std::vector<T*> Live() {
    std::vector<T*> found;
    for (int i = 0; i < Engine().Count(); ++i)
      if (auto* s = dynamic_cast<T*>(Engine().Items(i)); s && !s->Deaded) found.push_back(s);
    return found;
  }

  template <class T>
  int CountLive() {
    return int(Live<T>().size());
  }

  // The seed that makes the next Random(n) return r.
  static std::uint32_t SeedFor(std::int32_t r, std::int32_t n) {
    // Smallest next seed s' with (s' * n) >> 32 == r, then one step of the generator backwards.
    const std::uint64_t next = ((std::uint64_t(r) << 32) + std::uint64_t(n) - 1) / std::uint64_t(n);
    std::uint32_t inverse = 1;  // of 134775813 modulo 2^32, by Newton's iteration
    for (int i = 0; i < 5; ++i) inverse *= 2u - 134775813u * inverse;
    return (std::uint32_t(next) - 1u) * inverse;
  }

  platform::THeadlessWindow window_;
  platform::TVirtualClock clock_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace quenrax::test
