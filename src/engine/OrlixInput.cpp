/*
 * Polls the keyboard, mouse and pad once per tick and reduces each to a bit mask of held inputs
 * plus a mask of inputs that went down since the last read. The shared base class decides whether
 * a device may be read (owner initialised, device initialised, focus held, acquired) and the
 * devices supply the reading itself. The owner must be initialised before its devices, since they
 * ask it whether input is available. Keyboard and mouse state comes straight from SDL, while the
 * joysticks read the pad state that the owner builds from window events, so those events have to
 * be passed on before Update.
 */
#include "engine/OrlixInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Platform.h"

namespace orlix {

namespace {

// Also the negative limit: ScaleAxis clamps -32768 to -32767, so both directions reach the same
// full value.
constexpr int kAxisMaximum = 32767;

// The keyboard's default assignment: arrows, Space, left Ctrl, Enter, Esc and left Alt.
std::array<std::int32_t, 32> DefaultAssigns() {
  // The index is the state bit: 0-3 are up, down, left and right, and 4 + n is button n + 1, so
  // entries 30 and 31 are buttons 27 and 28. Entries left at 0 have no key.
  std::array<std::int32_t, 32> codes{};
  codes[0] = 200;
  codes[1] = 208;
  codes[2] = 203;
  codes[3] = 205;
  codes[4] = 57;
  codes[5] = 29;
  codes[6] = 28;
  codes[30] = 1;
  codes[31] = 56;
  return codes;
}

// Turns a read into on/off states and keeps Pressed and PreviousStates.
void TrackPressed(TInputStates now, TInputStates& pressed, TInputStates& previous) {
  // Works bit by bit on edges: with previous 01 and now 11, pressed gains 10 and previous becomes
  // 11. A held bit is not reported again until a read has seen it up.
  for (int bit = 0; bit < 32; ++bit) {
    const TInputStates mask = 1u << bit;
    if (now & mask) {
      if (!(previous & mask)) {
        pressed |= mask;
        previous |= mask;
      }
    } else {
      previous &= ~mask;
    }
  }
}

// Zero sets neither bit of an axis, so opposite directions cannot appear together. Positive y is
// down.
TInputStates DirectionStates(std::int32_t x, std::int32_t y) {
  TInputStates states = 0;
  if (x > 0) states |= isRight;
  if (x < 0) states |= isLeft;
  if (y > 0) states |= isDown;
  if (y < 0) states |= isUp;
  return states;
}

}  // namespace

// Joysticks that SDL has no controller mapping for are skipped, so the count can be lower than
// SDL's number of joysticks.
int GameControllerCount() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return 0;
  int count = 0;
  const int joysticks = SDL_NumJoysticks();
  for (int i = 0; i < joysticks; ++i)
    if (SDL_IsGameController(i)) ++count;
  return count;
}

// ---- Device base -----------------------------------------------------------------------

bool TCustomInput::InputAvailable() const { return Owner_ && Owner_->Initialized(); }

// With the foreground setting a device reads nothing while another window has the keyboard.
bool TCustomInput::HasFocus() const {
  if (!ForegroundOnly_) return true;
  return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetKeyboardFocus() != nullptr;
}

// Enabled_ is set before Initialize because the devices check it there. While the owner is not
// initialised this just records the wish, and the owner's Initialize starts the device later.
void TCustomInput::SetEnabled(bool value) {
  if (value) {
    Enabled_ = true;
    if (!Initialized_ && InputAvailable()) {
      Initialize();
      Acquire();
    }
  } else {
    if (Initialized_) Finalize();
    Enabled_ = false;
  }
}

void TCustomInput::SetForegroundOnly(bool value) {
  if (value == ForegroundOnly_) return;
  ForegroundOnly_ = value;
  // Initialize drops the acquisition, so Acquire has to follow; it then judges focus by the new
  // setting.
  if (Initialized_) {
    Initialize();
    Acquire();
  }
}

void TCustomInput::SetExclusive(bool value) {
  if (value == Exclusive_) return;
  Exclusive_ = value;
  if (Initialized_) {
    Initialize();
    Acquire();
  }
}

// Leaves PreviousStates alone, so a key held down across a restart of the device is not reported
// as newly pressed.
void TCustomInput::Finalize() {
  Acquired_ = false;
  Release();
  Initialized_ = false;
}

