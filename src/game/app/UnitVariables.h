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

// A variable that names a sprite is not cleared when the sprite dies: it is used only while
// the sprite is known to be alive.
extern std::int32_t StateTick;             // frames in the current screen state; paces slide-ins, fades, timeouts
extern std::uint8_t ScreenState;           // the screen state now showing, one of the ss... values
extern bool AppliedFullScreen;             // the screen mode in force; FullScreen is the option chosen
extern bool ShieldActive;                  // a shield prize is running
extern double ShieldTime;                  // shield time left: +100 per shield prize, -0.1 per player frame
extern TBlood* Blood;                      // the health bar of the play screen
extern std::array<bool, 256> KeyReleased;  // per key code: released, not yet acted on (the handler clears it)
extern std::array<bool, 256> KeyHeld;      // per key code: down now
extern TPlayer* Player;                    // the player's ship, made at each stage intro
extern std::int32_t Lives;                 // lives left; 0 ends the game
extern bool SavedSoundOn;                  // SoundOn as it was when Options opened; Cancel restores it
extern bool SavedMusicOn;                  // MusicOn, likewise
extern bool SavedFullScreen;               // FullScreen, likewise
extern std::string SavedPlayerName;        // PlayerName, likewise
extern std::int32_t WeaponKind;            // the special weapon in force: -1 none, 0..2 after weapon prizes 1..3
extern bool PlayerBlinking;                // the ship blinks after a lost life or a crash; nothing hurts it then
extern std::int32_t IntroTick;             // frames of the stage intro, up to 750
extern TStation* Station;                  // the station of the current stage
extern TMegaStation* MegaStation;          // the mega-station of the current stage
extern TIslandGroup IslandGroup;           // the island on the field: its guns, back and deck, and volley pacing
extern bool GameOverBanner;                // the game-over screen's first phase, before the name-entry panel
extern TCursor* Cursor;                    // the menu pointer; each menu screen makes a new one
extern bool FullScreen;                    // option: run full screen
extern bool MusicOn;                       // option: play module music
extern std::int32_t CaretTick;             // blink counter of the edit fields' caret
extern bool SoundOn;                       // option: play sound effects; no effect sounds without it
extern std::string PlayerName;             // the name typed in Options; sent with an online score
extern std::int32_t Score;                 // points of the current game
extern THiScoreTable HiScores;             // the local table of the ten best scores
extern std::string HiScoreName;            // the name typed at game over, for the table and an online score
extern TLastWall* LastWall;                // the invisible wall below the screen, made when play starts
extern std::int32_t Stage;                 // the current stage, from 1
extern bool NameEntryActive;               // the game-over name entry takes keys
extern std::int32_t ShotTick;              // frames since the player's last shot, held against the fire rate
extern bool AlternateBarrel;               // which barrel the next plain shot leaves from
extern std::int32_t PrizeIndex;            // result of the last indicator search (-1: not found)
extern std::int32_t BirdCount;             // comets alive
extern TShareScreen* ShareScreen;          // the publisher screen, made at start-up

// Puts every unit variable back to its start value (program start; tests).
void ResetUnitVariables();

}  // namespace quenrax
