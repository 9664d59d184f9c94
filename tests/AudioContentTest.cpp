// Checks the generated Sounds/ folder: effect files, the three modules, and that generation repeats byte for byte.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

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

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kSounds = fs::path(QUENRAX_BINARY_DIR) / "Sounds";

// A file that cannot be opened yields an empty vector rather than an error, so callers have to
// treat empty as failure: ReadWav rejects it as too short, and the module and generation tests
// check for it themselves.
std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number by starting at its highest byte and shifting down to the lowest: 44
// AC 00 00 becomes 0xAC44, or 44100. There is no bounds check, so the caller must know that the
// bytes exist.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

// Valid turns true only once every header check has passed; until then the other numbers mean
// nothing and Problem says why.
struct TWav {
  bool Valid = false;
  std::string Problem;
  int Rate = 0;
  double Seconds = 0;
  double PeakDb = -200;
};

// Starts from a fresh TWav, so a rate already read before the failing check is not passed on.
TWav Invalid(const char* problem) {
  TWav wav;
  wav.Problem = problem;
  return wav;
}

// Strict reading of the plain layout the generator writes: RIFF, a 16-byte PCM "fmt ", then "data".
TWav ReadWav(const fs::path& path) {
  TWav wav;
  const auto b = ReadFile(path);
  // 12 bytes of RIFF header, 24 of "fmt " chunk and 8 of "data" header make 44. This must come
  // first, because all later reads use fixed offsets below 44.
  if (b.size() < 44) return Invalid("shorter than a header");
  if (std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt ")
    return Invalid("not RIFF/WAVE");
  // The RIFF size leaves out its own tag and size field, 8 bytes together.
  if (Le(b, 4, 4) != b.size() - 8) return Invalid("RIFF size does not match the file");
  if (Le(b, 16, 4) != 16 || Le(b, 20, 2) != 1) return Invalid("not plain PCM");
  if (Le(b, 22, 2) != 1 || Le(b, 34, 2) != 16) return Invalid("not 16-bit mono");
  wav.Rate = static_cast<int>(Le(b, 24, 4));
  if (wav.Rate != 22050 && wav.Rate != 44100) return Invalid("unexpected rate");
  // A mono 16-bit frame takes 2 bytes, so 44100 Hz must state 88200 bytes per second.
  if (Le(b, 28, 4) != static_cast<uint32_t>(wav.Rate) * 2 || Le(b, 32, 2) != 2) return Invalid("bad byte rate");
  // The data has to run to the end of the file, so an extra chunk after it fails too.
  if (std::string(b.begin() + 36, b.begin() + 40) != "data" || Le(b, 40, 4) != b.size() - 44)
    return Invalid("data chunk size does not match the file");
  const size_t count = (b.size() - 44) / 2;
  int peak = 0;
  for (size_t i = 0; i < count; ++i)
    peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(Le(b, 44 + 2 * i, 2)))));
  wav.Seconds = static_cast<double>(count) / wav.Rate;
  // Silence would take the logarithm of zero, so it gets a floor of -200 dB. A peak of 16384 gives
  // about -6 dB.
  wav.PeakDb = peak ? 20.0 * std::log10(peak / 32768.0) : -200.0;
  wav.Valid = true;
  return wav;
}

struct TEffectCase {
  const char* File;
  double MinSeconds, MaxSeconds;
};

// The length range each effect is designed for.
const TEffectCase kEffects[] = {
    {"BULLET06.wav", 0.06, 0.12},  {"fly_fire.wav", 0.15, 0.25},  {"fire.wav", 0.15, 0.30},
    {"laser_s.wav", 0.08, 0.18},   {"laser.wav", 0.15, 0.25},     {"explode1.wav", 0.6, 1.0},
    {"explosion.wav", 0.2, 0.4},   {"Explosion3.wav", 0.4, 0.8},  {"us_explosion1.wav", 1.5, 2.5},
    {"CLICK4.wav", 0.15, 0.30},    {"MUS_36.wav", 2.5, 4.0},      {"intro.wav", 1.5, 2.0},
};

