// What the game reads of the keyboard: the flight keys (arrows or W A S D, fire on Space, Ctrl
// or N) and single releases the menus act on once.
#pragma once
#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

namespace quenrax {

// Held now: between the key's down and up.
bool LeftHeld();
bool RightHeld();
bool UpHeld();
bool DownHeld();
bool FireHeld();
// Released since the releases were last cleared.
bool LeftReleased();
bool RightReleased();
// True once for a release: the release is cleared, so a second reader does not act on it too.
bool TakeRelease(int key);

// What a gamepad's controls mean now: flying from the stage intro to the stage's end, moving
// the focus everywhere else.
platform::TPadContext PadContext();

}  // namespace quenrax