void TCustomInput::Acquire() {
  if (Initialized_) Acquired_ = HasFocus();
}

// Both masks are cleared first, so each way out before a successful read reports nothing held and
// nothing pressed. PreviousStates survives those ticks: a key held throughout a loss of focus
// gives no new press afterwards.
void TCustomInput::Update() {
  States = 0;
  Pressed = 0;
  if (!Initialized_) return;
  if (!HasFocus()) {  // input lost to another window
    Acquired_ = false;
    return;
  }
  if (!Acquired_) {  // lost before: take the device again and report nothing this tick
    Acquire();
    return;
  }
  TInputStates now = 0;
  if (!Read(now)) return;
  States = now;
  TrackPressed(now, Pressed, PreviousStates);
}

// Uses the setters so that a running device restarts with the new values. SetEnabled comes last,
// so a device it starts already has the other settings.
void TCustomInput::Assign(const TCustomInput& source) {
  SetForegroundOnly(source.ForegroundOnly_);
  SetExclusive(source.Exclusive_);
  SetEnabled(source.Enabled_);
}

// ---- Keyboard --------------------------------------------------------------------------

TKeyboard::TKeyboard(TOrlixInput* owner) : TCustomInput(owner), Assigns(DefaultAssigns()) { Enabled_ = true; }

// The table is built on the first call. Codes that are not listed stay 0, which callers take as no
// key.
int TKeyboard::ScancodeFromDik(int dik) {
  static const std::array<int, 256> table = [] {
    std::array<int, 256> t{};
    const int letters[] = {16, SDL_SCANCODE_Q, 17, SDL_SCANCODE_W, 18, SDL_SCANCODE_E, 19, SDL_SCANCODE_R,
                           20, SDL_SCANCODE_T, 21, SDL_SCANCODE_Y, 22, SDL_SCANCODE_U, 23, SDL_SCANCODE_I,
                           24, SDL_SCANCODE_O, 25, SDL_SCANCODE_P, 30, SDL_SCANCODE_A, 31, SDL_SCANCODE_S,
                           32, SDL_SCANCODE_D, 33, SDL_SCANCODE_F, 34, SDL_SCANCODE_G, 35, SDL_SCANCODE_H,
                           36, SDL_SCANCODE_J, 37, SDL_SCANCODE_K, 38, SDL_SCANCODE_L, 44, SDL_SCANCODE_Z,
                           45, SDL_SCANCODE_X, 46, SDL_SCANCODE_C, 47, SDL_SCANCODE_V, 48, SDL_SCANCODE_B,
                           49, SDL_SCANCODE_N, 50, SDL_SCANCODE_M};
    for (std::size_t i = 0; i < std::size(letters); i += 2) t[std::size_t(letters[i])] = letters[i + 1];
    // Codes 2-10 are the digits 1-9; i = 4 maps code 6 to the 5 key.
    for (int i = 0; i < 9; ++i) t[std::size_t(2 + i)] = SDL_SCANCODE_1 + i;
    t[11] = SDL_SCANCODE_0;
    for (int i = 0; i < 10; ++i) t[std::size_t(59 + i)] = SDL_SCANCODE_F1 + i;
    // Pairs of PC code and SDL scancode. Extended keys are the base code plus 128: 72 is keypad 8
    // and 200 is Up, 28 is Return and 156 is keypad Enter.
    const int others[] = {1, SDL_SCANCODE_ESCAPE, 12, SDL_SCANCODE_MINUS, 13, SDL_SCANCODE_EQUALS,
                          14, SDL_SCANCODE_BACKSPACE, 15, SDL_SCANCODE_TAB, 26, SDL_SCANCODE_LEFTBRACKET,
                          27, SDL_SCANCODE_RIGHTBRACKET, 28, SDL_SCANCODE_RETURN, 29, SDL_SCANCODE_LCTRL,
                          39, SDL_SCANCODE_SEMICOLON, 40, SDL_SCANCODE_APOSTROPHE, 41, SDL_SCANCODE_GRAVE,
                          42, SDL_SCANCODE_LSHIFT, 43, SDL_SCANCODE_BACKSLASH, 51, SDL_SCANCODE_COMMA,
                          52, SDL_SCANCODE_PERIOD, 53, SDL_SCANCODE_SLASH, 54, SDL_SCANCODE_RSHIFT,
                          55, SDL_SCANCODE_KP_MULTIPLY, 56, SDL_SCANCODE_LALT, 57, SDL_SCANCODE_SPACE,
                          58, SDL_SCANCODE_CAPSLOCK, 69, SDL_SCANCODE_NUMLOCKCLEAR, 70, SDL_SCANCODE_SCROLLLOCK,
                          71, SDL_SCANCODE_KP_7, 72, SDL_SCANCODE_KP_8, 73, SDL_SCANCODE_KP_9,
                          74, SDL_SCANCODE_KP_MINUS, 75, SDL_SCANCODE_KP_4, 76, SDL_SCANCODE_KP_5,
                          77, SDL_SCANCODE_KP_6, 78, SDL_SCANCODE_KP_PLUS, 79, SDL_SCANCODE_KP_1,
                          80, SDL_SCANCODE_KP_2, 81, SDL_SCANCODE_KP_3, 82, SDL_SCANCODE_KP_0,
                          83, SDL_SCANCODE_KP_PERIOD, 87, SDL_SCANCODE_F11, 88, SDL_SCANCODE_F12,
                          156, SDL_SCANCODE_KP_ENTER, 157, SDL_SCANCODE_RCTRL, 181, SDL_SCANCODE_KP_DIVIDE,
                          184, SDL_SCANCODE_RALT, 199, SDL_SCANCODE_HOME, 200, SDL_SCANCODE_UP,
                          201, SDL_SCANCODE_PAGEUP, 203, SDL_SCANCODE_LEFT, 205, SDL_SCANCODE_RIGHT,
                          207, SDL_SCANCODE_END, 208, SDL_SCANCODE_DOWN, 209, SDL_SCANCODE_PAGEDOWN,
                          210, SDL_SCANCODE_INSERT, 211, SDL_SCANCODE_DELETE};
    for (std::size_t i = 0; i < std::size(others); i += 2) t[std::size_t(others[i])] = others[i + 1];
    return t;
  }();
  // Assigns can hold any 32-bit value after ReadAssigns, so the range check guards the table
  // lookup.
  return dik > 0 && dik < 256 ? table[std::size_t(dik)] : 0;
}

