// The streamed-song list: clamping, the decibel conversions and the loop check.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/OrlixMusic.h"

using namespace orlix;

namespace {

// The expected values follow 1000 * log10(volume / 100): 50 gives -301.03, kept as -301, and 1
// gives -2000. Zero has no logarithm, so it and negative volumes take the floor of -10000.
TEST(OrlixMusic, VolumeConversion) {
  struct TCase {
    int Volume, Expected;
  };
  for (const TCase& c : {TCase{100, 0}, {50, -301}, {10, -1000}, {1, -2000}, {0, -10000}, {-20, -10000}})
    EXPECT_EQ(SongVolumeToDecibels(c.Volume), c.Expected) << c.Volume;
}

// A negative pan follows 1000 * log10(1 + pan / 100), so -1 gives -4.36, kept as -4; a positive
// pan is its mirror image. Full left and right would need the logarithm of zero and are pinned to
// -10000 and 10000.
TEST(OrlixMusic, PanConversion) {
  struct TCase {
    int Pan, Expected;
  };
  for (const TCase& c : {TCase{0, 0}, {-100, -10000}, {-99, -2000}, {-50, -301}, {-1, -4}, {1, 4}, {50, 301},
                         {99, 2000}, {100, 10000}})
    EXPECT_EQ(SongPanToBalance(c.Pan), c.Expected) << c.Pan;
}

TEST(OrlixMusic, VolumeAndPanAreClamped) {
  TSongListItem song;
  EXPECT_EQ(song.Volume(), 100);
  song.SetVolume(150);
  EXPECT_EQ(song.Volume(), 100);
  song.SetVolume(-3);
  EXPECT_EQ(song.Volume(), 0);
  song.SetPan(-150);
  EXPECT_EQ(song.Pan(), -100);
  song.SetPan(150);
  EXPECT_EQ(song.Pan(), 100);
}

// The setters record the value before they report failure. Fail governs the setters and the
// position read, while the duration read still succeeds.
class TFakeMedia : public ISongMedia {
 public:
  bool SetVolume(int value) override {
    Volume = value;
    return !Fail;
  }
  bool SetBalance(int value) override {
    Balance = value;
    return !Fail;
  }
  bool GetPosition(double& seconds) override {
    seconds = Position;
    return !Fail;
  }
  bool GetDuration(double& seconds) override {
    seconds = Duration;
    return true;
  }
  void Rewind() override {
    ++Rewinds;
    Position = 0;
  }
  bool Fail = false;
  // Volume and Balance start at 1, which no conversion expected here yields, so a setter that was
  // not called shows up.
  int Volume = 1, Balance = 1, Rewinds = 0;
  double Position = 0, Duration = 10;
};

TEST(OrlixMusic, MediaGetsConvertedValuesAndFailures) {
  TSongListItem song;
  auto owned = std::make_unique<TFakeMedia>();
  // Taken before the move, because owned is null afterwards; the object itself stays in place on
  // the heap.
  TFakeMedia& media = *owned;
  song.SetMedia(std::move(owned));
  song.SetVolume(50);
  song.SetPan(-50);
  EXPECT_EQ(media.Volume, -301);
  EXPECT_EQ(media.Balance, -301);
  media.Fail = true;
  EXPECT_NO_THROW(song.SetVolume(10));  // ignored
  EXPECT_EQ(song.Volume(), 10);
  // Unlike a refused volume, a refused balance raises; the catch is written out so that the
  // message can be compared too.
  try {
    song.SetPan(20);
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Error setting Pan");
  }
}

// Only a looping song that has reached its end is rewound; a failed position read raises.
TEST(OrlixMusic, UpdateRewindsFinishedLoopingSongs) {
  TOrlixMusic music;
  music.Songs.Add().Loop = true;
  music.Update();  // no song has media: nothing to do

  TFakeMedia* media[3];
  for (int i = 0; i < 3; ++i) {
    TSongListItem& song = music.Songs.Add();
    auto owned = std::make_unique<TFakeMedia>();
    media[i] = owned.get();
    song.SetMedia(std::move(owned));
    song.Loop = i != 2;
  }
  media[0]->Position = 10;  // at its end
  media[1]->Position = 4;   // still playing
  media[2]->Position = 10;  // at its end, not looping
  music.Update();
  EXPECT_EQ(media[0]->Rewinds, 1);
  EXPECT_EQ(media[0]->Position, 0);
  EXPECT_EQ(media[1]->Rewinds, 0);
  EXPECT_EQ(media[2]->Rewinds, 0);

  // This song loops, so its position is read and the failure surfaces.
  media[1]->Fail = true;
  try {
    music.Update();
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Error getting position");
  }
}

}  // namespace
