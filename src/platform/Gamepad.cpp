// Game controllers over SDL's GameController API, and the mapping of a pad onto the keys the
// game already reads. The pad never reaches the game other than as key presses.
#include <SDL.h>

#include <cstdio>
#include <map>

#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

namespace platform {

namespace {

// One row type serves both tables: Control holds a TPadButton value in the first and a TPadAxis
// value in the second, and the lookups cast it back accordingly.
struct TPadName {
  const char* Name;
  int Control;
};

constexpr TPadName kButtonNames[] = {
    {"a", int(TPadButton::A)},           {"b", int(TPadButton::B)},
    {"x", int(TPadButton::X)},           {"y", int(TPadButton::Y)},
    {"back", int(TPadButton::Back)},     {"start", int(TPadButton::Start)},
    {"dpup", int(TPadButton::DpadUp)},   {"dpdown", int(TPadButton::DpadDown)},
    {"dpleft", int(TPadButton::DpadLeft)}, {"dpright", int(TPadButton::DpadRight)},
};

constexpr TPadName kAxisNames[] = {{"leftx", int(TPadAxis::LeftX)}, {"lefty", int(TPadAxis::LeftY)}};

// Both comparisons are strict, so a stick exactly at the edge of the dead zone still counts as at
// rest.
bool StickPushed(int value, int direction) {
  return direction < 0 ? value < -kPadStickDeadZone : value > kPadStickDeadZone;
}

}  // namespace

TEvent MakePadEvent(TEvent::Kind kind, int control, int value) {
  TEvent event;
  event.Type = kind;
  event.Pad = control;
  event.Value = value;
  return event;
}

// The match is exact and case-sensitive; on false the caller's button is left as it was.
bool PadButtonFromName(const std::string& name, TPadButton& button) {
  for (const TPadName& row : kButtonNames) {
    if (name != row.Name) continue;
    button = TPadButton(row.Control);
    return true;
  }
  return false;
}

bool PadAxisFromName(const std::string& name, TPadAxis& axis) {
  for (const TPadName& row : kAxisNames) {
    if (name != row.Name) continue;
    axis = TPadAxis(row.Control);
    return true;
  }
  return false;
}

// Works out the whole set of virtual keys from the pad's present state, with no memory of earlier
// calls; TPadKeys turns the differences between two such sets into events.
std::bitset<256> PadKeys(const TPadState& pad, TPadContext context) {
  using B = TPadButton;
  std::bitset<256> keys;
  // The stick steers only in play: in menus its drift would keep moving the focus.
  const bool play = context == TPadContext::Play;
  const int x = play ? pad.Axis(TPadAxis::LeftX) : 0;
  const int y = play ? pad.Axis(TPadAxis::LeftY) : 0;
  // D-pad and stick are joined, so letting go of one keeps the key down while the other still
  // holds it.
  keys[VK_LEFT] = pad.Held(B::DpadLeft) || StickPushed(x, -1);
  keys[VK_RIGHT] = pad.Held(B::DpadRight) || StickPushed(x, +1);
  // SDL counts the vertical axis downward, so a negative value means up.
  keys[VK_UP] = pad.Held(B::DpadUp) || StickPushed(y, -1);
  keys[VK_DOWN] = pad.Held(B::DpadDown) || StickPushed(y, +1);
  keys[VK_P] = pad.Held(B::Start);
  // A is Space in play and Return in menus; B maps to a key only in menus.
  if (play) {
    keys[VK_SPACE] = pad.Held(B::A) || pad.Held(B::X);
    keys[VK_ESCAPE] = pad.Held(B::Back);
  } else {
    keys[VK_RETURN] = pad.Held(B::A);
    keys[VK_ESCAPE] = pad.Held(B::B) || pad.Held(B::Back);
  }
  return keys;
}

bool TPadState::Apply(const TEvent& padEvent) {
  // A negative control turns into a huge index here, so the single upper-bound test refuses it
  // too.
  const auto index = std::size_t(padEvent.Pad);
  switch (padEvent.Type) {
    case TEvent::Kind::PadButtonDown:
    case TEvent::Kind::PadButtonUp:
      if (index >= Buttons.size()) return false;
      Buttons[index] = padEvent.Type == TEvent::Kind::PadButtonDown;
      return true;
    case TEvent::Kind::PadAxis:
      if (index >= Axes.size()) return false;
      Axes[index] = padEvent.Value;
      return true;
    default:
      return false;
  }
}

// Compares the keys wanted now with those held after the last call and reports only the changes,
// releases in the first pass and presses in the second. With A held while the context goes from
// play to menus, Space goes up before Return goes down, so no key stays stuck.
std::vector<TEvent> TPadKeys::Update(const TPadState& pad, TPadContext context) {
  const std::bitset<256> now = PadKeys(pad, context);
  std::vector<TEvent> keys;
  for (int pass = 0; pass < 2; ++pass) {
    const bool down = pass == 1;
    const std::bitset<256> changed = down ? now & ~Held_ : Held_ & ~now;
    for (int key = 0; key < 256; ++key) {
      if (!changed[std::size_t(key)]) continue;
      TEvent event;
      event.Type = down ? TEvent::Kind::KeyDown : TEvent::Kind::KeyUp;
      event.Key = key;
      keys.push_back(event);
    }
  }
  Held_ = now;
  return keys;
}

namespace {

// Buttons outside this list give false and leave the output unset, so the caller has to test the
// result before reading it.
bool PadButtonFromSdl(Uint8 sdlButton, TPadButton& button) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: button = TPadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: button = TPadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: button = TPadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: button = TPadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: button = TPadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: button = TPadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: button = TPadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: button = TPadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: button = TPadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: button = TPadButton::DpadRight; return true;
    default: return false;
  }
}

