// The game-only pictures keep the geometry and transparency the play screen relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "engine/OrlixDataFile.h"
#include "engine/OrlixPicture.h"

namespace {

struct TDecoded {
  orlix::TPixelImage Pixels;
  int TileWidth = 0, TileHeight = 0;
};

// Every image of the generated game data file, decoded once for the whole suite.
const std::map<std::string, TDecoded>& GameImages() {
  static const std::map<std::string, TDecoded> images = [] {
    std::map<std::string, TDecoded> out;
    std::ifstream in(std::filesystem::path(QUENRAX_BINARY_DIR) / "Data" / "data1.rlx", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<orlix::TDataFileItem> items;
    orlix::ReadDataFile(bytes.data(), bytes.size(), items);
    for (const auto& item : items) {
      TDecoded d;
      std::string error;
      if (!orlix::DecodePicture(item.Picture, d.Pixels, error)) continue;
      d.TileWidth = item.TileWidth;
      d.TileHeight = item.TileHeight;
      out.emplace(item.Name, std::move(d));
    }
    return out;
  }();
  return images;
}

const TDecoded* Find(const std::string& name) {
  const auto& images = GameImages();
  const auto it = images.find(name);
  return it == images.end() ? nullptr : &it->second;
}

std::uint32_t At(const TDecoded& d, int x, int y) { return d.Pixels.Pixels[std::size_t(y) * d.Pixels.Width + x]; }

// Sprites drawn edge to edge on purpose: opaque strips, the health bar and its frame.
const std::set<std::string> kEdgeToEdge = {"more2", "lastwall", "blood", "bloodback"};

const char* const kGameOnly[] = {
    "player",       "playerguns",   "shield",       "shleif",        "shleifnitro",  "playerpula",   "playerpula2",
    "playerpula3",  "shootfire",    "blood",        "bloodback",     "prizshield",   "heart",        "prizlife",
    "money1",       "money2",       "money3",       "enemyship4",    "enemyship1",   "enemyship3",   "enemyship2",
    "scanarea",     "enemyshot1",   "enemyshot2",   "enemyshot3",    "station1",     "station2",     "station3",
    "megastation1", "megastation2", "megastation3", "fortpushki",    "islandround",  "ostrovbok",    "meteorit",
    "firemeteorit", "icemeteorit",  "fireshleif",   "iceshleif",     "more2",        "planets1",     "hyper",
    "fish",         "lastwall",     "exploid",      "exploidsmall",  "megaexplose1", "exp1",         "exp2",
    "exp3",         "exploidsmall2", "exploidsmall3", "scr_levcompl", "scr_exitgame", "scr_gameover", "scr_youlose",
    "scr_send",     "editname"};

}  // namespace

// Sizes that follow from offsets the game hard-codes, so they cannot drift.
TEST(ArtGame, TileSizesFollowTheGameOffsets) {
  struct TCase {
    const char* Name;
    int W, H;
  };
  const TCase cases[] = {
      {"player", 120, 100},      {"playerguns", 124, 100},  // overlay at X-2: W+4
      {"shield", 128, 130},                                 // at (X-4, Y-15): W+8 by H+30
      {"shleif", 32, 64},        {"shleifnitro", 32, 120},  // centred at X + W div 2 - 16
      {"blood", 103, 12},        {"bloodback", 105, 14},    // one pixel round the bar
      {"station1", 200, 160},    {"islandround", 160, 180}, // deck at (X+20, Y-10): W-40 by H+20
      {"megastation1", 360, 280},                           // deck at (X+100, Y+50): W-200 by H-100
      {"ostrovbok", 160, 180},   {"fortpushki", 32, 32},
      {"meteorit", 64, 64},      {"fireshleif", 64, 152},   // W, 120 + H/2
      {"iceshleif", 40, 112},                               // W-24, 80 + H/2
      {"editname", 264, 40},
  };
  for (const auto& c : cases) {
    const TDecoded* d = Find(c.Name);
    ASSERT_NE(d, nullptr) << c.Name;
    EXPECT_EQ(d->TileWidth, c.W) << c.Name;
    EXPECT_EQ(d->TileHeight, c.H) << c.Name;
  }
  const TDecoded* mist = Find("more2");
  ASSERT_NE(mist, nullptr);
  EXPECT_GE(mist->TileWidth, 1301);  // reaches both screen edges at full side scroll
  EXPECT_GE(mist->TileHeight, 599);
  for (const auto& [name, d] : GameImages()) {
    EXPECT_LE(d.Pixels.Width, 2048) << name;
    EXPECT_LE(d.Pixels.Height, 2048) << name;
  }
}

// Linear filtering and scaling must never pull in a neighbouring tile.
TEST(ArtGame, SpriteTilesKeepATransparentRim) {
  for (const char* name : kGameOnly) {
    if (kEdgeToEdge.count(name)) continue;
    const TDecoded* d = Find(name);
    ASSERT_NE(d, nullptr) << name;
    int solid = 0;
    for (int y = 0; y < d->Pixels.Height; ++y)
      for (int x = 0; x < d->Pixels.Width; ++x) {
        const int u = x % d->TileWidth, v = y % d->TileHeight;
        const bool rim = u == 0 || v == 0 || u == d->TileWidth - 1 || v == d->TileHeight - 1;
        if (rim && At(*d, x, y) != 0) ++solid;
      }
    EXPECT_EQ(solid, 0) << name;
  }
}

// The strip wraps every 599 px with a one-pixel overlap: the last row repeats the first.
TEST(ArtGame, NearLayerTilesVertically) {
  const TDecoded* d = Find("more2");
  ASSERT_NE(d, nullptr);
  ASSERT_GE(d->Pixels.Height, 600);
  int differing = 0;
  for (int x = 0; x < d->Pixels.Width; ++x) {
    const std::uint32_t a = At(*d, x, 0), b = At(*d, x, 599);
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) {
        ++differing;
        break;
      }
  }
  EXPECT_EQ(differing, 0);
}

