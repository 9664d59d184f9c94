/*
 * Fills the lists of the two audio components from constant tables. The names are the keys that
 * PlaySound, StartMusic and StopMusic look up, so renaming an entry silences its callers without
 * an error. The file names are stored as written and nothing is loaded here.
 */
#include "game/app/GameSounds.h"

#include "engine/OrlixMusic.h"
#include "engine/OrlixSound3D.h"

namespace quenrax {

// Entries are appended without looking for existing ones, so this is meant to run once for each
// component; a second call would double every name.
void FillGameSoundLists(orlix::TOrlixSound3D& sound) {
  orlix::TAudioPathListItem& path = sound.AudioPathList.Add();
  path.Name = "path";
  path.AudioPathType = orlix::aptStereo;
  path.Pool = false;
  path.Channels = 32;

  struct TEffect {
    const char* Name;
    const char* FileName;
    int Volume;
  };
  // Two names may share a file: "check" and "check2" both play BULLET06.wav at volume 80, and can
  // still be changed separately.
  static const TEffect kEffects[] = {
      {"check", "Sounds\\BULLET06.wav", 80},         {"shot", "Sounds\\fly_fire.wav", 100},
      {"bombexp", "Sounds\\explode1.wav", 100},      {"miniexp", "Sounds\\explosion.wav", 100},
      {"enemyshot", "Sounds\\laser.wav", 100},       {"stagecompl", "Sounds\\MUS_36.wav", 100},
      {"begin", "Sounds\\intro.wav", 100},           {"takeit", "Sounds\\CLICK4.wav", 100},
      {"shot2", "Sounds\\fire.wav", 100},            {"shot3", "Sounds\\laser_s.wav", 100},
      {"enemydeath", "Sounds\\Explosion3.wav", 100}, {"stationdeath", "Sounds\\us_explosion1.wav", 100},
      {"check2", "Sounds\\BULLET06.wav", 80},
  };
  for (const TEffect& effect : kEffects) {
    orlix::TSoundListItem& item = sound.SoundList.Add();
    item.Name = effect.Name;
    item.FileName = effect.FileName;
    item.Volume = effect.Volume;
  }

  static const char* const kModules[][2] = {
      {"menumusic", "Sounds\\1.xm"}, {"gamemusic", "Sounds\\2.xm"}, {"losemusic", "Sounds\\3.xm"}};
  for (const auto& module : kModules) {
    orlix::TModListItem& item = sound.ModList.Add();
    item.Name = module[0];
    item.FileName = module[1];
    // Each module loops, so music goes on until something stops it.
    item.Loop = true;
  }
}

// The names here are separate from the effects': "shot" stands in both tables with a different
// file and volume.
void FillGameSongList(orlix::TOrlixMusic& music) {
  struct TSong {
    const char* Name;
    const char* FileName;
    int Volume;
  };
  static const TSong kSongs[] = {{"shot", "Sounds\\BIGGUN.wav", 40},
                                 {"fshot", "Sounds\\Explosion1.wav", 100},
                                 {"smexp", "Sounds\\us_explosion", 100},
                                 {"exp", "Sounds\\explosion.wav", 100},
                                 {"check", "Sounds\\BULLET13.wav", 100}};
  for (const TSong& entry : kSongs) {
    orlix::TSongListItem& song = music.Songs.Add();
    song.Name = entry.Name;
    song.FileName = entry.FileName;
    song.SetVolume(entry.Volume);
  }
}

}  // namespace quenrax