// Any size other than 32 codes of 4 bytes is refused and leaves the current assignment untouched.
bool TKeyboard::ReadAssigns(const std::uint8_t* data, std::size_t size) {
  if (!data || size != 128) return false;
  for (std::size_t i = 0; i < 32; ++i) {
    // Assembled by shifts, so the host's byte order does not matter: bytes 200, 0, 0, 0 give code
    // 200.
    const std::uint32_t v = std::uint32_t(data[i * 4]) | (std::uint32_t(data[i * 4 + 1]) << 8) |
                            (std::uint32_t(data[i * 4 + 2]) << 16) | (std::uint32_t(data[i * 4 + 3]) << 24);
    Assigns[i] = std::int32_t(v);
  }
  return true;
}

std::vector<std::uint8_t> TKeyboard::WriteAssigns() const {
  std::vector<std::uint8_t> data(128);
  // The cast to unsigned before shifting keeps the bit pattern of negative codes, so ReadAssigns
  // restores them exactly.
  for (std::size_t i = 0; i < 32; ++i)
    for (std::size_t b = 0; b < 4; ++b) data[i * 4 + b] = std::uint8_t(std::uint32_t(Assigns[i]) >> (8 * b));
  return data;
}

// Finalizing first means a disabled keyboard, or one whose owner is down, ends up off. Acquiring
// is left to the caller; without it the next Update would spend its tick on that.
void TKeyboard::Initialize() {
  Finalize();
  if (!Enabled_ || !InputAvailable()) return;
  Initialized_ = true;
}

// Another kind of device as source passes on just the common settings.
void TKeyboard::Assign(const TCustomInput& source) {
  if (const auto* keyboard = dynamic_cast<const TKeyboard*>(&source)) Assigns = keyboard->Assigns;
  TCustomInput::Assign(source);
}

