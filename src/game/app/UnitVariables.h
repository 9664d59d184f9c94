// The unit variables: the game's shared state outside the form, read and written directly by
// the form, the stage flow and the game's objects.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "game/app/HiScores.h"
#include "game/enemies/IslandGroup.h"

namespace quenrax {

class TPlayer;
class TBlood;
class TCursor;
class TStation;
class TMegaStation;
class TLastWall;
class TShareScreen;

extern std::int32_t StateTick;
extern std::uint8_t ScreenState;
extern bool AppliedFullScreen;
extern bool ShieldActive;
extern double ShieldTime;
extern TBlood* Blood;
extern std::array<bool, 256> KeyReleased;
extern std::array<bool, 256> KeyHeld;
extern TPlayer* Player;
extern std::int32_t Lives;
extern bool SavedSoundOn;
extern bool SavedMusicOn;
extern bool SavedFullScreen;
extern std::string SavedPlayerName;
extern std::int32_t WeaponKind;
extern bool PlayerBlinking;
extern std::int32_t IntroTick;
extern TStation* Station;
extern TMegaStation* MegaStation;
extern TIslandGroup IslandGroup;
extern bool GameOverBanner;
extern TCursor* Cursor;
extern bool FullScreen;
extern bool MusicOn;
extern std::int32_t CaretTick;
extern bool SoundOn;
extern std::string PlayerName;
extern std::int32_t Score;
extern THiScoreTable HiScores;
extern std::string HiScoreName;
extern TLastWall* LastWall;
extern std::int32_t Stage;
extern bool NameEntryActive;
extern std::int32_t ShotTick;
extern bool AlternateBarrel;
extern std::int32_t PrizeIndex;
extern std::int32_t BirdCount;
extern TShareScreen* ShareScreen;

// Puts every unit variable back to its start value (program start; tests).
void ResetUnitVariables();

}  // namespace quenrax
