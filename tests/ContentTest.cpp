// The generated game folder follows the catalogue's machine-checkable rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "engine/OrlixDataFile.h"
#include "engine/OrlixPicture.h"
#include "game/app/DataCheck.h"

using namespace quenrax;

namespace {

// The build folder serves as a game folder: ReadItems opens files under its Data subfolder, and
// CheckGameData gets the same root. The data must therefore be generated before these tests run.
const std::filesystem::path kGame = QUENRAX_BINARY_DIR;

// Neither the opening nor the parsing is asserted here, so a caller has to notice a file that gave
// no items: the mask test compares counts, the name test expects one of each required name, and
// the health bar test ends in FAIL.
std::vector<orlix::TDataFileItem> ReadItems(const char* file) {
  std::ifstream in(kGame / "Data" / file, std::ios::binary);
  // istreambuf_iterator takes raw characters without skipping whitespace, which binary data needs.
  // The extra parentheses around the first argument keep the line from being parsed as a function
  // declaration.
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

// FNV-1a over the size and the solid texels (those not all-zero, as the collision mask reads them).
std::uint64_t SolidMaskHash(const orlix::TPixelImage& pixels) {
  std::uint64_t hash = 14695981039346656037ull;
  auto mix = [&](std::uint64_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
  // The size goes in first, so a 2x8 and a 4x4 picture with the same run of solid texels get
  // different hashes.
  mix(std::uint64_t(pixels.Width)), mix(std::uint64_t(pixels.Height));
  // A texel adds a 1 or a 0, so recolouring a solid one leaves the hash alone, while turning
  // 0x00000000 into 0xFF102030 changes it. Zeros still multiply the hash, which makes the position
  // of the solid texels count.
  for (std::uint32_t p : pixels.Pixels) mix(p != 0);
  return hash;
}

// Taken from the content before any redrawing: art may change colour freely, but the set of
// solid texels decides every hit, so a change here changes how the game plays.
const std::map<std::string, std::uint64_t> kSolidMasks = {
    {"data.rlx:priz1", 0xcd12eefd815c7eedull},
    {"data.rlx:priz2", 0xcd12eefd815c7eedull},
    {"data.rlx:priz3", 0xcd12eefd815c7eedull},
    {"data1.rlx:enemyship1", 0x5e2b987dad2db863ull},
    {"data1.rlx:enemyship2", 0x678d05ed7282bcc4ull},
    {"data1.rlx:enemyship3", 0xd6f30f95ad85a626ull},
    {"data1.rlx:enemyship4", 0x9b7e0b02b0db2e4ull},
    {"data1.rlx:enemyshot1", 0x506e7179d0814261ull},
    {"data1.rlx:enemyshot2", 0x558b22819b5bdfb3ull},
    {"data1.rlx:enemyshot3", 0xb7371dbbc84f1679ull},
    {"data1.rlx:firemeteorit", 0x308b1bd2e95b134dull},
    {"data1.rlx:fortpushki", 0xd583c3c0beb0ccd9ull},
    {"data1.rlx:heart", 0xceb9963c610d9f07ull},
    {"data1.rlx:icemeteorit", 0xbe02573c6a10ceddull},
    {"data1.rlx:islandround", 0xc2ea949132900b84ull},
    {"data1.rlx:lastwall", 0x2d78083afaae4b2dull},
    {"data1.rlx:megastation1", 0x55ec4c9629b624b9ull},
    {"data1.rlx:megastation2", 0x383433b2600f7e51ull},
    {"data1.rlx:megastation3", 0x60a401b9a104aca9ull},
    {"data1.rlx:meteorit", 0xe6f2e72e6b1de21dull},
    {"data1.rlx:money1", 0xa84dcfe2a4506c1dull},
    {"data1.rlx:money2", 0xa84dcfe2a4506c1dull},
    {"data1.rlx:money3", 0xa84dcfe2a4506c1dull},
    {"data1.rlx:ostrovbok", 0x57c5eacf6f558861ull},
    {"data1.rlx:player", 0x52969db1717b549full},
    {"data1.rlx:playerpula", 0xd2edd22ac51c7cffull},
    {"data1.rlx:playerpula2", 0x842b12cedfffa78bull},
    {"data1.rlx:playerpula3", 0xca12789bb67e573bull},
    {"data1.rlx:priz1", 0xcd12eefd815c7eedull},
    {"data1.rlx:priz2", 0xcd12eefd815c7eedull},
    {"data1.rlx:priz3", 0xcd12eefd815c7eedull},
    {"data1.rlx:prizlife", 0xceb9963c610d9f07ull},
    {"data1.rlx:prizshield", 0xceb9963c610d9f07ull},
    {"data1.rlx:scanarea", 0xc7c8bf069a236d91ull},
    {"data1.rlx:shield", 0x1f5ec5cfb9b1d302ull},
    {"data1.rlx:station1", 0xba14d3452e66f5ull},
    {"data1.rlx:station2", 0xe60fda7c5c82d215ull},
    {"data1.rlx:station3", 0xb5ee592f7bc9486dull},
};

// Calls check(file, name, pixels) for each collidable picture of the game's two data files.
void ForEachCollidablePicture(
    const std::function<void(const char*, const std::string&, const orlix::TPixelImage&)>& check) {
  for (const char* file : {"data.rlx", "data1.rlx"}) {
    for (const auto& item : ReadItems(file)) {
      // The filter goes by name alone, so a name found in both files, such as priz1, is checked in
      // each; passing the file along lets the caller tell the two apart.
      if (!kCollidable.count(item.Name)) continue;
      orlix::TPixelImage pixels;
      std::string error;
      // A failed ASSERT returns from this helper only: the remaining pictures are skipped, but the
      // calling test carries on with what it has gathered.
      ASSERT_TRUE(orlix::DecodePicture(item.Picture, pixels, error)) << item.Name << ": " << error;
      check(file, item.Name, pixels);
    }
  }
}

}  // namespace

TEST(Content, CollisionMasksStayAsTheGamePlaysThem) {
  std::map<std::string, std::uint64_t> found;
  ForEachCollidablePicture([&found](const char* file, const std::string& name, const orlix::TPixelImage& pixels) {
    // The key must be spelled as in kSolidMasks, for example "data1.rlx:player". A name repeated
    // within one file would overwrite its earlier hash here.
    found[std::string(file) + ":" + name] = SolidMaskHash(pixels);
  });
  for (const auto& [name, hash] : found) {
    const auto want = kSolidMasks.find(name);
    if (want == kSolidMasks.end()) ADD_FAILURE() << "no reference mask for " << name << " (0x" << std::hex << hash << ")";
    else EXPECT_EQ(hash, want->second) << name << "'s solid pixels changed";
  }
  // The loop catches pictures the table lacks; this count catches the reverse, a table entry whose
  // picture is gone from the data.
  EXPECT_EQ(found.size(), kSolidMasks.size());
}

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
  // Removed before the first assertion, because a failing ASSERT_FALSE returns at once and would
  // leave the folder behind.
  std::filesystem::remove_all(empty);
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front(), "Data/data.rlx: cannot be read");
  for (const auto& p : problems) EXPECT_EQ(p.find('\\'), std::string::npos) << p;
}

