// SDL keys to the virtual-key codes the game's key arrays are indexed by. Letters follow the
// keycode so a remapped layout types what its caps say; keys whose keycode is no letter
// (a non-Latin layout) fall back to the letter at that position on a US keyboard.
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

namespace platform {
namespace {

struct TKeyCode {
  SDL_Keycode Sdl;
  int Virtual;
};

// Searched first, by exact keycode. Several keys may share a code: both Ctrl keys give VK_CONTROL
// and both Enter keys VK_RETURN, so the two cannot be told apart afterwards.
constexpr TKeyCode kKeyTable[] = {
    {SDLK_ESCAPE, VK_ESCAPE},     {SDLK_RETURN, VK_RETURN},     {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_BACKSPACE, VK_BACK},    {SDLK_TAB, VK_TAB},           {SDLK_SPACE, VK_SPACE},
    {SDLK_LCTRL, VK_CONTROL},     {SDLK_RCTRL, VK_CONTROL},     {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},      {SDLK_LALT, VK_MENU},         {SDLK_RALT, VK_MENU},
    {SDLK_LEFT, VK_LEFT},         {SDLK_UP, VK_UP},             {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},         {SDLK_END, VK_END},           {SDLK_HOME, VK_HOME},
    {SDLK_DELETE, VK_DELETE},     {SDLK_INSERT, VK_INSERT},     {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},     {SDLK_KP_0, VK_NUMPAD0},      {SDLK_KP_1, VK_NUMPAD1},
    {SDLK_KP_2, VK_NUMPAD2},      {SDLK_KP_3, VK_NUMPAD3},      {SDLK_KP_4, VK_NUMPAD4},
    {SDLK_KP_5, VK_NUMPAD5},      {SDLK_KP_6, VK_NUMPAD6},      {SDLK_KP_7, VK_NUMPAD7},
    {SDLK_KP_8, VK_NUMPAD8},      {SDLK_KP_9, VK_NUMPAD9},      {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F2},             {SDLK_F3, VK_F3},             {SDLK_F4, VK_F4},
    {SDLK_F5, VK_F5},             {SDLK_F6, VK_F6},             {SDLK_F7, VK_F7},
    {SDLK_F8, VK_F8},             {SDLK_F9, VK_F9},             {SDLK_F10, VK_F10},
    {SDLK_F11, VK_F11},           {SDLK_F12, VK_F12},
};

}  // namespace

// The keycode tests must stay ahead of the scancode test: on a French layout the key at the US Q
// position sends SDLK_a with SDL_SCANCODE_Q, and has to give VK_A.
int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode) {
  for (const TKeyCode& entry : kKeyTable) {
    if (entry.Sdl == sdlKeycode) return entry.Virtual;
  }
  // Both ranges run through the alphabet without gaps, so the offset carries over: SDLK_c is 2
  // past SDLK_a and gives VK_A + 2.
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return VK_A + (sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return VK_0 + (sdlKeycode - SDLK_0);
  // Punctuation at a letter position ends up here too: the French comma key, at the US M position,
  // gives VK_M.
  if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z) return VK_A + (sdlScancode - SDL_SCANCODE_A);
  return -1;
}

namespace {

struct TKeyName {
  const char* Name;
  int Virtual;
};

constexpr TKeyName kKeyNames[] = {
    {"backspace", VK_BACK}, {"tab", VK_TAB},       {"enter", VK_RETURN},  {"shift", VK_SHIFT},
    {"ctrl", VK_CONTROL},   {"alt", VK_MENU},      {"esc", VK_ESCAPE},    {"space", VK_SPACE},
    {"pageup", VK_PRIOR},   {"pagedown", VK_NEXT}, {"end", VK_END},       {"home", VK_HOME},
    {"left", VK_LEFT},      {"up", VK_UP},         {"right", VK_RIGHT},   {"down", VK_DOWN},
    {"insert", VK_INSERT},  {"delete", VK_DELETE},
};

}  // namespace

// Names match exactly and in lower case, so "Enter" and "F5" fail. key is written only on success.
bool VirtualKeyFromName(const std::string& name, int& key) {
  for (const TKeyName& entry : kKeyNames) {
    if (name != entry.Name) continue;
    key = entry.Virtual;
    return true;
  }
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    key = VK_A + (name[0] - 'a');
    return true;
  }
  // A lone "f" has already returned as the letter.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    const int number = std::atoi(name.c_str() + 1);
    // atoi stops at the first non-digit, so "f1x" reads as 1 and needs the digit check to be
    // refused; the '0' check refuses "f05". "f12" passes and gives VK_F1 + 11.
    if (number >= 1 && number <= 12 && name.find_first_not_of("0123456789", 1) == std::string::npos &&
        name[1] != '0') {
      key = VK_F1 + number - 1;
      return true;
    }
  }
  return false;
}

}  // namespace platform
