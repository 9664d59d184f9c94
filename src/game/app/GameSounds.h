// The game's sound tables: the effects and modules of the sound component, and the song list
// of the streamed-song component.
#pragma once

namespace orlix {
class TOrlixSound3D;
class TOrlixMusic;
}  // namespace orlix

namespace quenrax {

// One stereo path "path" of 32 channels, thirteen effects on it, and the three looping
// modules "menumusic", "gamemusic" and "losemusic".
void FillGameSoundLists(orlix::TOrlixSound3D& sound);
// Five songs that nothing plays.
void FillGameSongList(orlix::TOrlixMusic& music);

}  // namespace quenrax
