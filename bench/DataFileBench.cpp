// Loading a data file the size of the game's: read the stream and decode every picture.
// Goal: under 300 ms for 40 images with about 20 MB of pixels.
#include <benchmark/benchmark.h>

#include "engine/OrlixDataFile.h"
#include "engine/OrlixPicture.h"

namespace {

constexpr int kImages = 40;
constexpr int kWidth = 400, kHeight = 320;  // 40 x 400 x 320 x 4 bytes = 20.5 MB

// Art-like pixels: smooth gradients with a little grain and transparent corners.
orlix::TPixelImage MakePicture(int index) {
  orlix::TPixelImage image;
  image.Width = kWidth;
  image.Height = kHeight;
  image.Pixels.resize(std::size_t(kWidth) * kHeight);
  std::uint32_t seed = std::uint32_t(index) * 7919u + 1u;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 134775813u + 1u;
      const std::uint32_t grain = seed >> 29;
      const std::uint32_t r = std::uint32_t(x * 255 / kWidth) ^ grain, g = std::uint32_t(y * 255 / kHeight) + grain,
                          b = std::uint32_t((x + y + index * 13) & 0xFF);
      const bool clear = (x < 40 || x >= kWidth - 40) && (y < 40 || y >= kHeight - 40);
      image.Pixels[std::size_t(y) * kWidth + x] = clear ? 0u : (0xFFu << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | b;
    }
  }
  return image;
}

const std::vector<std::uint8_t>& SampleFile() {
  static const std::vector<std::uint8_t> file = [] {
    std::vector<orlix::TDataFileItem> items(kImages);
    std::string error;
    for (int i = 0; i < kImages; ++i) {
      items[i].Name = "image" + std::to_string(i);
      items[i].Picture.ClassName = "TPNGObject";
      orlix::EncodePng(MakePicture(i), items[i].Picture.Data, error);
      items[i].TileWidth = kWidth / 4;
      items[i].TileHeight = kHeight / 4;
    }
    return orlix::WriteDataFile(items);
  }();
  return file;
}

void BM_ReadAndDecodeDataFile(benchmark::State& state) {
  const std::vector<std::uint8_t>& file = SampleFile();
  std::size_t pixels = 0;
  for (auto _ : state) {
    std::vector<orlix::TDataFileItem> items;
    orlix::ReadDataFile(file.data(), file.size(), items);
    pixels = 0;
    for (const orlix::TDataFileItem& item : items) {
      orlix::TPixelImage image;
      std::string error;
      if (!orlix::DecodePicture(item.Picture, image, error)) state.SkipWithError(error.c_str());
      pixels += image.Pixels.size();
      benchmark::DoNotOptimize(image.Pixels.data());
    }
  }
  state.counters["file_MB"] = double(file.size()) / 1e6;
  state.counters["pixel_MB"] = double(pixels * 4) / 1e6;
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pixels * 4));
}
BENCHMARK(BM_ReadAndDecodeDataFile)->Unit(benchmark::kMillisecond);

}  // namespace
