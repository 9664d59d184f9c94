/*
 * Keeps the last recorded pointer position in two variables shared by writer and reader, both 0 at
 * start.
 */
#include "game/player/Pointer.h"

namespace quenrax {

namespace {
int PointerX = 0;
int PointerY = 0;
}  // namespace

void SetPointerPosition(int x, int y) {
  PointerX = x;
  PointerY = y;
}

void PointerPosition(int& x, int& y) {
  x = PointerX;
  y = PointerY;
}

}  // namespace quenrax
