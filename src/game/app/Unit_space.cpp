/*
 * Holds the storage and start values of the game's shared variables, which other code reads and
 * writes directly. ResetUnitVariables assigns the same values again, so a variable added here
 * needs a line there too.
 */
#include "game/app/Unit_space.h"

namespace quenrax {

std::int32_t StateTick = 0;
bool AppliedFullScreen = false;
bool ShieldActive = false;
double ShieldTime = 0;
TBlood* Blood = nullptr;
// Left alone by ResetUnitVariables, so a reset does not lose the form.
TForm1* Form1 = nullptr;
std::array<bool, 256> KeyReleased{};
std::array<bool, 256> KeyHeld{};
TPlayer* Player = nullptr;
std::int32_t Lives = 0;
bool SavedSoundOn = false;
bool SavedMusicOn = false;
bool SavedFullScreen = false;
std::string SavedPlayerName;
std::int32_t WeaponKind = 0;
bool PlayerBlinking = false;
std::int32_t IntroTick = 0;
TStation* Station = nullptr;
TMegaStation* MegaStation = nullptr;
TIslandGroup IslandGroup;
bool GameOverBanner = false;
TCursor* Cursor = nullptr;
bool FullScreen = false;
bool MusicOn = false;
std::int32_t CaretTick = 0;
bool SoundOn = false;
std::string PlayerName;
std::int32_t Score = 0;
// Filled by a call while the program's globals are being set up, so DefaultHiScores should not
// depend on globals of other source files.
THiScoreTable HiScores = DefaultHiScores();
std::string HiScoreName;
TLastWall* LastWall = nullptr;
std::int32_t Stage = 0;
bool NameEntryActive = false;
std::int32_t ShotTick = 0;
bool AlternateBarrel = false;
std::int32_t PrizeIndex = 0;
std::int32_t BirdCount = 0;
TShareScreen* ShareScreen = nullptr;

void ResetUnitVariables() {
  StateTick = 0;
  // The screen state is not defined among the variables above, so it is reset through its own
  // function.
  ResetScreenState();
  AppliedFullScreen = false;
  ShieldActive = false;
  ShieldTime = 0;
  // The pointers are set to null without freeing what they name; the owners have to do that.
  Blood = nullptr;
  KeyReleased.fill(false);
  KeyHeld.fill(false);
  Player = nullptr;
  Lives = 0;
  SavedSoundOn = SavedMusicOn = SavedFullScreen = false;
  SavedPlayerName.clear();
  WeaponKind = 0;
  PlayerBlinking = false;
  IntroTick = 0;
  Station = nullptr;
  MegaStation = nullptr;
  IslandGroup = TIslandGroup{};
  GameOverBanner = false;
  Cursor = nullptr;
  FullScreen = MusicOn = SoundOn = false;
  CaretTick = 0;
  PlayerName.clear();
  Score = 0;
  HiScores = DefaultHiScores();
  HiScoreName.clear();
  LastWall = nullptr;
  Stage = 0;
  NameEntryActive = false;
  ShotTick = 0;
  AlternateBarrel = false;
  PrizeIndex = 0;
  BirdCount = 0;
  ShareScreen = nullptr;
}

}  // namespace quenrax