// Bits are only added to states, so the caller must pass in 0, as Update does.
bool TKeyboard::Read(TInputStates& states) {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  if (!keys) return false;
  for (int bit = 0; bit < 32; ++bit) {
    const int scancode = ScancodeFromDik(Assigns[std::size_t(bit)]);
    if (scancode > 0 && scancode < count && keys[scancode]) states |= 1u << bit;
  }
  return true;
}

// ---- Mouse -----------------------------------------------------------------------------

TMouse::TMouse(TOrlixInput* owner) : TCustomInput(owner) {}

void TMouse::Initialize() {
  Finalize();
  if (!Enabled_ || !InputAvailable()) return;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetRelativeMouseState(nullptr, nullptr);  // movement counts from here
  Initialized_ = true;
}

// SDL returns the movement since the previous call and resets it, so a second reader elsewhere
// would take movement away from this one. Moving 3 left gives X_ = -3 and isLeft.
bool TMouse::Read(TInputStates& states) {
  int dx = 0, dy = 0;
  const Uint32 buttons = SDL_GetRelativeMouseState(&dx, &dy);
  X_ = dx;
  Y_ = dy;
  // Wheel steps gathered through AddWheel since the last read are handed over once, then counting
  // restarts.
  Z_ = PendingZ_;
  PendingZ_ = 0;
  states = DirectionStates(X_, Y_);
  // This order makes left, right, middle and X1 buttons 1 to 4.
  const Uint32 masks[4] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK, SDL_BUTTON_X1MASK};
  for (int i = 0; i < 4; ++i)
    if (buttons & masks[i]) states |= InputButton(i + 1);
  return true;
}

// ---- Joystick --------------------------------------------------------------------------

TJoystick::TJoystick(TOrlixInput* owner) : TCustomInput(owner) {
  // Full deflection reads as 1000, and the dead zone is a percentage of full deflection.
  Ranges_.fill(1000);
  DeadZones_.fill(20);
}

TJoystick::~TJoystick() = default;

void TJoystick::SetDeviceIndex(std::int32_t index) {
  DeviceIndex_ = index;
  if (Initialized_) {
    Initialize();
    Acquire();
  }
}

std::int32_t TJoystick::Range(std::int32_t offset) const {
  return offset >= 0 && offset < 80 ? Ranges_[std::size_t(offset)] : 0;
}

void TJoystick::SetRange(std::int32_t offset, std::int32_t value) {
  if (offset >= 0 && offset < 80) Ranges_[std::size_t(offset)] = std::max(value, 0);
}

std::int32_t TJoystick::DeadZone(std::int32_t offset) const {
  return offset >= 0 && offset < 80 ? DeadZones_[std::size_t(offset)] : 0;
}

void TJoystick::SetDeadZone(std::int32_t offset, std::int32_t value) {
  if (offset >= 0 && offset < 80) DeadZones_[std::size_t(offset)] = std::clamp(value, 0, 100);
}

// The dead zone cuts off without rescaling the rest. With range 1000 and dead zone 20, raw 6553
// gives 0 (655300 < 655340) and raw 6554 gives 200. The 64-bit arithmetic is needed because 32767
// times a range above 65538 overflows 32 bits.
std::int32_t TJoystick::ScaleAxis(std::int32_t raw, std::int32_t range, std::int32_t deadZone) {
  const std::int64_t clamped = std::clamp<std::int64_t>(raw, -kAxisMaximum, kAxisMaximum);
  if (std::abs(clamped) * 100 < std::int64_t(deadZone) * kAxisMaximum) return 0;
  return std::int32_t(clamped * range / kAxisMaximum);
}

// Enabled_ is checked after the search, unlike in the other devices, so a disabled joystick still
// learns whether its controller exists and what it is called.
void TJoystick::Initialize() {
  Finalize();
  if (!InputAvailable()) return;
  Found_ = false;
  int position = 0;
  int deviceIndex = -1;
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      // DeviceIndex_ counts game controllers alone. If SDL lists a plain joystick at 0 and
      // controllers at 1 and 2, index 1 selects SDL device 2.
      if (position++ == DeviceIndex_) {
        deviceIndex = i;
        break;
      }
    }
  }
  if (deviceIndex < 0) return;
  Found_ = true;
  const char* name = SDL_GameControllerNameForIndex(deviceIndex);
  ProductName_ = name ? name : "";
  if (!Enabled_) return;
  // The window opened the controller and reports it as pad events; nothing is opened twice.
  ButtonCount_ = platform::kPadButtonCount;
  AxesCount_ = platform::kPadAxisCount;
  ForceFeedback_ = false;
  Initialized_ = true;
}

