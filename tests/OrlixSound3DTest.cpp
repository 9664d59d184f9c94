// The sound component through the null device: path volume, the pooled path chooser and its
// busy rule, wave rates, the module stream (resume without rewind, self-stop, worker life)
// and the failure messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/AudioDevice.h"
#include "engine/OrlixSound3D.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;
using namespace orlix;

namespace {

constexpr int kDeviceRate = 44100;
// The master limiter's look-ahead: what sounded just before a stop still leaves in these samples.
const std::size_t kLimiterTail = std::size_t(2 * TMasterLimiter(kDeviceRate).LookAheadFrames());

class TBytes {
 public:
  void U8(int v) { Data.push_back(std::uint8_t(v)); }
  void U16(int v) { U8(v & 0xFF), U8((v >> 8) & 0xFF); }
  void U32(std::uint32_t v) { U16(int(v & 0xFFFF)), U16(int(v >> 16)); }
  void Text(const std::string& s, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) U8(i < s.size() ? s[i] : 0);
  }
  void Zeros(std::size_t n) { Data.insert(Data.end(), n, 0); }
  void Save(const fs::path& path) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(Data.data()), std::streamsize(Data.size()));
  }
  std::vector<std::uint8_t> Data;
};

// 16-bit PCM mono.
void WriteWav(const fs::path& path, int rate, const std::vector<std::int16_t>& samples) {
  TBytes b;
  const auto dataBytes = std::uint32_t(samples.size() * 2);
  b.Text("RIFF", 4), b.U32(36 + dataBytes), b.Text("WAVEfmt ", 8);
  b.U32(16), b.U16(1), b.U16(1), b.U32(std::uint32_t(rate)), b.U32(std::uint32_t(rate) * 2), b.U16(2), b.U16(16);
  b.Text("data", 4), b.U32(dataBytes);
  for (std::int16_t s : samples) b.U16(s);
  b.Save(path);
}

// A two-channel XM of one pattern: a looped square wave held from the first row for `rows`
// rows (0.12 s each at speed 6, 125 BPM).
void WriteXm(const fs::path& path, int rows) {
  TBytes b;
  b.Text("Extended Module: ", 17), b.Text("tiny", 20), b.U8(0x1A), b.Text("test", 20), b.U16(0x0104);
  b.U32(276), b.U16(1), b.U16(0), b.U16(2), b.U16(1), b.U16(1), b.U16(1), b.U16(6), b.U16(125);
  b.Zeros(256);  // order table: pattern 0
  b.U32(9), b.U8(0), b.U16(rows), b.U16(5 + 1 + (rows - 1) * 2);
  b.U8(49), b.U8(1), b.U8(0x50), b.U8(0), b.U8(0), b.U8(0x80);  // C-4, instrument 1, volume 64
  for (int row = 1; row < rows; ++row) b.U8(0x80), b.U8(0x80);
  b.U32(263), b.Text("square", 22), b.U8(0), b.U16(1), b.U32(40);
  b.Zeros(96 + 48 + 48 + 2 + 3 + 3 + 2 + 4), b.U16(0), b.Zeros(22);
  b.U32(64), b.U32(0), b.U32(64), b.U8(48), b.U8(0), b.U8(1), b.U8(128), b.U8(0), b.U8(0), b.Text("", 22);
  for (int i = 0; i < 64; ++i) b.U8(i == 0 ? 40 : i == 32 ? -80 : 0);  // delta-coded +-40
  b.Save(path);
}

double MeanAbs(const std::vector<float>& audio, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += std::fabs(audio[i]);
  return sum / double(to - from);
}

