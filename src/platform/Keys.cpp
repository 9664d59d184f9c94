// SDL keys to the virtual-key codes the game's key arrays are indexed by. Letters follow the
// keycode so a remapped layout types what its caps say; keys whose keycode is no letter
// (a non-Latin layout) fall back to the letter at that position on a US keyboard.
#include <SDL.h>

#include "platform/Platform.h"

namespace platform {
namespace {

struct TKeyCode {
  SDL_Keycode Sdl;
  int Virtual;
};

constexpr TKeyCode kKeyTable[] = {
    {SDLK_ESCAPE, 27},   {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13}, {SDLK_BACKSPACE, 8},
    {SDLK_TAB, 9},       {SDLK_SPACE, 32},    {SDLK_LCTRL, 17},    {SDLK_RCTRL, 17},
    {SDLK_LSHIFT, 16},   {SDLK_RSHIFT, 16},   {SDLK_LALT, 18},     {SDLK_RALT, 18},
    {SDLK_LEFT, 37},     {SDLK_UP, 38},       {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},
    {SDLK_END, 35},      {SDLK_HOME, 36},     {SDLK_DELETE, 46},   {SDLK_INSERT, 45},
    {SDLK_PAGEUP, 33},   {SDLK_PAGEDOWN, 34}, {SDLK_KP_0, 96},     {SDLK_KP_1, 97},
    {SDLK_KP_2, 98},     {SDLK_KP_3, 99},     {SDLK_KP_4, 100},    {SDLK_KP_5, 101},
    {SDLK_KP_6, 102},    {SDLK_KP_7, 103},    {SDLK_KP_8, 104},    {SDLK_KP_9, 105},
    {SDLK_F1, 112},      {SDLK_F2, 113},      {SDLK_F3, 114},      {SDLK_F4, 115},
    {SDLK_F5, 116},      {SDLK_F6, 117},      {SDLK_F7, 118},      {SDLK_F8, 119},
    {SDLK_F9, 120},      {SDLK_F10, 121},     {SDLK_F11, 122},     {SDLK_F12, 123},
};

}  // namespace

int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode) {
  for (const TKeyCode& entry : kKeyTable) {
    if (entry.Sdl == sdlKeycode) return entry.Virtual;
  }
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
  if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) return 'A' + (sdlScancode - SDL_SCANCODE_A);
  return -1;
}

}  // namespace platform