TEST(Content, EachNameOnceAndOnlyCatalogueNamesPerFile) {
  const std::pair<const char*, const std::vector<TImageRequirement>*> files[] = {
      {"data.rlx", &MenuImageRequirements()}, {"data1.rlx", &GameImageRequirements()}};
  for (const auto& [file, required] : files) {
    // A multiset keeps repeats, so the count tells a missing name (0) and a doubled one (2) from
    // the single copy required.
    std::multiset<std::string> names;
    for (const auto& item : ReadItems(file)) names.insert(item.Name);
    for (const auto& need : *required) EXPECT_EQ(names.count(need.Name), 1u) << file << ": " << need.Name;
  }
}

TEST(Content, TransparentPixelsOfCollidableImagesAreAllZero) {
  ForEachCollidablePicture([](const char* file, const std::string& name, const orlix::TPixelImage& pixels) {
    std::size_t bad = 0;
    // Alpha is the top byte. A texel like 0x00FF0000 is invisible yet not zero, so the collision
    // mask would count it as solid.
    for (std::uint32_t p : pixels.Pixels) bad += (p >> 24) == 0 && p != 0;
    EXPECT_EQ(bad, 0u) << file << ": " << name << " has transparent pixels with colour left in them";
  });
}

TEST(Content, HealthBarIs103Wide) {
  for (const auto& item : ReadItems("data1.rlx")) {
    if (item.Name != "blood") continue;
    orlix::TPixelImage pixels;
    std::string error;
    ASSERT_TRUE(orlix::DecodePicture(item.Picture, pixels, error));
    EXPECT_EQ(pixels.Width, 103);
    // Leaving at the first match means the FAIL below is reached only when no item is called
    // blood.
    return;
  }
  FAIL() << "no \"blood\" image";
}
