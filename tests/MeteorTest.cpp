/*
 * Checks how meteorites are launched, aimed, moved and replaced, and how fish and comets come and
 * go. Chance is controlled by setting RandSeed through SeedFor right before a spawn, so an added
 * or reordered random draw in the game code can change the outcome. A meteorite that ends usually
 * calls up its successor, which keeps the population steady, and the tests count live sprites to
 * see this. SpawnMeteor can also bring an island or nothing at all, depending on the stage, the
 * station and the island already present.
 */
#include <algorithm>
#include <cmath>

#include "EnemyFixture.h"
#include "game/effects/Explosion.h"
#include "game/enemies/EnemySeries.h"
#include "game/enemies/EnemyShip.h"
#include "game/enemies/Island.h"
#include "game/enemies/Meteor.h"
#include "game/enemies/Station.h"
#include "game/player/PlayerShots.h"
#include "game/player/Prizes.h"

namespace quenrax::test {
namespace {

class MeteorTest : public EnemyFixture {
 protected:
  // The base set-up has to come first, since the following lines use the player, the engine and
  // the form. IslandsAllowed stays at 1 except in the island test, which raises it to 2.
  void SetUp() override {
    EnemyFixture::SetUp();
    Player->IslandsAllowed = 1;
    form_->Series = new TEnemySeries(&Engine());
  }

