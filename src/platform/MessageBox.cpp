// Message boxes through SDL, over the game window. Headless runs, and systems where SDL cannot
// show a box (no display), write "caption: text" to stderr and take the default button.
#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/Platform.h"

namespace platform {
namespace {

bool Headless = false;
SDL_Window* Parent = nullptr;
std::vector<std::string> Recorded;

struct TButtonSet {
  std::vector<TMsgResult> Results;  // first = default (Enter)
  std::vector<const char*> Labels;
  TMsgResult Escape;                // the result for Esc or a box closed without a choice
};

TButtonSet ButtonsFor(TMsgButtons buttons) {
  switch (buttons) {
    case TMsgButtons::OkCancel: return {{TMsgResult::Ok, TMsgResult::Cancel}, {"OK", "Cancel"}, TMsgResult::Cancel};
    case TMsgButtons::YesNo: return {{TMsgResult::Yes, TMsgResult::No}, {"Yes", "No"}, TMsgResult::No};
    case TMsgButtons::Ok: break;
  }
  return {{TMsgResult::Ok}, {"OK"}, TMsgResult::Ok};
}

Uint32 IconFlags(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
    case TMsgIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case TMsgIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case TMsgIcon::None: break;
  }
  return 0;
}

// False when SDL could not show the box.
bool ShowSdlBox(const std::string& text, const std::string& caption, const TButtonSet& set, TMsgIcon icon,
                TMsgResult& result) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (std::size_t i = 0; i < set.Results.size(); ++i) {
    SDL_MessageBoxButtonData button{};
    if (i == 0) button.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (set.Results[i] == set.Escape) button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    button.buttonid = int(i);
    button.text = set.Labels[i];
    buttons.push_back(button);
  }
  SDL_MessageBoxData data{};
  data.flags = IconFlags(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = Parent;
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = int(buttons.size());
  data.buttons = buttons.data();
  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) return false;
  result = chosen >= 0 && chosen < int(set.Results.size()) ? set.Results[std::size_t(chosen)] : set.Escape;
  return true;
}

}  // namespace

TMsgResult MessageBox(const std::string& text, const std::string& caption, TMsgButtons buttons, TMsgIcon icon) {
  const TButtonSet set = ButtonsFor(buttons);
  Recorded.push_back(caption + ": " + text);
  TMsgResult result = set.Results.front();
  if (!Headless && ShowSdlBox(text, caption, set, icon, result)) return result;
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return set.Results.front();
}

void SetMessageBoxHeadless(bool headless) { Headless = headless; }
void SetMessageBoxParent(SDL_Window* window) { Parent = window; }

// The window being destroyed must not stay the parent of later boxes.
void ForgetMessageBoxParent(SDL_Window* window) {
  if (Parent == window) Parent = nullptr;
}

const std::vector<std::string>& RecordedMessages() { return Recorded; }
void ClearRecordedMessages() { Recorded.clear(); }

}  // namespace platform
