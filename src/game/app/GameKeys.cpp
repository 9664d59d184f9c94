/*
 * Answers the game's questions about keys from the shared KeyHeld and KeyReleased arrays, which
 * the form's key events fill; only TakeRelease changes them.
 */
#include "game/app/GameKeys.h"

#include "game/app/Unit_space.h"

namespace quenrax {

using namespace platform;

bool LeftHeld() { return KeyHeld[VK_LEFT] || KeyHeld[VK_A]; }
bool RightHeld() { return KeyHeld[VK_RIGHT] || KeyHeld[VK_D]; }
bool UpHeld() { return KeyHeld[VK_UP] || KeyHeld[VK_W]; }
bool DownHeld() { return KeyHeld[VK_DOWN] || KeyHeld[VK_S]; }
bool FireHeld() { return KeyHeld[VK_SPACE] || KeyHeld[VK_CONTROL] || KeyHeld[VK_N]; }

bool LeftReleased() { return KeyReleased[VK_LEFT] || KeyReleased[VK_A]; }
bool RightReleased() { return KeyReleased[VK_RIGHT] || KeyReleased[VK_D]; }

TPadContext PadContext() {
  const bool flying = ScreenIs(ssPlay) || ScreenIs(ssStageIntro) || ScreenIs(ssStageComplete);
  return flying ? TPadContext::Play : TPadContext::Menu;
}

// The key indexes the array without a check, so callers must pass a code from 0 to 255.
bool TakeRelease(int key) {
  if (!KeyReleased[key]) return false;
  KeyReleased[key] = false;
  return true;
}

}  // namespace quenrax
