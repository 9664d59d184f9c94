/*
 * Checks prizes from the random drop to their effect: which type a draw gives, how a prize falls
 * and disappears, what each type does when picked up, and the row of indicators for active
 * effects. Pick-ups are made by calling DoCollision with the ship or its shield, and running time
 * is made by calling DoMove on the player. Chance is controlled through RandSeed, either with
 * SeedFor, which supplies a seed for a wanted draw, or by drawing ahead and restoring the seed.
 * Weapon, shield, score and lives are globals, while the indicator row belongs to the form.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "game/effects/Explosion.h"
#include "game/enemies/Island.h"
#include "game/enemies/Station.h"
#include "game/player/PlayerShots.h"
#include "game/player/Prizes.h"

namespace quenrax::test {
namespace {

using PrizesTest = PlayerFixture;

TEST_F(PrizesTest, SeedForGivesTheWantedDraw) {
  // Includes both ends of the range 0 to 799. The drop tests below rely on this to force a
  // particular roll.
  for (int r : {0, 1, 250, 251, 799}) {
    RandSeed = SeedFor(r, 800);
    EXPECT_EQ(Random(800), r);
  }
}

TEST_F(PrizesTest, RollPrizeMapsTheDrawToATypeAndAlwaysDrops) {
  struct Case {
    int Roll;
    std::string Name;
  };
  // The first and last roll of each range out of 800: 0 to 50 gives priz1, the next four ranges
  // hold 50 rolls each, 251 alone gives the extra life, and the 548 rolls from 252 up give money.
  const Case cases[] = {{0, "priz1"},        {50, "priz1"},  {51, "priz2"},      {100, "priz2"},
                        {101, "prizshield"}, {150, "prizshield"}, {151, "priz3"}, {200, "priz3"},
                        {201, "heart"},      {250, "heart"}, {251, "prizlife"},  {252, "money"},
                        {799, "money"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Roll);
    RandSeed = SeedFor(c.Roll, 800);
    RollPrize(&Engine(), 200, 100);
    TPriz* prize = FindLast<TPriz>();
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->Name, c.Name);
    EXPECT_EQ(prize->X, 200);
    EXPECT_EQ(prize->Y, 100);
    // Both calls come before the next roll, so FindLast cannot pick up this prize again.
    prize->Dead();
    Engine().Dead();
  }
  // Money takes a second draw for its look, money1..money3.
  RandSeed = SeedFor(300, 800);
  // The first draw chooses the type and is thrown away here; the second predicts the look. The
  // seed is then set again so that RollPrize repeats both in this order.
  Random(800);
  const int look = Random(3);
  RandSeed = SeedFor(300, 800);
  RollPrize(&Engine(), 0, 0);
  TPriz* money = FindLast<TPriz>();
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(money->Image->Name, "money" + std::to_string(look + 1));
  EXPECT_EQ(money->FramePeriod, 14);
  EXPECT_EQ(money->LastPattern, 6);
}

TEST_F(PrizesTest, PrizeSinksAnimatesAndIsRetiredBelowTheWall) {
  TPlayer* p = MakePlayer();
  p->SideScroll = -2;
  auto* prize = new TPriz(&Engine(), 100, 840, 1);
  // Twelve steps of 0.4 sink it by 4.8, and twelve shifts of -2 move it by -24.
  for (int frame = 1; frame <= 12; ++frame) prize->DoMove(1);
  EXPECT_EQ(prize->PatternIndex, 1);  // first change at once, next after 12 frames
  EXPECT_NEAR(prize->Y, 840 + 12 * 0.4, 1e-3);
  EXPECT_EQ(prize->X, 100 - 24);
  EXPECT_FALSE(prize->Deaded);
  // From 840 the limit of 850 is about 25 steps away, so the count of 30 only keeps a prize that
  // never dies from looping forever.
  for (int frame = 0; frame < 30 && !prize->Deaded; ++frame) prize->DoMove(1);
  EXPECT_TRUE(prize->Deaded);
  EXPECT_GT(prize->Y, 850);
  // Less than one step and a bit past the limit, which shows the prize goes as soon as it crosses.
  EXPECT_LT(prize->Y, 850.5);
}

TEST_F(PrizesTest, WeaponPrizesSetTheWeaponGunAndIndicator) {
  struct Case {
    int Type, Weapon, GunPattern;
    std::string IndicatorImage;
  };
  // Prize types and weapons are numbered differently, as type 3 is the shield: type 4 gives weapon
  // 2. The gun patterns have an order of their own as well.
  const Case cases[] = {{1, 0, 0, "priz1"}, {2, 1, 2, "priz2"}, {4, 2, 1, "priz3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    // A fresh form per case, otherwise the indicator of the previous weapon would be in the row
    // already.
    TearDown();
    SetUp();
    TPlayer* p = MakePlayer();
    auto* prize = new TPriz(&Engine(), 300, 300, c.Type);
    prize->DoCollision(p, 0, 0);
    EXPECT_TRUE(prize->Deaded);
    EXPECT_EQ(WeaponKind, c.Weapon);
    EXPECT_EQ(p->Gun->PatternIndex, c.GunPattern);
    EXPECT_EQ(p->WeaponTime, 80.0);
    ASSERT_EQ(form_->IndicatorCount, 1);
    const TPrizeIndicator& entry = form_->Indicators[0];
    EXPECT_EQ(entry.Kind, 1);
    // The indicator counts weapons from 1, so weapon 2 is entry type 3 and shows priz3.
    EXPECT_EQ(entry.Type, c.Weapon + 1);
    EXPECT_EQ(entry.Sprite->Image->Name, c.IndicatorImage);
    EXPECT_EQ(entry.Sprite->X, 15);
    EXPECT_EQ(entry.Sprite->Y, 515);
  }
}

TEST_F(PrizesTest, WeaponRunsOutWhenItsTimeFallsToTen) {
  TPlayer* p = MakePlayer();
  (new TPriz(&Engine(), 300, 300, 2))->DoCollision(p, 0, 0);
  // 80 less 700 steps of 0.1 leaves a hair above 10 in floating point: the weapon ends on
  // the 701st frame.
  for (int frame = 1; frame <= 700; ++frame) p->DoMove(1);
  EXPECT_EQ(WeaponKind, 1);
  EXPECT_NEAR(p->WeaponTime, 10.0, 1e-9);
  p->DoMove(1);
  EXPECT_EQ(WeaponKind, -1);
  // Losing the weapon also resets the gun's look and takes its indicator out of the row.
  EXPECT_EQ(p->Gun->PatternIndex, 0);
  EXPECT_EQ(form_->IndicatorCount, 0);
}

TEST_F(PrizesTest, NewWeaponReplacesTheIndicatorSameWeaponKeepsIt) {
  TPlayer* p = MakePlayer();
  (new TPriz(&Engine(), 300, 300, 1))->DoCollision(p, 0, 0);
  TPlayerPriz* first = form_->Indicators[0].Sprite;
  // Lowered to tell refilling from adding: the second pick-up must give 80, not 110.
  p->WeaponTime = 30;
  (new TPriz(&Engine(), 300, 300, 1))->DoCollision(p, 0, 0);
  EXPECT_EQ(form_->IndicatorCount, 1);
  EXPECT_EQ(form_->Indicators[0].Sprite, first);
  EXPECT_FALSE(first->Deaded);
  EXPECT_EQ(p->WeaponTime, 80.0);

  (new TPriz(&Engine(), 300, 300, 2))->DoCollision(p, 0, 0);
  EXPECT_EQ(WeaponKind, 1);
  EXPECT_EQ(form_->IndicatorCount, 1);
  // A different weapon retires the old sprite, and the new one takes over the first place at Y 515
  // instead of starting a second row.
  EXPECT_TRUE(first->Deaded);
  EXPECT_EQ(form_->Indicators[0].Type, 2);
  EXPECT_EQ(form_->Indicators[0].Sprite->Image->Name, "priz2");
  EXPECT_EQ(form_->Indicators[0].Sprite->Y, 515);
}

TEST_F(PrizesTest, IndicatorRowRemovalShiftsLaterEntries) {
  MakePlayer();
  AddIndicator(&Engine(), 1, 1);
  AddIndicator(&Engine(), 2, 3);  // another kind appends below
  ASSERT_EQ(form_->IndicatorCount, 2);
  // Rows are 100 apart, the first one at 515.
  EXPECT_EQ(form_->Indicators[1].Sprite->Y, 615);
  TPlayerPriz* firstSprite = form_->Indicators[0].Sprite;
  TPlayerPriz* secondSprite = form_->Indicators[1].Sprite;

  // Kind 1 is present, but with type 1; both values have to match. FindIndicator leaves its result
  // in the global PrizeIndex, which RemoveIndicator then works on, so the search has to come
  // first.
  FindIndicator(1, 3);
  EXPECT_EQ(PrizeIndex, -1);
  RemoveIndicator();  // nothing found: nothing changes
  EXPECT_EQ(form_->IndicatorCount, 2);

  FindIndicator(1, 1);
  EXPECT_EQ(PrizeIndex, 0);
  RemoveIndicator();
  EXPECT_EQ(form_->IndicatorCount, 1);
  // Removal moves Kind and Type up but leaves the sprites where they are: the first sprite now
  // stands for the second entry and keeps its place at the top. The last sprite is the one
  // retired, and its slot is cleared.
  EXPECT_EQ(form_->Indicators[0].Sprite, firstSprite);
  EXPECT_EQ(form_->Indicators[0].Kind, 2);
  EXPECT_EQ(form_->Indicators[0].Type, 3);
  EXPECT_TRUE(secondSprite->Deaded);
  EXPECT_EQ(form_->Indicators[1].Sprite, nullptr);
}

TEST_F(PrizesTest, OtherPrizesTakeTheirEffect) {
  Blood = new TBlood(&Engine());
  TPlayer* p = MakePlayer();
  Lives = 3;
  p->Health = 50;
  (new TPriz(&Engine(), 0, 0, 5))->DoCollision(p, 0, 0);
  // Health goes up by 30, from 50.
  EXPECT_EQ(p->Health, 80);
  (new TPriz(&Engine(), 0, 0, 6))->DoCollision(p, 0, 0);
  EXPECT_EQ(Lives, 4);

  for (int type : {7, 8, 9}) {
    Score = 1000;
    // The points are drawn ahead and the seed restored, so the prize draws the same number. All
    // three money types use the same range, 0 to 69.
    const std::uint32_t seed = RandSeed;
    const int points = Random(70);
    RandSeed = seed;
    (new TPriz(&Engine(), 0, 0, type))->DoCollision(p, 0, 0);
    EXPECT_EQ(Score, 1000 + points) << type;
  }
  // Forces the lowest draw.
  RandSeed = SeedFor(0, 70);
  Score = 5;
  (new TPriz(&Engine(), 0, 0, 7))->DoCollision(p, 0, 0);
  EXPECT_EQ(Score, 5);  // money can be worth nothing
}

TEST_F(PrizesTest, ShieldPrizesAddTheirTime) {
  TPlayer* p = MakePlayer();
  (new TPriz(&Engine(), 0, 0, 3))->DoCollision(p, 0, 0);
  EXPECT_TRUE(ShieldActive);
  // With the shield up, collisions pass from the ship to the shield, which is why the second prize
  // below has to accept the shield as well.
  EXPECT_EQ(ShieldTime, 100.0);
  EXPECT_TRUE(p->Shield->Visible);
  EXPECT_TRUE(p->Shield->Collide);
  EXPECT_FALSE(p->Collide);
  for (int i = 0; i < 10; ++i) p->DoMove(1);
  // The shield itself picks the second one up.
  (new TPriz(&Engine(), 0, 0, 3))->DoCollision(p->Shield, 0, 0);
  // Ten frames use up 1.0, and the second prize adds 100 to the remaining 99. Shield time is
  // summed, unlike weapon time, which is only refilled.
  EXPECT_NEAR(ShieldTime, 199.0, 1e-9);
  // 1000 frames per prize.
  int frames = 0;
  // The limit ends the loop if the shield never runs out.
  while (ShieldActive && frames < 5000) {
    p->DoMove(1);
    ++frames;
  }
  // 199 / 0.1 = 1990; one frame either way is allowed for rounding in the repeated subtraction.
  EXPECT_NEAR(frames, 1990, 1);
  EXPECT_TRUE(p->Collide);
}

TEST_F(PrizesTest, OnlyTheShipOrShieldPickAPrizeUp) {
  TPlayer* p = MakePlayer();
  // An extra-life prize, so a wrongly accepted pick-up would show as 3 lives.
  auto* prize = new TPriz(&Engine(), 0, 0, 6);
  auto* shot = new TPlayerPula(&Engine(), 0, 0, 1, 0);
  auto* other = new TPriz(&Engine(), 0, 0, 1);
  Lives = 2;
  prize->DoCollision(shot, 0, 0);
  prize->DoCollision(other, 0, 0);
  EXPECT_FALSE(prize->Deaded);
  EXPECT_EQ(Lives, 2);
  (void)p;
}

TEST_F(PrizesTest, PrizeFallingOntoADeckVanishesWithoutEffect) {
  TPlayer* p = MakePlayer();
  Lives = 2;
  // Extra-life prizes again, so that Lives would reveal any effect. They vanish on both kinds of
  // deck without giving one.
  auto* onIsland = new TPriz(&Engine(), 0, 0, 6);
  onIsland->DoCollision(new TIslandRound(&Engine(), 0, 0), 0, 0);
  auto* onStation = new TPriz(&Engine(), 0, 0, 6);
  onStation->DoCollision(new TFortRound(&Engine(), nullptr, 0, 0), 0, 0);
  EXPECT_TRUE(onIsland->Deaded);
  EXPECT_TRUE(onStation->Deaded);
  EXPECT_EQ(Lives, 2);
  // When the ship's pair came first, the prize was taken.
  auto* taken = new TPriz(&Engine(), 0, 0, 6);
  taken->DoCollision(p, 0, 0);
  // The same type does give its life when the ship is what it meets.
  EXPECT_EQ(Lives, 3);
}

TEST_F(PrizesTest, HelpPagePrizesAnimateInPlace) {
  auto* weapon = new TMenuPriz(&Engine(), 125, 198, 1);
  auto* money = new TMenuPriz(&Engine(), 240, 416, 7);
  EXPECT_EQ(weapon->Name, "priz");
  EXPECT_EQ(weapon->FramePeriod, 6);
  EXPECT_EQ(weapon->LastPattern, 8);
  EXPECT_EQ(money->FramePeriod, 10);
  EXPECT_EQ(money->LastPattern, 5);
  // The first change comes on move 1 and the next ones every 6 moves: pattern 8 appears on move 43
  // and pattern 0 on move 49. After 54 moves it still shows 0, and move 55 starts the next round.
  for (int i = 0; i < 6 * 9; ++i) weapon->DoMove(1);
  EXPECT_EQ(weapon->PatternIndex, 0);  // 9 patterns round, back to 0
  weapon->DoMove(1);
  EXPECT_EQ(weapon->PatternIndex, 1);
  // Unlike falling prizes, these keep their place however long they are animated.
  EXPECT_EQ(weapon->X, 125);
  EXPECT_EQ(weapon->Y, 198);
}

}  // namespace
}  // namespace quenrax::test
