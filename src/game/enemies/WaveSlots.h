// Per-ship movement parameters of the formation being launched. A new formation overwrites
// only its own slots; fields a pattern does not write keep what an earlier formation left.
#pragma once

namespace quenrax {

struct TWaveSlot {
  double SpeedX = 0;
  double SpeedY = 0;
  double Range = 0;  // band height or sweep limit
  double TurnY = 0;  // screen Y of the turn line
  double Param = 0;  // weave amplitude, swerve strength, walk step, ...
  bool MovingRight = false;
};

}  // namespace quenrax
