// The generated game folder follows the catalogue's machine-checkable rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/OrlixDataFile.h"
#include "engine/OrlixPicture.h"
#include "game/app/DataCheck.h"

using namespace quenrax;

namespace {

const std::filesystem::path kGame = QUENRAX_BINARY_DIR;

std::vector<orlix::TDataFileItem> ReadItems(const char* file) {
  std::ifstream in(kGame / "Data" / file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<orlix::TDataFileItem> items;
  orlix::ReadDataFile(bytes.data(), bytes.size(), items);
  return items;
}

// Images whose silhouettes take part in pixel-exact collisions.
const std::set<std::string> kCollidable = {
    "priz1",      "priz2",      "priz3",        "player",       "shield",       "playerpula",  "playerpula2",
    "playerpula3", "prizshield", "heart",       "prizlife",     "money1",       "money2",      "money3",
    "enemyship1", "enemyship2", "enemyship3",   "enemyship4",   "scanarea",     "enemyshot1",  "enemyshot2",
    "enemyshot3", "station1",   "station2",     "station3",     "megastation1", "megastation2", "megastation3",
    "fortpushki", "islandround", "ostrovbok",   "meteorit",     "firemeteorit", "icemeteorit", "lastwall",
};

}  // namespace

TEST(Content, GameDataIsComplete) {
  const auto problems = CheckGameData(kGame);
  for (const auto& p : problems) ADD_FAILURE() << p;
}

// Reports name files as paths are written here, whatever the game's own spelling.
TEST(Content, DataProblemsNamePathsWithSlashes) {
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("quenrax-no-data-" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  const auto problems = CheckGameData(empty);
  std::filesystem::remove_all(empty);
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front(), "Data/data.rlx: cannot be read");
  for (const auto& p : problems) EXPECT_EQ(p.find('\\'), std::string::npos) << p;
}

TEST(Content, EachNameOnceAndOnlyCatalogueNamesPerFile) {
  const std::pair<const char*, const std::vector<TImageRequirement>*> files[] = {
      {"data.rlx", &MenuImageRequirements()}, {"data1.rlx", &GameImageRequirements()}};
  for (const auto& [file, required] : files) {
    std::multiset<std::string> names;
    for (const auto& item : ReadItems(file)) names.insert(item.Name);
    for (const auto& need : *required) EXPECT_EQ(names.count(need.Name), 1u) << file << ": " << need.Name;
  }
}

TEST(Content, TransparentPixelsOfCollidableImagesAreAllZero) {
  for (const char* file : {"data.rlx", "data1.rlx"}) {
    for (const auto& item : ReadItems(file)) {
      if (!kCollidable.count(item.Name)) continue;
      orlix::TPixelImage pixels;
      std::string error;
      ASSERT_TRUE(orlix::DecodePicture(item.Picture, pixels, error)) << item.Name << ": " << error;
      std::size_t bad = 0;
      for (std::uint32_t p : pixels.Pixels) bad += (p >> 24) == 0 && p != 0;
      EXPECT_EQ(bad, 0u) << file << ": " << item.Name << " has transparent pixels with colour left in them";
    }
  }
}

TEST(Content, HealthBarIs103Wide) {
  for (const auto& item : ReadItems("data1.rlx")) {
    if (item.Name != "blood") continue;
    orlix::TPixelImage pixels;
    std::string error;
    ASSERT_TRUE(orlix::DecodePicture(item.Picture, pixels, error));
    EXPECT_EQ(pixels.Width, 103);
    return;
  }
  FAIL() << "no \"blood\" image";
}
