// --audio-out records what the real game plays, headless, in step with its virtual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/Config.h"
#include "TestFiles.h"

namespace fs = std::filesystem;
using namespace quenrax;
using namespace quenrax::test;

namespace {

const fs::path kNewGame = kScripts / "new_game_intro_then_play.txt";
constexpr int kRate = 44100;

std::vector<char> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TRecording {
  std::vector<char> Bytes;
  std::vector<std::int16_t> Samples;  // interleaved stereo
  std::string Dump;
  // Root mean square of both channels between two times, 0..1.
  double Level(double fromSeconds, double toSeconds) const {
    const std::size_t from = std::size_t(fromSeconds * kRate) * 2, to = std::size_t(toSeconds * kRate) * 2;
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = from; i < to && i < Samples.size(); ++i, ++n) sum += double(Samples[i]) * Samples[i];
    return n ? std::sqrt(sum / double(n)) / 32768.0 : 0.0;
  }
};

class AudioOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Work = fs::temp_directory_path() / ("quenrax-audio-" + std::to_string(::getpid()));
    fs::remove_all(Work);
    fs::create_directories(Work / "config");
  }
  void TearDown() override { fs::remove_all(Work); }

  void SaveSettings(bool music, bool sound) {
    TConfigData config;
    config.MusicOn = music;
    config.SoundOn = sound;
    std::string error;
    ASSERT_TRUE(SaveConfig(Work / "config" / ConfigFileName, config, error)) << error;
  }

  // Runs the game for `frames` with an optional script and reads back the recording.
  TRecording Record(long frames, const fs::path& script, const std::string& name, bool audio = true,
                    const std::string& options = "") {
    const fs::path wav = Work / (name + ".wav"), dump = Work / (name + ".dump");
    std::ostringstream command;
    command << kBinary << " --headless --frames " << frames << " --seed 7 --game-dir " << fs::path(QUENRAX_BINARY_DIR)
            << " --config-dir " << (Work / "config") << " --dump-state " << dump;
    if (!script.empty()) command << " --input " << script;
    command << options;
    if (audio) command << " --audio-out " << wav;
    command << " 2>" << (Work / "stderr.txt");
    EXPECT_EQ(std::system(command.str().c_str()), 0) << ReadText(Work / "stderr.txt");
    TRecording recording;
    recording.Dump = ReadText(dump);
    if (!audio) return recording;
    recording.Bytes = ReadBytes(wav);
    if (recording.Bytes.size() < 44) return recording;
    recording.Samples.resize((recording.Bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < recording.Samples.size(); ++i)
      recording.Samples[i] = std::int16_t(std::uint8_t(recording.Bytes[44 + 2 * i]) |
                                          (std::uint16_t(std::uint8_t(recording.Bytes[45 + 2 * i])) << 8));
    return recording;
  }

  // Integrated loudness (EBU R128, LUFS) of a recording, by ffmpeg's ebur128 filter.
  double Loudness(const std::string& name) {
    const fs::path report = Work / (name + ".ebur128");
    const std::string command = "ffmpeg -nostdin -hide_banner -nostats -i " + (Work / (name + ".wav")).string() +
                                " -af ebur128 -f null - 2>" + report.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << "ffmpeg failed on " << name;
    const std::string text = ReadText(report);
    const auto summary = text.rfind("Integrated loudness:");
    const auto at = text.find("I:", summary == std::string::npos ? 0 : summary);
    if (summary == std::string::npos || at == std::string::npos) {
      ADD_FAILURE() << "no loudness in ffmpeg's report for " << name;
      return 0.0;
    }
    return std::strtod(text.c_str() + at + 2, nullptr);
  }

  fs::path Work;
};

double Db(double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

// The loudest stretch of `seconds` in a mono 16-bit effect file, as RMS dBFS.
double LoudestStretchDb(const fs::path& wav, double seconds) {
  const std::vector<char> bytes = ReadBytes(wav);
  std::vector<double> samples;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
    samples.push_back(double(std::int16_t(std::uint8_t(bytes[i]) | (std::uint16_t(std::uint8_t(bytes[i + 1])) << 8))) / 32768.0);
  const std::size_t window = std::size_t(seconds * kRate);
  double best = 0.0, sum = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    sum += samples[i] * samples[i];
    if (i >= window) sum -= samples[i - window] * samples[i - window];
    best = std::max(best, sum);
  }
  return Db(std::sqrt(best / double(window)));
}

std::uint32_t Le32(const std::vector<char>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
  return value;
}

}  // namespace

