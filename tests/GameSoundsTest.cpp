// The game's sound tables: what the form's sound and song components are filled with.
#include <gtest/gtest.h>

#include "engine/OrlixMusic.h"
#include "engine/OrlixSound3D.h"
#include "game/app/GameSounds.h"

namespace quenrax::test {
namespace {

// The counts are asserted before anything is indexed, because AudioPathList[0] exists only if the
// list was filled. Sounds and modules are then looked up by name, so their order in the lists does
// not matter here.
TEST(GameSounds, SoundTableHasOnePathThirteenEffectsAndThreeLoopingModules) {
  orlix::TOrlixSound3D sound;
  FillGameSoundLists(sound);
  ASSERT_EQ(sound.AudioPathList.Count(), 1);
  EXPECT_EQ(sound.AudioPathList[0].Name, "path");
  EXPECT_EQ(sound.AudioPathList[0].AudioPathType, orlix::aptStereo);
  EXPECT_EQ(sound.AudioPathList[0].Channels, 32);
  EXPECT_EQ(sound.SoundList.Count(), 13);
  EXPECT_EQ(sound.ModList.Count(), 3);
  for (const char* name : {"check", "check2", "stationdeath"}) EXPECT_NE(sound.SoundList.Find(name), nullptr) << name;
  EXPECT_EQ(sound.SoundList.Find("check")->Volume, 80);
  EXPECT_EQ(sound.SoundList.Find("check2")->FileName, "Sounds\\BULLET06.wav");
  struct TModule {
    const char* Name;
    const char* FileName;
  };
  // Naming TModule in the first element fixes the element type of the braced list; the two bare
  // pairs are converted to it.
  for (const TModule& m : {TModule{"menumusic", "Sounds\\1.xm"}, {"gamemusic", "Sounds\\2.xm"},
                           {"losemusic", "Sounds\\3.xm"}}) {
    const orlix::TModListItem* module = sound.ModList.Find(m.Name);
    // This has to stop the test, since the pointer is dereferenced on the next lines.
    ASSERT_NE(module, nullptr) << m.Name;
    EXPECT_EQ(module->FileName, m.FileName);
    EXPECT_TRUE(module->Loop);
  }
}

// Here the order does matter: songs are read by index, so inserting one before the third breaks
// the test.
TEST(GameSounds, SongListHasFiveSongs) {
  orlix::TOrlixMusic music;
  FillGameSongList(music);
  ASSERT_EQ(music.Songs.Count(), 5);
  EXPECT_EQ(music.Songs[0].Name, "shot");
  EXPECT_EQ(music.Songs[0].Volume(), 40);
  EXPECT_EQ(music.Songs[2].FileName, "Sounds\\us_explosion");
}

}  // namespace
}  // namespace quenrax::test