TEST(AudioContent, EffectsAreMonoPcmOfDesignedLengthWithHeadroom) {
  for (const auto& c : kEffects) {
    SCOPED_TRACE(c.File);
    const TWav wav = ReadWav(kSounds / c.File);
    ASSERT_TRUE(wav.Valid) << wav.Problem;
    EXPECT_GE(wav.Seconds, c.MinSeconds);
    EXPECT_LE(wav.Seconds, c.MaxSeconds);
    EXPECT_GT(wav.PeakDb, -17.0) << "too quiet";
    EXPECT_LT(wav.PeakDb, -0.1) << "clipped";
    // Everything but the click (played 20 dB down) leaves room for three effects at once.
    if (std::string(c.File) == "BULLET06.wav") EXPECT_GT(wav.PeakDb, -1.0) << "the click must be mastered hot";
    else EXPECT_LT(wav.PeakDb, -2.5);
  }
}

struct TModuleCase {
  const char* File;
  double MinSeconds, MaxSeconds;
};

const TModuleCase kModules[] = {{"1.xm", 90, 180}, {"2.xm", 300, 420}, {"3.xm", 30, 60}};

// The loudest absolute sample of either channel; both vectors must hold at least count samples.
double PeakOf(const std::vector<float>& left, const std::vector<float>& right, size_t count) {
  double peak = 0;
  for (size_t i = 0; i < count; ++i) peak = std::max({peak, std::fabs(double(left[i])), std::fabs(double(right[i]))});
  return peak;
}

TEST(AudioContent, ModulesLoadCleanlyLoopAndStayBelowClipping) {
  for (const auto& c : kModules) {
    SCOPED_TRACE(c.File);
    const auto bytes = ReadFile(kSounds / c.File);
    ASSERT_FALSE(bytes.empty());
    std::ostringstream log;
    openmpt::module module(bytes, log);
    EXPECT_EQ(module.get_metadata("type"), "xm");
    EXPECT_EQ(module.get_metadata("warnings"), "");
    EXPECT_EQ(log.str(), "");
    const double duration = module.get_duration_seconds();
    EXPECT_GE(duration, c.MinSeconds);
    EXPECT_LE(duration, c.MaxSeconds);

    // One whole pass at the game's output format, then across the loop point: the module
    // must go on playing (it loops) with sound right after the seam.
    module.set_repeat_count(-1);
    // With buffers as long as the rate, each read is exactly one second, which is why the loop can
    // count in steps of 1.0.
    const int rate = 22050;
    std::vector<float> left(rate), right(rate);
    double peak = 0, seconds = 0;
    while (seconds < duration + 2.0) {
      const size_t got = module.read(rate, left.size(), left.data(), right.data());
      ASSERT_EQ(got, left.size()) << "stopped at " << seconds << " s";
      peak = std::max(peak, PeakOf(left, right, got));
      seconds += 1.0;
      // True for exactly one block, the one containing the loop point: with a duration of 90.4 s
      // it is the block ending at 91.
      if (seconds > duration && seconds <= duration + 1.0) {
        EXPECT_GT(PeakOf(left, right, got), 0.01) << "silent after the loop point";
      }
    }
    EXPECT_GT(peak, 0.2);
    EXPECT_LT(peak, 0.9);
  }
}

TEST(AudioContent, GenerationIsByteIdentical) {
  // The process id keeps test processes running at the same time out of each other's folders.
  const fs::path out = fs::temp_directory_path() / ("quenrax-audio-" + std::to_string(::getpid()));
  fs::create_directories(out);
  const std::string command = std::string("\"") + QUENRAX_BINARY_DIR + "/quenrax-assets\" --out \"" + out.string() +
                              "\" --music-dir \"" + QUENRAX_SOURCE_DIR + "/tools/assets/music\" --sounds-only > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> files = {"1.xm", "2.xm", "3.xm"};
  for (const auto& c : kEffects) files.emplace_back(c.File);
  for (const auto& file : files) {
    SCOPED_TRACE(file);
    const auto fresh = ReadFile(out / "Sounds" / file);
    // Without this check, a file missing from both folders would compare as equal, empty against
    // empty.
    EXPECT_FALSE(fresh.empty());
    EXPECT_TRUE(fresh == ReadFile(kSounds / file)) << "differs from the build's copy";
  }
  fs::remove_all(out);
}

}  // namespace
