// Mixing one device block (1024 frames, 23 ms at 44100 Hz) with 32 effect voices sounding on
// one path, each resampled from 22050 Hz. Goal: well under 1 ms, so SDL's audio callback
// never runs late.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/AudioDevice.h"
#include "engine/OrlixSound3D.h"

namespace {

void WriteTone(const std::filesystem::path& path, int frames) {
  std::ofstream file(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = std::uint32_t(frames * 2);
  file.write("RIFF", 4), u32(36 + bytes), file.write("WAVEfmt ", 8);
  u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
  file.write("data", 4), u32(bytes);
  for (int i = 0; i < frames; ++i) u16(std::uint16_t((i * 97) % 16000 - 8000));
}

void BM_MixThirtyTwoVoices(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("quenrax-mix-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  WriteTone(folder / "tone.wav", 22050 * 60);
  std::shared_ptr<orlix::IAudioDevice> device = orlix::CreateNullAudioDevice(44100);
  std::vector<float> block(2 * 1024);
  {
    orlix::TOrlixSound3D sound;
    sound.SetDevice(device);
    sound.GameFolder = folder.string();
    sound.AudioPathList.Add().AudioPathType = orlix::aptStereo;
    orlix::TSoundListItem& tone = sound.SoundList.Add();
    tone.FileName = "tone.wav";
    tone.Loop = true;
    sound.CreateAudioPaths();
    for (int i = 0; i < 32; ++i) tone.Play();
    for (auto _ : state) {
      device->Render(block.data(), 1024);
      benchmark::DoNotOptimize(block.data());
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MixThirtyTwoVoices)->Unit(benchmark::kMicrosecond);

}  // namespace