// DeviceIndex_ is not copied, so the target stays on its own controller; the owner's Initialize
// relies on this.
void TJoystick::Assign(const TCustomInput& source) {
  if (const auto* joystick = dynamic_cast<const TJoystick*>(&source)) {
    Autocenter_ = joystick->Autocenter_;
    Ranges_ = joystick->Ranges_;
    DeadZones_ = joystick->DeadZones_;
  }
  TCustomInput::Assign(source);
}

bool TJoystick::Read(TInputStates& states) {
  const platform::TPadState& pad = Owner_->Pad();
  // Directions come from the scaled values, so the dead zone suppresses them, and so does a range
  // of 0.
  const std::int32_t x = ScaleAxis(pad.Axis(platform::TPadAxis::LeftX), Range(0), DeadZone(0));
  const std::int32_t y = ScaleAxis(pad.Axis(platform::TPadAxis::LeftY), Range(4), DeadZone(4));
  states = DirectionStates(x, y);
  // Buttons have bits 4-31, hence the limit of 28.
  for (int i = 0; i < std::min(ButtonCount_, 28); ++i)
    if (pad.Buttons[std::size_t(i)]) states |= InputButton(i + 1);
  return true;
}

// ---- Component -------------------------------------------------------------------------

TOrlixInput::TOrlixInput()
    : Keyboard_(std::make_unique<TKeyboard>(this)), Mouse_(std::make_unique<TMouse>(this)) {
  // This first joystick exists for the owner's whole life; Joystick() and Finalize use front()
  // without checking.
  Joysticks_.push_back(std::make_unique<TJoystick>(this));
  // The form's settings.
  Mouse_->SetEnabled(true);
}

TOrlixInput::~TOrlixInput() { Finalize(); }

void TOrlixInput::Initialize() {
  Finalize();
  // Must precede the devices' Initialize, which would otherwise find no input available and stay
  // off.
  Initialized_ = true;
  Keyboard_->Initialize();
  Mouse_->Initialize();
  const int controllers = GameControllerCount();
  // The first joystick has index 0 by default, so three controllers add indexes 1 and 2.
  for (int index = 1; index < controllers; ++index) {
    auto joystick = std::make_unique<TJoystick>(this);
    joystick->SetDeviceIndex(index);
    // Copies the first joystick's settings. If that one is enabled, this already starts the new
    // joystick, so its index has to be set before.
    joystick->Assign(Joystick());
    Joysticks_.push_back(std::move(joystick));
  }
  for (auto& joystick : Joysticks_) joystick->Initialize();
  AcquireAll();
}

void TOrlixInput::Finalize() {
  Initialized_ = false;
  Keyboard_->Finalize();
  Mouse_->Finalize();
  Joysticks_.front()->Finalize();
  // Destroys the extra joysticks, so pointers to them do not outlast a Finalize or Initialize. The
  // first one stays, with its settings.
  Joysticks_.resize(1);
}

void TOrlixInput::AcquireAll() {
  Keyboard_->Acquire();
  Mouse_->Acquire();
  for (auto& joystick : Joysticks_) joystick->Acquire();
}

// All devices are read before any handler runs, so handlers see one consistent tick. Wheel
// movement sets no state bit and does not trigger OnMouse by itself, and OnJoystick follows the
// first joystick alone.
void TOrlixInput::Update() {
  Keyboard_->Update();
  Mouse_->Update();
  for (auto& joystick : Joysticks_) joystick->Update();
  if (OnKeyboard && (Keyboard_->States || Keyboard_->Pressed)) OnKeyboard(this);
  if (OnMouse && (Mouse_->States || Mouse_->Pressed)) OnMouse(this);
  if (OnJoystick && (Joystick().States || Joystick().Pressed)) OnJoystick(this);
}

bool TOrlixInput::WindowMessage(const platform::TEvent& event) {
  // Acquiring here spares the devices the empty tick that Update would otherwise use to take them
  // back.
  if (event.Type == platform::TEvent::Kind::Activated) AcquireAll();
  return Pad_.Apply(event);
}

}  // namespace orlix