class OrlixSound3D : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() /
             ("quenrax-sound-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder / "Sounds");
    Sound.GameFolder = Folder.string();
    Sound.SetDevice(Device);
    Sound.SetClock(&Clock);
  }
  void TearDown() override { fs::remove_all(Folder); }

  TAudioPathListItem& AddPath(const std::string& name, TAudioPathType type, bool pool) {
    TAudioPathListItem& path = Sound.AudioPathList.Add();
    path.Name = name;
    path.AudioPathType = type;
    path.Pool = pool;
    return path;
  }
  TSoundListItem& AddSound(const std::string& name, const std::string& file, int volume = 100) {
    TSoundListItem& sound = Sound.SoundList.Add();
    sound.Name = name;
    sound.FileName = file;
    sound.Volume = volume;
    return sound;
  }
  TModListItem& AddModule(const std::string& name, const std::string& file, bool loop) {
    TModListItem& module = Sound.ModList.Add();
    module.Name = name;
    module.FileName = file;
    module.Loop = loop;
    return module;
  }

  // Stereo frames from the null device, a tenth of a second at a time; with a module, its
  // worker is given the time to refill between blocks, as a real device's pace would.
  std::vector<float> Render(double seconds, TModListItem* module = nullptr) {
    const int total = int(seconds * kDeviceRate), block = kDeviceRate / 10;
    std::vector<float> audio(std::size_t(2 * total));
    for (int done = 0; done < total; done += block) {
      if (module) {
        EXPECT_TRUE(module->WaitForWorker(5000));
      }
      Device->Render(audio.data() + 2 * done, std::min(block, total - done));
    }
    if (module) {
      EXPECT_TRUE(module->WaitForWorker(5000));
    }
    return audio;
  }

  fs::path Folder;
  std::shared_ptr<IAudioDevice> Device = CreateNullAudioDevice(kDeviceRate);
  platform::TVirtualClock Clock;
  TOrlixSound3D Sound;
};

// ---- Lists ---------------------------------------------------------------------------------

TEST(OrlixSound3DLists, FindIsCaseSensitive) {
  TOrlixSound3D sound;
  sound.SoundList.Add().Name = "check";
  sound.SoundList.Add().Name = "check2";
  sound.ModList.Add().Name = "menumusic";
  struct TCase {
    const char* Name;
    bool Found;
  };
  for (const TCase& c : {TCase{"check", true}, {"Check", false}, {"check2", true}, {"CHECK2", false}, {"", false},
                         {"nothing", false}}) {
    EXPECT_EQ(sound.SoundList.Find(c.Name) != nullptr, c.Found) << c.Name;
  }
  EXPECT_NE(sound.ModList.Find("menumusic"), nullptr);
  EXPECT_EQ(sound.ModList.Find("MenuMusic"), nullptr);
  EXPECT_EQ(sound.ModList.Find("music"), nullptr);
}

TEST_F(OrlixSound3D, ListenerPositionIsSentOnlyWhenItChanges) {
  AddPath("path", aptStereo, false);
  Sound.CreateAudioPaths();
  Sound.SetListenerPositionX(0);
  EXPECT_EQ(Sound.ListenerUpdates(), 0);
  Sound.SetListenerPositionX(5);
  Sound.SetListenerPositionX(5);
  Sound.SetListenerPositionZ(-1);
  EXPECT_EQ(Sound.ListenerUpdates(), 2);
}

// ---- Effects -------------------------------------------------------------------------------

// Volume belongs to the path: an 80 drops whatever still sounds by 20 dB, the next 100 lifts
// it back, and a second play of a sound overlaps the first.
TEST_F(OrlixSound3D, VolumeIsThePathsAndPlaysOverlap) {
  WriteWav(Folder / "Sounds" / "tone.wav", 22050, std::vector<std::int16_t>(22050 * 2, 4096));
  WriteWav(Folder / "Sounds" / "hush.wav", 22050, std::vector<std::int16_t>(2205, 0));
  AddPath("path", aptStereo, false);
  TSoundListItem& tone = AddSound("tone", "Sounds\\TONE.WAV");  // case differs from disk
  TSoundListItem& hush = AddSound("hush", "Sounds\\hush.wav", 80);
  Sound.CreateAudioPaths();
  const std::size_t tail = 2 * 2205;  // the last 50 ms of a 100 ms block

  ASSERT_EQ(tone.Play(), &Sound.AudioPathList[0]);
  auto audio = Render(0.1);
  const double full = MeanAbs(audio, audio.size() - tail, audio.size());
  EXPECT_NEAR(full, 4096.0 / 32768.0, 0.005);
  EXPECT_EQ(Sound.AudioPathList[0].Volume(), 0);

  hush.Play();
  EXPECT_EQ(Sound.AudioPathList[0].Volume(), -2000);
  audio = Render(0.1);
  EXPECT_NEAR(MeanAbs(audio, audio.size() - tail, audio.size()) / full, 0.1, 0.002);

  tone.Play();  // back to full, with two tones sounding
  audio = Render(0.1);
  EXPECT_NEAR(MeanAbs(audio, audio.size() - tail, audio.size()) / full, 2.0, 0.02);
  EXPECT_EQ(Sound.AudioPathList[0].VoiceCount(), 2);

  for (int i = 0; i < 100; ++i) tone.Play();  // nothing drains a null device unless asked
  EXPECT_EQ(Sound.AudioPathList[0].VoiceCount(), 64);

  tone.Stop();  // every instance at once
  EXPECT_EQ(Sound.AudioPathList[0].VoiceCount(), 0);
  audio = Render(0.05);
  EXPECT_EQ(MeanAbs(audio, kLimiterTail, audio.size()), 0.0);
  EXPECT_EQ(Sound.AudioPathList[0].CurrentSound(), nullptr);
}

