/*
 * Forwards calls to the global Form1, or to ScreenIs for the screen queries, and keeps no state of
 * its own. PlayEffect, the two fire intervals and Series test Form1 first; the other functions
 * that use it dereference it directly, so the form must exist before they are called.
 */
#include "game/app/ObjectServices.h"

#include "game/app/Unit_space.h"

namespace quenrax {

void PlayEffect(const std::string& name) {
  if (Form1) Form1->PlaySound(name);
}

orlix::TImageListItem* FindImage(const std::string& name) { return Form1->FindImage(name); }

orlix::TOrlixFont& HudFont() { return *Form1->OrlixFont1; }

orlix::TOrlixFont& TickerFont() { return *Form1->OrlixFont2; }

// The raw pointer is borrowed: OrlixSprite1 keeps ownership, so callers must not delete it.
orlix::TOrlixSprite* SpriteEngine() { return Form1->OrlixSprite1.get(); }

bool InPlay() { return ScreenIs(ssPlay); }

bool InStageChange() { return ScreenIs(ssStageIntro) || ScreenIs(ssStageComplete); }

void EnterGameOverState() { Form1->Overlay(ssGameOver); }

void EnterStageCompleteState() { Form1->Overlay(ssStageComplete); }

std::int32_t StationFireInterval() { return Form1 ? Form1->StationFireInterval : 0; }

std::int32_t MegaStationFireInterval() { return Form1 ? Form1->MegaStationFireInterval : 0; }

// Returned by reference, so assigning to the result advances the form's own turn.
std::int32_t& IslandGunTurn() { return Form1->IslandGunTurn; }

std::int32_t PatternLimit1() { return Form1->PatternLimit1; }

std::int32_t PatternLimit2() { return Form1->PatternLimit2; }

std::int32_t CarriedHealth() { return Form1->CarriedHealth; }

std::array<TWaveSlot, 11>& WaveSlots() { return Form1->WaveSlots; }

TEnemySeries* Series() { return Form1 ? Form1->Series : nullptr; }

std::array<TPrizeIndicator, 4>& Indicators() { return Form1->Indicators; }

// Writable like the row itself; changing one does not update the other here.
std::int32_t& IndicatorCount() { return Form1->IndicatorCount; }

}  // namespace quenrax
