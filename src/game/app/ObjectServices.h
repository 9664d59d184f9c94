// The one door from the game's objects (enemies, player, effects) to the rest of the game:
// the unit variables, the random generator, and the few things of the form they use. The
// objects include nothing else from app/, and nothing here needs the form's class.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "game/app/Random.h"
#include "game/app/UnitVariables.h"
#include "game/enemies/WaveSlots.h"
#include "game/player/PrizeIndicator.h"

namespace orlix {
class TOrlixFont;
class TOrlixSprite;
class TImageListItem;
}  // namespace orlix

namespace quenrax {

class TEnemySeries;

// ---- Sound, images, fonts, sprites -----------------------------------------------------

// A sound effect by name; silent while sound is off and before the form exists.
void PlayEffect(const std::string& name);
// An image of the loaded image list by name; a missing one is reported once.
orlix::TImageListItem* FindImage(const std::string& name);
// The figures under the weapon indicators are written in the HUD's font.
orlix::TOrlixFont& HudFont();
// The menus' running text line measures its characters in its own font.
orlix::TOrlixFont& TickerFont();
// The engine every sprite of the game lives in. A sprite that creates sprites uses its own
// Engine; this is for the frame loop's spawners, which have none.
orlix::TOrlixSprite* SpriteEngine();

// ---- Screen states ---------------------------------------------------------------------

// Play proper: not a menu, a dialog, the stage intro or an end-of-stage screen.
bool InPlay();
// The stage intro or the stage-complete screen is showing.
bool InStageChange();
// The form enters these screens at once, in the middle of the caller's frame.
void EnterGameOverState();
void EnterStageCompleteState();

// ---- What the form keeps for the objects ------------------------------------------------

// Frames between station volleys and between mega-station volleys (0: they do not fire, and
// so without a form).
std::int32_t StationFireInterval();
std::int32_t MegaStationFireInterval();
// Which island gun (1..3) fires next when they take turns.
std::int32_t& IslandGunTurn();
// The two limits that pick a formation's movement pattern from a draw of 0..1000.
std::int32_t PatternLimit1();
std::int32_t PatternLimit2();
// The player's health carried over from the last stage; a new player starts with it.
std::int32_t CarriedHealth();
// Movement values of the formation being launched, one slot per ship.
std::array<TWaveSlot, 11>& WaveSlots();
// The stage's formation controller; nullptr before play and without a form.
TEnemySeries* Series();
// The weapon-indicator row at the bottom of the play screen and how many entries it has.
std::array<TPrizeIndicator, 4>& Indicators();
std::int32_t& IndicatorCount();

}  // namespace quenrax
