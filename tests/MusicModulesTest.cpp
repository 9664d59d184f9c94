// The generated music modules as the game's mixing renders them: long enough, bright, wide and
// unclipped; and the score compiler's per-placement panning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MusicFigures.h"
#include "audio/MusicText.h"
#include "engine/OrlixSound3D.h"

namespace fs = std::filesystem;
using namespace quenrax::music;

namespace {

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct TModuleCase {
  const char* File;
  double MinLoopSeconds;
  double MinShareAbove6k;    // 0..1
  double MinSideToMidDb;
  double MinSecondsSpreadDb;  // loudest second against the quietest: the sections rise and fall
};

// The game's track must last a long stage before it repeats; the floors sit under today's figures
// (docs/content.md) and well above the narrow, dark modules they replaced.
const TModuleCase kModules[] = {
    {"1.xm", 90, 0.018, -12, 3},
    {"2.xm", 300, 0.035, -12, 5.5},
    {"3.xm", 30, 0.003, -12, 2},
};

TEST(MusicModules, LongBrightWideAndUnclipped) {
  for (const auto& c : kModules) {
    SCOPED_TRACE(c.File);
    const auto bytes = ReadFile(fs::path(QUENRAX_BINARY_DIR) / "Sounds" / c.File);
    ASSERT_FALSE(bytes.empty());
    // At the game's rate: brightness above what its mixing keeps would not count.
    const TMusicFigures f = MeasureModule(bytes, orlix::TModListItem::kRate);
    EXPECT_GE(f.LoopSeconds, c.MinLoopSeconds);
    EXPECT_GE(f.ShareAbove6k, c.MinShareAbove6k) << "centroid " << f.CentroidHz << " Hz";
    EXPECT_GE(f.SideToMidDb, c.MinSideToMidDb);
    EXPECT_LT(f.PeakDbfs, -1.0) << "the render itself must keep headroom";
    EXPECT_GE(f.LoudestSecondDbfs - f.QuietestSecondDbfs, c.MinSecondsSpreadDb)
        << f.QuietestSecondDbfs << ".." << f.LoudestSecondDbfs << " dBFS";
  }
}

// Two rows a step: a plain note, a note with its own effect, a key-off, a plain note; the track
// plays panned on channel 1 and as it is on channel 2.
const char* const kPanSource = R"(
channels 2
rows 8
instrument lead lead pan=40
track t lead
  C-4 . C-4/A04 . == . D-4 .
end
pattern p
  1 t pan=200
  2 t
end
order p
)";

TEST(MusicModules, PlacementPanSetsEveryStruckNoteAndLeavesTheRest) {
  assets::audio::TXmModule module;
  std::string error;
  ASSERT_TRUE(assets::audio::CompileMusicText(kPanSource, "pan.txt", module, error)) << error;
  ASSERT_EQ(module.Patterns.size(), 1u);
  const auto& cells = module.Patterns[0].Cells;
  auto cell = [&](int row, int channel) { return cells[static_cast<size_t>(row * 2 + channel)]; };
  EXPECT_EQ(module.Instruments[0].Panning, 40);
  // Panned channel: set on the plain notes; a note's own effect and a key-off are left alone.
  EXPECT_EQ(cell(0, 0).Effect, assets::audio::kXmSetPanning);
  EXPECT_EQ(cell(0, 0).Param, 200);
  EXPECT_EQ(cell(2, 0).Effect, 0xA);
  EXPECT_EQ(cell(4, 0).Effect, 0);
  EXPECT_EQ(cell(6, 0).Param, 200);
  EXPECT_EQ(cell(1, 0).Effect, 0);
  // The other channel keeps the instrument's own panning.
  for (int row : {0, 6}) EXPECT_EQ(cell(row, 1).Effect, 0);

  const std::string bad = std::string(kPanSource).replace(std::string(kPanSource).find("pan=200"), 7, "pan=256");
  EXPECT_FALSE(assets::audio::CompileMusicText(bad, "pan.txt", module, error));
  EXPECT_NE(error.find("pan.txt:9:"), std::string::npos) << error;
}

}  // namespace