  std::vector<double> StartHeights() {
    std::vector<double> heights;
    for (TBomb* b : Live<TBomb>()) heights.push_back(b->StartY);
    // Sorted so that the front is the highest start, the most negative value.
    std::sort(heights.begin(), heights.end());
    return heights;
  }
};

TEST_F(MeteorTest, LaunchStacksThePopulationAboveTheScreen) {
  struct TCase {
    std::int32_t Count, Gap;
  };
  for (const TCase& c : {TCase{2, 300}, TCase{6, 100}, TCase{20, 30}}) {
    // Meteorites and trails of the previous case have to go, or they would be counted in this one.
    Clear<TBomb>();
    Clear<TBombShleif>();
    Player->MeteorCount = c.Count;
    LaunchMeteors();
    const std::vector<double> heights = StartHeights();
    ASSERT_EQ(std::int32_t(heights.size()), c.Count);
    // Count times gap is 600 in all three cases, so the highest start is -100 - 600 = -700. With 6
    // and 100 the heights run from -700 to -200.
    for (std::int32_t i = 0; i < c.Count; ++i) EXPECT_EQ(heights[std::size_t(i)], -100 - (c.Count - i) * c.Gap);
    EXPECT_EQ(heights.front(), -700);
  }
}

TEST_F(MeteorTest, MeteoritesAreAimedAtTheScreen) {
  // Forces the next draw out of 2400 to be 0, which puts the meteorite at the left limit, X -1000.
  RandSeed = SeedFor(0, 2400);
  auto* first = new TBomb(&Engine(), -400, 0);
  EXPECT_EQ(first->X, -1000);
  EXPECT_EQ(first->Y, -400);
  for (int i = 0; i < 50; ++i) {
    auto* meteor = new TBomb(&Engine(), -100 - 10 * i, i % 3);
    EXPECT_GE(meteor->SpeedY, 1.0);
    EXPECT_LE(meteor->SpeedY, 1.9);
    // Where it crosses Y 600: t + 50 for a whole t in 0..699.
    const double cross = meteor->X + meteor->SpeedX * (600.0 - meteor->Y) / meteor->SpeedY;
    EXPECT_NEAR(cross, std::round(cross), 1e-3);
    EXPECT_GE(cross, 50 - 1e-3);
    EXPECT_LE(cross, 749 + 1e-3);
    // Kind 0 has no trail, kinds 1 and 2 have one.
    EXPECT_EQ(meteor->Trail != nullptr, i % 3 != 0);
  }
}

TEST_F(MeteorTest, MovesTumblesAnimatesAndDragsItsTrail) {
  auto* meteor = new TBomb(&Engine(), -100, 2);
  meteor->SetX(100);
  const double speedX = meteor->SpeedX, speedY = meteor->SpeedY;
  Player->SideScroll = 2;
  for (int frame = 1; frame <= 21; ++frame) meteor->DoMove(1);
  EXPECT_NEAR(meteor->Y, -100 + 21 * speedY, 1e-3);
  // The side scroll is added to the meteorite's own speed on every frame, so 21 frames shift it by
  // 21 times the sum.
  EXPECT_NEAR(meteor->X, 100 + 21 * (speedX + 2), 1e-3);
  EXPECT_EQ(meteor->PatternIndex, 3);  // frames 1, 11 and 21
  EXPECT_LE(std::abs(meteor->Angle), 2.1f + 1e-4f);  // a tenth of a degree a frame
  // The trail is placed from the meteorite's new position, 12 to the right and 80 up, after each
  // move.
  EXPECT_FLOAT_EQ(meteor->Trail->X, meteor->X + 12);
  EXPECT_FLOAT_EQ(meteor->Trail->Y, meteor->Y - 80);
}

TEST_F(MeteorTest, WhatReplacesAMeteoriteAndWhatItLeaves) {
  auto* station = new TStation(&Engine(), 250, 3, 0, -2000, 0);
  auto* ship = new TEnemyShip(&Engine(), 400, -500, 0, 0, Straight, 0, 0);
  auto* shot = new TPlayerPula(&Engine(), 0, 0, 1, 0);
  auto* bullet = new TFortPula(&Engine(), 0, 0, -90, 2.0, 0);
  auto* back = new TIslandBack(&Engine(), 0, -2000);
  auto* prize = new TPriz(&Engine(), 0, 0, 1);
  struct TCase {
    const char* What;
    orlix::TSprite* Other;
    bool Dies, Successor, Prize, Explosion;
    std::int32_t Health;
  };
  const TCase cases[] = {
      {"wall", LastWall, true, true, false, false, 100},   {"shot", shot, true, true, true, true, 100},
      {"bullet", bullet, true, true, true, true, 100},     {"station", station, true, true, false, true, 100},
      {"island", back, true, true, false, true, 100},      {"player", Player, true, false, true, true, 90},
      {"shield", Player->Shield, true, false, true, true, 100}, {"ship", ship, true, true, false, true, 100},
      {"prize", prize, false, false, false, false, 100},
  };
  for (const TCase& c : cases) {
    Clear<TBomb>();
    Clear<TExplosion>();
    // The prize made above is a collision partner and must survive, so prizes are cleared by hand.
    // This is why the count below starts at 1 and a dropped prize makes it 2.
    for (TPriz* p : Live<TPriz>())
      if (p != prize) p->Dead();
    Engine().Dead();
    Player->Health = 100;
    auto* meteor = new TBomb(&Engine(), -300, 1);
    // Moving the sprite leaves StartY at -300, and the successor's height depends on both values.
    meteor->SetX(300);
    meteor->SetY(200);
    meteor->DoCollision(c.Other, 0, 0);
    EXPECT_EQ(meteor->Deaded, c.Dies) << c.What;
    EXPECT_EQ(meteor->Trail->Deaded, c.Dies) << c.What;
    // One meteorite is live either as the successor or, for the prize, as the untouched original;
    // after the player or the shield none is left.
    EXPECT_EQ(CountLive<TBomb>(), (c.Successor ? 1 : 0) + (c.Dies ? 0 : 1)) << c.What;
    EXPECT_EQ(CountLive<TPriz>(), c.Prize ? 2 : 1) << c.What;
    EXPECT_EQ(CountLive<TExplosion>(), c.Explosion ? 1 : 0) << c.What;
    EXPECT_EQ(Player->Health, c.Health) << c.What;
    EXPECT_EQ(Score, 0) << c.What;
    if (c.Successor) {
      // -300 + 200 - 850 = -950: the start height plus the height reached, less the wall's line at
      // 850.
      EXPECT_EQ(Live<TBomb>()[0]->StartY, -300 + 200 - 850) << c.What;
    }
  }
  // A blinking player is not touched.
  PlayerBlinking = true;
  auto* meteor = new TBomb(&Engine(), -300, 0);
  meteor->DoCollision(Player, 0, 0);
  EXPECT_FALSE(meteor->Deaded);
}

TEST_F(MeteorTest, PassingBelowTheWallsLineCountsAsTouchingIt) {
  auto* meteor = new TBomb(&Engine(), -400, 0);
  meteor->SetX(3000);  // beyond the wall's end
  meteor->SetY(850);
  // Without sideways speed it stays clear of the wall, so the end can come only from the height
  // check in DoMove.
  meteor->SpeedX = 0;
  meteor->DoMove(1);
  EXPECT_TRUE(meteor->Deaded);
  ASSERT_EQ(CountLive<TBomb>(), 1);
  // Uses the height after the move, because the line is checked once the meteorite has moved.
  EXPECT_NEAR(Live<TBomb>()[0]->StartY, -400 + meteor->Y - 850, 1e-9);
}

TEST_F(MeteorTest, NoSuccessorOnceTheStageIsOver) {
  // The limit is 5 past the stage length: at exactly 5 nothing comes, at 4.99 a meteorite still
  // does.
  Player->StageDistance = Player->StageLength + 5;
  SpawnMeteor(&Engine(), -300);
  EXPECT_EQ(CountLive<TBomb>(), 0);
  Player->StageDistance = Player->StageLength + 4.99;
  SpawnMeteor(&Engine(), -300);
  EXPECT_EQ(CountLive<TBomb>(), 1);
}

TEST_F(MeteorTest, AnIslandNowAndThenInstead) {
  Player->IslandsAllowed = 2;
  Player->IslandGunCount = 2;
  Player->IslandGunMode = 1;
  // A draw of 100 out of 120 still gives a meteorite; 101 and 119, used below, fall in the
  // island's share.
  RandSeed = SeedFor(100, 120);
  SpawnMeteor(&Engine(), -300);
  EXPECT_EQ(CountLive<TBomb>(), 1);
  EXPECT_FALSE(IslandGroup.Active);

  Player->StationOnField = true;
  RandSeed = SeedFor(101, 120);
  SpawnMeteor(&Engine(), -300);
  EXPECT_FALSE(IslandGroup.Active);  // a station is slowing the scroll: nothing comes
  Player->StationOnField = false;

  RandSeed = SeedFor(119, 120);
  SpawnMeteor(&Engine(), -300);
  ASSERT_TRUE(IslandGroup.Active);
  EXPECT_EQ(IslandGroup.Back->Y, -300);
  EXPECT_LT(IslandGroup.Back->X, 500);
  EXPECT_EQ(CountLive<TIslandPushka>(), 2);

  RandSeed = SeedFor(119, 120);
  SpawnMeteor(&Engine(), -300);  // one island at a time
  EXPECT_EQ(CountLive<TIslandBack>(), 1);
  // Still the one from the first spawn: an island draw that is refused does not bring a meteorite
  // in its place.
  EXPECT_EQ(CountLive<TBomb>(), 1);
}

TEST_F(MeteorTest, TrailAnimatesEveryThirdFrame) {
  auto* trail = new TBombShleif(&Engine(), 0, 0, 1);
  std::vector<std::int32_t> patterns;
  for (int i = 0; i < 7; ++i) {
    trail->DoMove(1);
    patterns.push_back(trail->PatternIndex);
  }
  // The pattern advances on the first, fourth and seventh moves.
  EXPECT_EQ(patterns, (std::vector<std::int32_t>{1, 1, 1, 2, 2, 2, 3}));
  trail->SetPatternIndex(15);
  // Count 3 makes the next move a pattern step, so the wrap from 15 to 0 shows at once.
  trail->Count = 3;
  trail->DoMove(1);
  EXPECT_EQ(trail->PatternIndex, 0);
}

// ---- Fish and comets ------------------------------------------------------------------------

TEST_F(MeteorTest, ASchoolOfFishLivesAndEnds) {
  RandSeed = SeedFor(1, 700);  // the one chance in 700
  SpawnFish();
  const std::vector<TFish*> school = Live<TFish>();
  const std::int32_t k = std::int32_t(school.size());
  ASSERT_GE(k, 1);
  ASSERT_LE(k, 5);
  EXPECT_TRUE(Player->FishActive);
  EXPECT_EQ(Player->FishCount, k);
  // An unchanged seed proves that no random number was drawn.
  const std::uint32_t seed = RandSeed;
  SpawnFish();  // no second school, and no draw
  EXPECT_EQ(RandSeed, seed);

  // The longest lifetime decides when the school is over, as the fish end at different frames.
  std::int32_t longest = 0;
  for (TFish* fish : school) {
    EXPECT_GE(fish->Lifetime, 100);
    EXPECT_LT(fish->Lifetime, 200);
    EXPECT_GE(fish->Alpha, 100);
    EXPECT_LT(fish->Alpha, 220);
    EXPECT_GE(fish->ScaleX, 1.0f);
    EXPECT_LT(fish->ScaleX, 2.0f);
    longest = std::max(longest, fish->Lifetime);
  }
  for (std::int32_t frame = 1; frame <= longest; ++frame) {
    for (TFish* fish : school) {
      // A fish that has ended is not moved again, so its count is taken off the school only once.
      if (fish->Deaded) continue;
      const float y = fish->Y;
      fish->DoMove(1);
      EXPECT_NEAR(fish->Y, y - fish->RiseSpeed, 1e-3);
      EXPECT_GE(fish->Alpha, 0);
      EXPECT_EQ(fish->Deaded, frame == fish->Lifetime);
    }
    // The school stays active until its last fish is gone.
    EXPECT_EQ(Player->FishActive, frame < longest);
  }
  EXPECT_EQ(Player->FishCount, 0);
}

TEST_F(MeteorTest, CometsOnlyWhileTheStageAllowsThem) {
  Player->MaxBirds = 0;
  const std::uint32_t seed = RandSeed;
  SpawnComet();
  EXPECT_EQ(RandSeed, seed);  // no draw and no division by 0
  EXPECT_EQ(CountLive<TPtitsa>(), 0);

  Player->MaxBirds = 10;  // one chance in 100 per frame
  RandSeed = SeedFor(1, 100);
  SpawnComet();
  ASSERT_EQ(CountLive<TPtitsa>(), 1);
  EXPECT_EQ(BirdCount, 1);
  TPtitsa* comet = Live<TPtitsa>()[0];
  EXPECT_EQ(comet->Y, 800);
  int frames = 0;
  // The cap ends the loop should the comet never leave.
  while (!comet->Deaded && frames < 5000) {
    comet->DoMove(1);
    ++frames;
  }
  // 900 pixels at 0.5 take 1800 frames to reach -100 exactly, which is not yet below it; one more
  // frame ends the comet.
  EXPECT_EQ(frames, 1801);  // from 800 up to below -100 at 0.5 a frame
  EXPECT_EQ(BirdCount, 0);
}

}  // namespace
}  // namespace quenrax::test
