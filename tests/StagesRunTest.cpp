// Stages 1 to 6 played headless with the fire key held (lives topped up so the run goes on):
// what appears in which stage, and the same game again from the same seed.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/app/Random.h"
#include "platform/VirtualKeys.h"

using namespace quenrax;

namespace {

// What one run leaves behind for comparison. RandSeed is noted after the first frame in which a
// new stage number is seen, so two runs that drew random numbers differently are likely to show it
// here even if the same names appeared.
struct TRunRecord {
  std::map<int, std::set<std::string>> NamesByStage;
  std::vector<std::uint32_t> SeedAtStageStart;
};

class StagesRun : public quenrax::test::GameFixture {
 protected:
  // The seed is set before the menu and the new game, so whatever they draw comes from it too. The
  // run ends at stage 7, at game over or after 120000 frames; the caller reads Stage to learn
  // whether it got through.
  TRunRecord Play(std::uint32_t seed) {
    RandSeed = seed;
    Form->GoTo(ssMainMenu);
    Form->NewGame();
    TRunRecord record;
    int lastStage = 0;
    for (int frame = 0; frame < 120000 && Stage <= 6; ++frame) {
      if (Lives < 3) Lives = 3;
      KeyHeld[platform::VK_SPACE] = ScreenState == ssPlay;
      RunFrames(1);
      if (ScreenState == ssGameOver) break;
      if (Stage != lastStage) {
        lastStage = Stage;
        record.SeedAtStageStart.push_back(RandSeed);
      }
      // Names are gathered only during play, so sprites of other screens do not count towards a
      // stage.
      if (ScreenState != ssPlay) continue;
      auto& names = record.NamesByStage[Stage];
      for (std::int32_t i = 0; i < Engine()->Count(); ++i) names.insert(Engine()->Items(i)->Name);
    }
    return record;
  }
};

bool AnyShip(const std::set<std::string>& names) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  for (const auto& n : names)
    if (n.rfind("enemyship", 0) == 0) return true;
  return false;
}

}  // namespace

TEST_F(StagesRun, FormationsStationsMegaStationAndIslandsAppearWhereTheyShould) {
  const TRunRecord run = Play(777);
  ASSERT_GE(Stage, 7) << "the run did not get through stage 6";
  bool islandsSeen = false;
  for (int stage = 1; stage <= 6; ++stage) {
    SCOPED_TRACE(stage);
    const auto& names = run.NamesByStage.at(stage);
    EXPECT_TRUE(AnyShip(names)) << "no formation";
    EXPECT_TRUE(names.count("station")) << "no station";
    EXPECT_EQ(names.count("megastation") == 1, stage % 3 == 0) << "mega-stations belong to stages 3 and 6";
    const bool island = names.count("ostrovbok") > 0;
    if (stage < 4) {
      EXPECT_FALSE(island) << "islands come from stage 4 on";
    }
    // Islands are not demanded of each later stage; one sighting anywhere in stages 4 to 6 is
    // enough.
    islandsSeen = islandsSeen || island;
  }
  EXPECT_TRUE(islandsSeen);
}

TEST_F(StagesRun, SameSeedPlaysTheSameGame) {
  const TRunRecord first = Play(4242);
  // The fixture is taken down and set up by hand so that the second run starts from a new game
  // setup rather than from what the first left. The framework's own TearDown then ends the second.
  TearDown();
  SetUp();
  const TRunRecord second = Play(4242);
  EXPECT_EQ(first.SeedAtStageStart, second.SeedAtStageStart);
  EXPECT_EQ(first.NamesByStage, second.NamesByStage);
}