bool PadAxisFromSdl(Uint8 sdlAxis, TPadAxis& axis) {
  switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX: axis = TPadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: axis = TPadAxis::LeftY; return true;
    default: return false;
  }
}

// Owns the open controllers and turns SDL events into pad events. These name the control but not
// the pad it came from, so several pads act as one for the receiver; the state kept per pad is
// what lets an unplugged one release just its own controls.
class TSdlGamepads final : public IGamepads {
 public:
  TSdlGamepads() = default;
  ~TSdlGamepads() override;
  bool Translate(const SDL_Event& sdl, std::vector<TEvent>& out) override;
  int Count() const override { return int(Pads_.size()); }

 private:
  struct TPad {
    SDL_GameController* Controller = nullptr;
    TPadState State;  // what this pad holds, released when it is unplugged
  };
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id, std::vector<TEvent>& out);

  // Keyed by SDL's instance id, which button, axis and removal events carry; an added event
  // carries a device index instead, and Open converts it.
  std::map<SDL_JoystickID, TPad> Pads_;
};

// Handles have to be closed while the subsystem is still up; the quit balances the init in
// CreateSdlGamepads.
TSdlGamepads::~TSdlGamepads() {
  for (auto& [id, pad] : Pads_) SDL_GameControllerClose(pad.Controller);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void TSdlGamepads::Open(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    std::fprintf(stderr, "quenrax: cannot open game controller %d: %s\n", deviceIndex, SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (Pads_.count(id)) {  // announced twice: keep the first handle
    SDL_GameControllerClose(controller);
    return;
  }
  Pads_[id].Controller = controller;
}

void TSdlGamepads::Close(SDL_JoystickID id, std::vector<TEvent>& out) {
  const auto it = Pads_.find(id);
  if (it == Pads_.end()) return;
  // An unplugged pad lets go of everything it held, or the ship would fly on by itself.
  const TPadState& state = it->second.State;
  for (int i = 0; i < kPadButtonCount; ++i)
    if (state.Buttons[std::size_t(i)]) out.push_back(MakePadEvent(TEvent::Kind::PadButtonUp, i));
  for (int i = 0; i < kPadAxisCount; ++i)
    if (state.Axes[std::size_t(i)] != 0) out.push_back(MakePadEvent(TEvent::Kind::PadAxis, i, 0));
  // state refers into the map entry, so the erase comes last.
  SDL_GameControllerClose(it->second.Controller);
  Pads_.erase(it);
}

// Returns true for the controller events handled here even when nothing is added to out, as with
// an unknown pad or an unmapped button; false leaves the event to the caller.
bool TSdlGamepads::Translate(const SDL_Event& sdl, std::vector<TEvent>& out) {
  switch (sdl.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(sdl.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(sdl.cdevice.which, out);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto it = Pads_.find(sdl.cbutton.which);
      TPadButton button;
      if (it == Pads_.end() || !PadButtonFromSdl(sdl.cbutton.button, button)) return true;
      const bool down = sdl.type == SDL_CONTROLLERBUTTONDOWN;
      out.push_back(MakePadEvent(down ? TEvent::Kind::PadButtonDown : TEvent::Kind::PadButtonUp, int(button)));
      // The same event is applied to the pad's own record, from which Close later builds the
      // releases.
      it->second.State.Apply(out.back());
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto it = Pads_.find(sdl.caxis.which);
      TPadAxis axis;
      if (it == Pads_.end() || !PadAxisFromSdl(sdl.caxis.axis, axis)) return true;
      // The raw value is passed on; the dead zone is applied later, in PadKeys.
      out.push_back(MakePadEvent(TEvent::Kind::PadAxis, int(axis), sdl.caxis.value));
      it->second.State.Apply(out.back());
      return true;
    }
    default:
      return false;
  }
}

// Takes the place of the SDL version when the subsystem does not start: it claims no event and
// reports no pads, so callers need no null check.
class TNullGamepads final : public IGamepads {
 public:
  bool Translate(const SDL_Event&, std::vector<TEvent>&) override { return false; }
  int Count() const override { return 0; }
};

}  // namespace

std::unique_ptr<IGamepads> CreateSdlGamepads(const std::filesystem::path& mappingFile) {
  // SDL reads its own database and SDL_GAMECONTROLLERCONFIG as the subsystem starts; the
  // player's file comes on top, before any controller is announced.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "quenrax: no game controllers: %s\n", SDL_GetError());
    return CreateNullGamepads();
  }
  std::error_code error;
  // A missing file is passed over quietly and a bad one only costs a message; the gamepads object
  // is created either way.
  if (!mappingFile.empty() && std::filesystem::is_regular_file(mappingFile, error) &&
      SDL_GameControllerAddMappingsFromFile(mappingFile.string().c_str()) < 0)
    std::fprintf(stderr, "quenrax: %s: %s\n", mappingFile.string().c_str(), SDL_GetError());
  // Controllers present now are announced as added devices with the first events.
  return std::make_unique<TSdlGamepads>();
}

std::unique_ptr<IGamepads> CreateNullGamepads() { return std::make_unique<TNullGamepads>(); }

}  // namespace platform