// Frequency 0 plays a wave at its own rate; any other rate changes its length.
TEST_F(OrlixSound3D, FrequencyZeroIsTheFilesOwnRate) {
  WriteWav(Folder / "Sounds" / "blip.wav", 22050, std::vector<std::int16_t>(2205, 8000));  // 100 ms
  AddPath("path", aptStereo, false);
  TSoundListItem& blip = AddSound("blip", "Sounds\\blip.wav");
  Sound.CreateAudioPaths();
  auto soundingMs = [&](int frequency) {
    blip.Frequency = frequency;
    blip.Play();
    const auto audio = Render(0.5);
    int frames = 0;
    for (std::size_t i = 0; i < audio.size(); i += 2) frames += std::fabs(audio[i]) > 0.1f;
    return frames * 1000 / kDeviceRate;
  };
  EXPECT_NEAR(soundingMs(0), 100, 3);
  EXPECT_EQ(Sound.AudioPathList[0].Frequency(), 0);
  EXPECT_NEAR(soundingMs(11025), 200, 3);
  EXPECT_NEAR(soundingMs(-5), 100, 3);  // negative is the file's own rate too
}

// Three quick pooled plays on paths A and B: A, B, then B again (the last busy one examined).
// Once they have gone quiet and 250 ms have passed, the round goes on with A.
TEST_F(OrlixSound3D, PooledPathChooser) {
  WriteWav(Folder / "Sounds" / "tick.wav", 22050, std::vector<std::int16_t>(220, 8000));  // 10 ms
  AddPath("path", aptStereo, false);
  TAudioPathListItem& a = AddPath("A", aptStereo, true);
  TAudioPathListItem& b = AddPath("B", aptStereo, true);
  AddPath("M", aptMono, true);
  std::vector<TSoundListItem*> ticks;
  for (int i = 0; i < 4; ++i) {
    ticks.push_back(&AddSound("tick" + std::to_string(i), "Sounds\\tick.wav"));
    ticks.back()->AudioPathPool = appStereo;
  }
  Sound.CreateAudioPaths();

  EXPECT_EQ(ticks[0]->Play(), &a);
  EXPECT_EQ(ticks[1]->Play(), &b);
  EXPECT_EQ(ticks[2]->Play(), &b);
  EXPECT_EQ(ticks[2]->CurrentPath(), &b);
  EXPECT_EQ(b.CurrentSound(), ticks[2]);

  Render(0.1);
  EXPECT_EQ(a.VoiceCount() + b.VoiceCount(), 0);
  Clock.Advance(platform::TVirtualClock::kFrequency * 300 / 1000);
  EXPECT_EQ(ticks[3]->Play(), &a);

  TSoundListItem& other = AddSound("other", "Sounds\\tick.wav");
  other.AudioPathPool = app3D;  // no 3D path in the pool
  EXPECT_EQ(other.Play(), nullptr);
  EXPECT_EQ(other.CurrentPath(), nullptr);
  other.AudioPathPool = appUseIndex;
  other.AudioPathIndex = 7;
  EXPECT_EQ(other.Play(), nullptr);
}

// A path is busy for 250 ms after a start even when silent, and as long as its sound lasts.
TEST_F(OrlixSound3D, BusyRule) {
  WriteWav(Folder / "Sounds" / "tick.wav", 22050, std::vector<std::int16_t>(220, 8000));
  WriteWav(Folder / "Sounds" / "long.wav", 22050, std::vector<std::int16_t>(22050, 8000));
  TAudioPathListItem& path = AddPath("A", aptStereo, true);
  TSoundListItem& tick = AddSound("tick", "Sounds\\tick.wav");
  TSoundListItem& longer = AddSound("long", "Sounds\\long.wav");
  Sound.CreateAudioPaths();
  const auto ms = platform::TVirtualClock::kFrequency / 1000;

  tick.Play();
  Render(0.05);
  ASSERT_EQ(path.VoiceCount(), 0);
  Clock.Advance(100 * ms);
  EXPECT_TRUE(path.Busy());
  Clock.Advance(150 * ms);
  EXPECT_FALSE(path.Busy());
  EXPECT_EQ(path.CurrentSound(), nullptr);

  longer.Play();
  Clock.Advance(500 * ms);
  Render(0.3);
  EXPECT_TRUE(path.Busy());  // still sounding
  longer.Stop();
  EXPECT_FALSE(path.Busy());
}

