// The formation controller: whenever the previous formation is gone and the stage is not
// over, it draws the next formation's shape, pattern and slot values and creates its ships.
#pragma once
#include <array>
#include <cstdint>

#include "engine/OrlixSprite.h"

namespace quenrax {

// One ship of a formation: offset from the formation's centre X, start Y (centre), and the
// row lead added to the turn line by the patterns that turn as one row.
struct TFormationShip {
  std::int32_t Dx = 0;
  std::int32_t StartY = 0;
  std::int32_t RowLead = 0;
};

struct TFormation {
  std::int32_t Size = 0;
  std::array<TFormationShip, 5> Ships{};
};

extern const std::array<TFormation, 20> Formations;

// The pattern of a draw m (0..1000) under the two pattern limits.
std::int32_t PatternForDraw(std::int32_t m, std::int32_t limit1, std::int32_t limit2);

// A sprite without image that only acts in DoMove.
class TEnemySeries : public orlix::TSprite {
 public:
  explicit TEnemySeries(orlix::TOrlixSprite* engine);
  void DoMove(float moveCount) override;

  void NewFormation();
  // Draws the pattern, fills the slots and returns the pattern (the same for every slot).
  std::int32_t ChoosePattern(std::int32_t centreX);
  // Writes the wave slots 0 .. LiveShips-1 for the pattern.
  void FillSlots(std::int32_t pattern, std::int32_t centreX);

  std::int32_t LiveShips = 0;
  // The pattern recorded for each slot by FillSlots.
  std::array<std::int32_t, 11> SlotPatterns{};
};

}  // namespace quenrax