// Invisible collision shapes must be solid; the bar frame must let the bar show through.
TEST(ArtGame, SolidAndHollowShapes) {
  const TDecoded* wall = Find("lastwall");
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(std::count(wall->Pixels.Pixels.begin(), wall->Pixels.Pixels.end(), 0u), 0);

  const TDecoded* frame = Find("bloodback");
  ASSERT_NE(frame, nullptr);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 105; ++x) {
      const bool ring = x == 0 || y == 0 || x == 104 || y == 13;
      EXPECT_EQ(At(*frame, x, y) != 0, ring) << x << "," << y;
    }

  const TDecoded* bar = Find("blood");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(std::count(bar->Pixels.Pixels.begin(), bar->Pixels.Pixels.end(), 0u), 0);  // cut from the right

  // Filled shapes: centre and points well inside must be solid.
  struct TProbe {
    const char* Name;
    int X, Y;
  };
  const TProbe probes[] = {{"islandround", 80, 90},  {"islandround", 20, 90}, {"islandround", 80, 10},
                           {"scanarea", 80, 120},    {"scanarea", 20, 220},   {"shield", 64, 65},
                           {"shield", 10, 65},       {"shield", 64, 120},     {"ostrovbok", 76, 91},
                           {"player", 60, 50},       {"fortpushki", 16, 16},  {"fortpushki", 28, 16}};
  for (const auto& p : probes) {
    const TDecoded* d = Find(p.Name);
    ASSERT_NE(d, nullptr) << p.Name;
    EXPECT_NE(At(*d, p.X, p.Y) >> 24, 0u) << p.Name << " at " << p.X << "," << p.Y;
  }
}

// Each explosion swells, then fades: its last pattern is much fainter than its fullest.
TEST(ArtGame, ExplosionsFadeOut) {
  for (const char* name : {"exploid", "exploidsmall", "megaexplose1", "exp1", "exp2", "exp3", "exploidsmall2",
                           "exploidsmall3"}) {
    const TDecoded* d = Find(name);
    ASSERT_NE(d, nullptr) << name;
    const int count = d->Pixels.Width / d->TileWidth;
    std::vector<double> alpha(count, 0);
    for (int y = 0; y < d->Pixels.Height; ++y)
      for (int x = 0; x < d->Pixels.Width; ++x) alpha[x / d->TileWidth] += At(*d, x, y) >> 24;
    const double fullest = *std::max_element(alpha.begin(), alpha.end());
    EXPECT_LT(alpha.back(), fullest * 0.1) << name;
    EXPECT_LT(alpha.front(), fullest) << name;  // starts small
  }
}