TEST_F(AudioOutTest, MenuRecordingHoldsTheMusicForTheWholeRunAndRepeatsByteForByte) {
  const long frames = 6 * 120;
  const TRecording first = Record(frames, {}, "menu1");
  ASSERT_GE(first.Bytes.size(), 44u);
  EXPECT_EQ(std::string(first.Bytes.data(), 4), "RIFF");
  EXPECT_EQ(std::string(first.Bytes.data() + 8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32(first.Bytes, 24), std::uint32_t(kRate));
  EXPECT_EQ(Le32(first.Bytes, 40), first.Bytes.size() - 44);
  EXPECT_EQ(Le32(first.Bytes, 4), first.Bytes.size() - 8);
  // The virtual clock ran six seconds: so does the recording.
  EXPECT_NEAR(double(first.Samples.size()) / 2 / kRate, 6.0, 0.05);
  EXPECT_GT(first.Level(1.5, 6.0), 0.02) << "menu music expected";

  const TRecording second = Record(frames, {}, "menu2");
  EXPECT_TRUE(first.Bytes == second.Bytes) << "two runs of the same seed must record the same bytes";
}

TEST_F(AudioOutTest, PlayRecordingHoldsShotsAndExplosionsWithoutChangingTheGame) {
  // Music off: what sounds in play is the effects alone.
  SaveSettings(false, true);
  const fs::path script = Work / "fire.txt";
  std::string text = ReadText(kNewGame);
  text += "wait state play timeout 800\n+1 key down 32\n+600 key up 32\n";
  std::ofstream(script) << text;
  const long frames = 2400;
  const TRecording recorded = Record(frames, script, "play");
  // Before New Game the menu is silent; once play starts the shots sound all along.
  EXPECT_LT(recorded.Level(1.0, 3.0), 0.001);
  const double lastSeconds = double(recorded.Samples.size()) / 2 / kRate;
  EXPECT_GT(recorded.Level(lastSeconds - 8.0, lastSeconds - 1.0), 0.02) << "shots and explosions expected";
  // Recording leaves the game exactly as it plays without it.
  const TRecording silent = Record(frames, script, "play-silent", false);
  EXPECT_EQ(recorded.Dump, silent.Dump);
}

TEST_F(AudioOutTest, NeedsAHeadlessRunAndAWritableFile) {
  const std::string base = std::string(" --game-dir ") + QUENRAX_BINARY_DIR + " --config-dir " +
                           (Work / "config").string() + " 2>/dev/null";
  const int windowed = std::system((kBinary.string() + " --audio-out x.wav " + base).c_str());
  EXPECT_EQ(WEXITSTATUS(windowed), 2);
  const int unwritable = std::system(
      (kBinary.string() + " --headless --frames 5 --audio-out " + (Work / "no" / "x.wav").string() + " " + base).c_str());
  EXPECT_EQ(WEXITSTATUS(unwritable), 1);
}

// A long autoplayed game with the music and every effect on: the mix never reaches full scale,
// play is as loud as the menu, and the warning sounds stand up to the music.
TEST_F(AudioOutTest, LongPlayNeverClipsAndMatchesTheMenusLoudness) {
  const TRecording play = Record(48000, {}, "play", true, " --autoplay --stage 1");
  ASSERT_GT(play.Samples.size(), std::size_t(2 * 390 * kRate));
  int peak = 0;
  std::size_t fullScale = 0;
  for (std::int16_t s : play.Samples) {
    peak = std::max(peak, std::abs(int(s)));
    fullScale += s >= 32767 || s <= -32767;
  }
  EXPECT_EQ(fullScale, 0u) << "peak " << peak;
  EXPECT_LT(peak, 32000);

  Record(30 * 120, {}, "menu");
  SaveSettings(true, false);
  const TRecording music = Record(60 * 120, {}, "music", true, " --stage 1");
  const double playLufs = Loudness("play"), menuLufs = Loudness("menu");
  EXPECT_NEAR(playLufs, menuLufs, 3.0) << "play " << playLufs << " LUFS (its music alone " << Loudness("music")
                                       << " LUFS), menu " << menuLufs << " LUFS";

  // Level as the game mixes an effect at full volume against the music under play.
  const double musicDb = Db(music.Level(5.0, 60.0));
  const fs::path sounds = fs::path(QUENRAX_BINARY_DIR) / "Sounds";
  for (const char* cue : {"laser.wav", "explosion.wav"})
    EXPECT_GE(LoudestStretchDb(sounds / cue, 0.1), musicDb - 3.0) << cue << " against music at " << musicDb << " dBFS";
  // The guns fire all game long: the enemy's shot must stand out over them.
  const double cueDb = LoudestStretchDb(sounds / "laser.wav", 0.1);
  for (const char* gun : {"fly_fire.wav", "fire.wav", "laser_s.wav"})
    EXPECT_LT(LoudestStretchDb(sounds / gun, 0.1), cueDb) << gun << " would mask the enemy's shot";
}
