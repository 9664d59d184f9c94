// One entry of the weapon-indicator row at the bottom of the play screen.
#pragma once
#include <cstdint>

namespace quenrax {

class TPlayerPriz;

struct TPrizeIndicator {
  TPlayerPriz* Sprite = nullptr;
  std::int32_t Kind = 0;  // 1 = weapon
  std::int32_t Type = 0;  // 1..3 = weapon 0..2
};

}  // namespace quenrax