TEST_F(OrlixSound3D, FailuresRaiseTheirMessages) {
  WriteWav(Folder / "Sounds" / "tick.wav", 22050, std::vector<std::int16_t>(220, 8000));
  {
    std::ofstream(Folder / "Sounds" / "junk.wav") << "not a wave";
    std::ofstream(Folder / "Sounds" / "junk.xm") << "not a module";
  }
  AddPath("path", aptStereo, false);
  TSoundListItem& missing = AddSound("missing", "Sounds\\missing.wav");
  TSoundListItem& junk = AddSound("junk", "Sounds\\junk.wav");
  TSoundListItem& tick = AddSound("tick", "Sounds\\tick.wav");
  TModListItem& noModule = AddModule("nomodule", "Sounds\\none.xm", true);
  TModListItem& junkModule = AddModule("junkmodule", "Sounds\\junk.xm", true);

  auto message = [](auto&& action) {
    try {
      action();
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("(nothing raised)");
  };
  EXPECT_EQ(message([&] { tick.Play(); }), "Error setting volume");  // paths not created yet
  Sound.CreateAudioPaths();
  EXPECT_EQ(message([&] { missing.Play(); }), "Error loading sound: Sounds\\missing.wav");
  EXPECT_EQ(message([&] { junk.Load(); }), "Error loading sound: Sounds\\junk.wav");
  EXPECT_FALSE(missing.Loaded());
  // The message names the file, and no component of another system.
  EXPECT_EQ(message([&] { noModule.Play(); }), "Error loading music: Sounds\\none.xm is missing or not a module");
  EXPECT_EQ(message([&] { noModule.Load(); }), "Error loading music: Sounds\\none.xm is missing or not a module");
  EXPECT_EQ(message([&] { junkModule.Play(); }), "Error loading music: Sounds\\junk.xm is missing or not a module");
  EXPECT_FALSE(noModule.Loaded());
  EXPECT_FALSE(junkModule.WorkerRunning());
  noModule.Stop();  // harmless while not loaded
  noModule.Unload();
}

// ---- Modules -------------------------------------------------------------------------------

// Music comes within a second of Play; Stop silences it; Play again goes on where the module
// was rather than from the start.
TEST_F(OrlixSound3D, ModulePlaysStopsAndResumesWithoutRewind) {
  WriteXm(Folder / "Sounds" / "tune.xm", 64);  // 7.7 s
  TModListItem& tune = AddModule("tune", "Sounds\\tune.xm", true);
  tune.Play();
  ASSERT_TRUE(tune.Loaded());
  EXPECT_TRUE(tune.Playing());
  auto audio = Render(2.0, &tune);
  EXPECT_GT(MeanAbs(audio, 2 * kDeviceRate, audio.size()), 0.05);  // the second second sounds

  tune.Stop();
  EXPECT_FALSE(tune.Playing());
  const double stoppedAt = tune.PositionSeconds();
  EXPECT_GT(stoppedAt, 1.5);
  audio = Render(0.5, &tune);
  EXPECT_EQ(MeanAbs(audio, kLimiterTail, audio.size()), 0.0);
  EXPECT_DOUBLE_EQ(tune.PositionSeconds(), stoppedAt);  // the paused worker renders nothing

  tune.Play();
  audio = Render(2.0, &tune);
  EXPECT_GT(MeanAbs(audio, 2 * kDeviceRate, audio.size()), 0.05);
  EXPECT_GT(tune.PositionSeconds(), stoppedAt + 1.5);

  tune.Play();  // again without Stop: silence, then music; the same worker goes on
  EXPECT_TRUE(tune.WorkerRunning());
  audio = Render(2.0, &tune);
  EXPECT_GT(MeanAbs(audio, 2 * kDeviceRate, audio.size()), 0.05);
}

TEST_F(OrlixSound3D, NonLoopingModuleStopsItself) {
  WriteXm(Folder / "Sounds" / "short.xm", 8);  // about a second
  TModListItem& tune = AddModule("short", "Sounds\\short.xm", false);
  tune.Play();
  const auto audio = Render(4.0, &tune);
  EXPECT_GT(MeanAbs(audio, 0, audio.size()), 0.005);
  EXPECT_FALSE(tune.Playing());
  EXPECT_TRUE(tune.Loaded());
  EXPECT_TRUE(tune.WorkerRunning());  // paused, not ended
  const auto after = Render(0.5, &tune);
  EXPECT_EQ(MeanAbs(after, 0, after.size()), 0.0);
}

TEST_F(OrlixSound3D, UnloadEndsTheWorkerAndPlayLoadsAgain) {
  WriteXm(Folder / "Sounds" / "tune.xm", 64);
  TModListItem& tune = AddModule("tune", "Sounds\\tune.xm", true);
  tune.Load();
  EXPECT_TRUE(tune.WorkerRunning());
  EXPECT_FALSE(tune.Playing());
  tune.Play();
  Render(0.5, &tune);
  tune.Unload();
  EXPECT_FALSE(tune.Loaded());
  EXPECT_FALSE(tune.WorkerRunning());
  EXPECT_EQ(tune.PositionSeconds(), 0.0);

  tune.Play();
  EXPECT_TRUE(tune.WorkerRunning());
  const auto audio = Render(2.0, &tune);
  EXPECT_GT(MeanAbs(audio, 2 * kDeviceRate, audio.size()), 0.05);
}

// The SDL backend pulls from the mixer by itself (SDL's dummy driver when no other is set):
// a short sound and a module's first half-second are consumed in real time.
TEST(OrlixSound3DDevice, SdlDevicePullsFromTheMixer) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  std::shared_ptr<IAudioDevice> device = CreateSdlAudioDevice(error);
  if (!device) GTEST_SKIP() << "no SDL audio: " << error;
  EXPECT_FALSE(device->IsNull());
  EXPECT_GT(device->Rate(), 0);

  const fs::path folder = fs::temp_directory_path() / ("quenrax-sdl-sound-" + std::to_string(getpid()));
  WriteWav(folder / "Sounds" / "tick.wav", 22050, std::vector<std::int16_t>(1102, 8000));  // 50 ms
  WriteXm(folder / "Sounds" / "tune.xm", 64);
  {
    TOrlixSound3D sound;
    sound.SetDevice(device);
    sound.GameFolder = folder.string();
    TAudioPathListItem& path = sound.AudioPathList.Add();
    path.AudioPathType = aptStereo;
    TSoundListItem& tick = sound.SoundList.Add();
    tick.FileName = "Sounds\\tick.wav";
    TModListItem& tune = sound.ModList.Add();
    tune.FileName = "Sounds\\tune.xm";
    tune.Loop = true;
    sound.CreateAudioPaths();

    tick.Play();
    tune.Play();
    const auto start = std::chrono::steady_clock::now();
    while (path.VoiceCount() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(path.VoiceCount(), 0);
    // The first refill is rendered ahead of the device.
    const auto refilled = std::chrono::steady_clock::now();
    while (tune.PositionSeconds() <= 0.5 && std::chrono::steady_clock::now() - refilled < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(tune.Playing());
    EXPECT_GT(tune.PositionSeconds(), 0.5);
  }  // unloading joins the worker while the device still pulls
  device.reset();
  fs::remove_all(folder);
}

// The game's own modules through the mixer: they sound and never reach full scale.
TEST_F(OrlixSound3D, GameModulesSoundWithoutClipping) {
  const fs::path sounds = fs::path(QUENRAX_BINARY_DIR) / "Sounds";
  if (!fs::exists(sounds / "1.xm")) GTEST_SKIP() << "no generated Sounds/ in " << QUENRAX_BINARY_DIR;
  Sound.GameFolder = QUENRAX_BINARY_DIR;
  for (const char* name : {"Sounds\\1.xm", "Sounds\\2.xm", "Sounds\\3.xm"}) {
    TModListItem& music = AddModule(name, name, true);
    music.Play();
    const auto audio = Render(10.0, &music);
    music.Stop();
    EXPECT_GT(MeanAbs(audio, 2 * kDeviceRate, audio.size()), 0.01) << name;
    const auto clipped = std::count_if(audio.begin(), audio.end(), [](float s) { return std::fabs(s) >= 0.999f; });
    EXPECT_EQ(clipped, 0) << name;
    music.Unload();
  }
}

}  // namespace
