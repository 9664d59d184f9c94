/*
 * Runs the real game frame by frame through the fixture and checks two things: the settings that
 * SetupStage gives the player and the form for a stage, and the quit dialog holding the game
 * still. Both tests first go from the main menu into play. Input arrives as events pushed to the
 * window and takes effect when the next frame runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GameFixture.h"
#include "game/player/Player.h"
#include "platform/VirtualKeys.h"

using namespace quenrax;
using quenrax::test::GameFixture;

namespace {

// A release alone is enough for these tests: Escape opens and closes the dialog without a press
// before it.
platform::TEvent KeyUp(int key) {
  platform::TEvent event;
  event.Type = platform::TEvent::Kind::KeyUp;
  event.Key = key;
  return event;
}

class StageFlow : public GameFixture {
 protected:
  // A new game from the main menu, run into play.
  void StartPlay() {
    Form->GoTo(ssMainMenu);
    Form->NewGame();
    // The limit of 800 frames turns a game that never reaches play into a failed check instead of
    // an endless loop.
    for (int i = 0; i < 800 && ScreenState != ssPlay; ++i) RunFrames(1);
    ASSERT_EQ(ScreenState, ssPlay);
  }

  // Listed in the engine's own order, so two snapshots can be compared index by index only while
  // no sprite is added, removed or moved within the list.
  std::vector<std::pair<float, float>> Positions() {
    std::vector<std::pair<float, float>> all;
    for (std::int32_t i = 0; i < Engine()->Count(); ++i) all.push_back({Engine()->Items(i)->X, Engine()->Items(i)->Y});
    return all;
  }
};

}  // namespace

TEST_F(StageFlow, SetupStageFollowsTheStageTable) {
  StartPlay();
  // Limit1 of 0 means the limit is not checked for that row, and MegaAt counts only where Mega is
  // true.
  struct Row { int Stage; double Length; int Stations; bool Mega; double MegaAt; int Variants, Kinds, Formations, Limit1; };
  // PatternLimit1 falls 600, 575, 525, 450, 350 over stages 1 to 5, as the limits carry over.
  const Row rows[] = {
      {1, 50, 1, false, 0, 2, 1, 8, 600},   {2, 80, 2, false, 0, 2, 2, 11, 575},
      {3, 140, 3, true, 120, 3, 0, 11, 525}, {4, 50, 1, false, 0, 3, 3, 15, 450},
      {5, 80, 2, false, 0, 4, 3, 15, 350},  {6, 140, 3, true, 120, 4, 3, 20, 325},
      {9, 140, 3, true, 120, 5, 4, 20, 0},  {12, 140, 3, true, 120, 5, 4, 20, 0},
  };
  // The rows must run in this order: SetupStage lowers the PatternLimit1 left by the stage before,
  // and only stage 1 gets a starting value. After stage 6 the table skips stages, so the limit is
  // no longer compared.
  for (const Row& row : rows) {
    Stage = row.Stage;
    if (row.Stage == 1) Form->PatternLimit1 = 600;
    Form->SetupStage();
    SCOPED_TRACE(row.Stage);
    EXPECT_EQ(Player->StageLength, row.Length);
    EXPECT_EQ(Player->StationCount, row.Stations);
    EXPECT_EQ(Player->MegaStationDue, row.Mega);
    if (row.Mega) {
      EXPECT_EQ(Player->MegaStationAt, row.MegaAt);
    }
    EXPECT_EQ(Player->VariantCount, row.Variants);
    if (row.Stage != 3) {
      EXPECT_EQ(Player->ShipKindCount, row.Kinds);
    }
    EXPECT_EQ(Player->FormationCount, row.Formations);
    if (row.Limit1) {
      EXPECT_EQ(Form->PatternLimit1, row.Limit1);
    }
    EXPECT_FALSE(IslandGroup.Active);
    EXPECT_EQ(IslandGroup.Guns[2], nullptr);  // the whole island record is reset
  }
}

TEST_F(StageFlow, QuitDialogFreezesTheGameAndEscResumes) {
  StartPlay();
  RunFrames(100);
  Window.Push(KeyUp(platform::VK_ESCAPE));
  RunFrames(1);
  ASSERT_EQ(ScreenState, ssQuitDialog);
  RunFrames(1);
  const auto frozen = Positions();
  const std::int32_t score = Score;
  RunFrames(60);
  EXPECT_EQ(Positions().size(), frozen.size() + 0);
  // Only the dialog's own sprites (panel, lights, pointer) may move; the game's stand still.
  std::size_t moved = 0;
  const auto now = Positions();
  // A sprite counts once if its X or Y differs, since each comparison adds 0 or 1.
  for (std::size_t i = 0; i < std::min(now.size(), frozen.size()); ++i) moved += now[i] != frozen[i];
  EXPECT_LE(moved, 7u);
  EXPECT_EQ(Score, score);
  Window.Push(KeyUp(platform::VK_ESCAPE));
  RunFrames(1);
  EXPECT_EQ(ScreenState, ssPlay);
}
