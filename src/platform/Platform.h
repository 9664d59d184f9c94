// The game's window onto the operating system: window and events, clock, message boxes,
// files, shell links and termination signals. Each has a real backend and a headless one,
// chosen at run time.
#pragma once
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace platform {

class TPictureScaler;  // PictureScale.h

// ---- Clock -------------------------------------------------------------------------------
class IClock {
 public:
  virtual ~IClock() = default;
  virtual std::int64_t Counter() = 0;     // high-resolution counter
  virtual std::int64_t Frequency() = 0;   // counter ticks per second
  virtual std::uint32_t Milliseconds() = 0;
  // Blocks until Counter() >= deadline, or returns early when a window event arrives
  // (the window may be null). The virtual clock simply jumps to the deadline.
  virtual void WaitUntil(std::int64_t deadline, class IWindow* window) = 0;
};
std::unique_ptr<IClock> CreateRealClock();
// Virtual time: starts at 0, moves only through Advance and WaitUntil. Its frequency divides
// evenly by 120, so a 120-per-second frame timer sees whole ticks.
class TVirtualClock final : public IClock {
 public:
  static constexpr std::int64_t kFrequency = 1'200'000;
  std::int64_t Counter() override { return Now; }
  std::int64_t Frequency() override { return kFrequency; }
  std::uint32_t Milliseconds() override { return std::uint32_t(Now / (kFrequency / 1000)); }
  void WaitUntil(std::int64_t deadline, class IWindow*) override { if (deadline > Now) Now = deadline; }
  void Advance(std::int64_t ticks) { Now += ticks; }
  std::int64_t Now = 0;
};

// ---- Window and events -----------------------------------------------------------------
enum class TMouseButton : std::uint8_t { Left, Right, Middle };

struct TEvent {
  enum class Kind {
    KeyDown,    // Key = virtual-key code 0..255; Repeat for auto-repeat
    KeyUp,      // Key
    MouseMove,  // X, Y in 800x600 screen pixels
    MouseDown,  // Button, X, Y
    MouseUp,    // Button, X, Y
    MouseDoubleClick,  // Button, X, Y
    Text,       // Text: UTF-8 typed text
    CloseQuery, // the window's close button
    Terminate,  // SIGTERM/SIGINT: a clean way out, never refused
    Activated,  // the window got the focus
    Deactivated,
    PadButtonDown,  // Pad = a TPadButton
    PadButtonUp,    // Pad
    PadAxis,        // Pad = a TPadAxis, Value = its position -32768..32767
  };
  Kind Type = Kind::KeyDown;
  int Key = 0;
  bool Repeat = false;
  TMouseButton Button = TMouseButton::Left;
  int X = 0, Y = 0;
  std::string Text;
  int Pad = 0;
  int Value = 0;
};

class IWindow {
 public:
  virtual ~IWindow() = default;
  virtual bool PollEvent(TEvent& event) = 0;
  // Waits up to timeoutMs for an event; false on timeout.
  virtual bool WaitEvent(TEvent& event, int timeoutMs) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // The picture the desktop shows for the window: width x height pixels 0xAARRGGBB, straight
  // alpha, rows from the top. Ignored when the sizes do not match.
  virtual void SetIcon(const std::vector<std::uint32_t>& argb, int width, int height) = 0;
  virtual void SetFullScreen(bool fullScreen) = 0;  // desktop full screen, picture letterboxed
  virtual bool IsFullScreen() const = 0;
  virtual void ShowCursor(bool show) = 0;
  virtual void Beep() = 0;
  // Size of the drawable area in real pixels (may differ from 800x600 when scaled or full screen).
  virtual void GetDrawableSize(int& width, int& height) const = 0;
  virtual SDL_Window* Native() const = 0;  // null for the headless window
  virtual bool IsHeadless() const = 0;
};

struct TWindowOptions {
  std::string Title = "Quenrax";
  int Width = 800, Height = 600;  // the picture's size in screen pixels
  int Scale = 0;                  // windowed size = picture size * Scale; 0: the largest that fits
  bool FullScreen = false;
  bool OpenGL = true;             // make the window able to carry a GL context
  bool Gamepads = true;           // open game controllers and report them as pad events
  std::filesystem::path GamepadMappings;  // extra controller mappings; may be missing
};
std::unique_ptr<IWindow> CreateSdlWindow(const TWindowOptions& options, std::string& error);

// A window without a screen: events come from Push (the input script).
class THeadlessWindow final : public IWindow {
 public:
  bool PollEvent(TEvent& event) override;
  bool WaitEvent(TEvent& event, int) override { return PollEvent(event); }
  void SetTitle(const std::string&) override {}
  void SetIcon(const std::vector<std::uint32_t>&, int, int) override {}
  void SetFullScreen(bool fullScreen) override { FullScreen_ = fullScreen; }
  bool IsFullScreen() const override { return FullScreen_; }
  void ShowCursor(bool) override {}
  void Beep() override {}
  void GetDrawableSize(int& width, int& height) const override { width = 800; height = 600; }
  SDL_Window* Native() const override { return nullptr; }
  bool IsHeadless() const override { return true; }
  void Push(const TEvent& event) { Queue_.push_back(event); }

 private:
  std::vector<TEvent> Queue_;
  std::size_t Next_ = 0;
  bool FullScreen_ = false;
};

// Where a picture lands in a window when it is scaled to fit and centred (letterboxed), in the
// window's units. The SDL window maps the mouse through it; a renderer can take it as viewport.
struct TLetterbox {
  int X = 0, Y = 0, Width = 0, Height = 0;
};
TLetterbox FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);
// A window position to picture pixels, clamped to the picture (the bars map to its edges).
void WindowToPicture(const TLetterbox& box, int pictureWidth, int pictureHeight, int windowX, int windowY, int& x,
                     int& y);

// The size of the window as shown, in window units (where the mouse is) and in pixels (what a
// device draws to). They come from the display server when it can tell: SDL's cached size is
// what it asked for, which differs when no window manager granted it.
void ShownWindowSize(SDL_Window* window, int& width, int& height);
void ShownPixelSize(SDL_Window* window, int& width, int& height);
// The largest whole scale of the picture that fits the area, at least 1.
int FittingScale(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);
// Shows a picture of 0xFFRRGGBB pixels in the window through the window's own surface (no GL,
// no texture): 1:1 when it fits exactly, else scaled to fit with black bars, nearest at a
// whole scale and linear otherwise. False when the window has no surface to show it in. The
// scaler keeps its tables from one picture to the next.
bool ShowPicture(SDL_Window* window, const std::uint32_t* pixels, int width, int height, TPictureScaler& scaler);

// SDL key to Windows virtual-key code (0..255); -1 when the key has no code.
int VirtualKeyFromSdl(int sdlKeycode, int sdlScancode);
// A virtual key by the name scripts give it: "enter", "esc", "space", "left", "a" to "z",
// "f1" to "f12"; false for a name the game has no key for. (Digits stay key numbers.)
bool VirtualKeyFromName(const std::string& name, int& key);

// ---- Gamepad ---------------------------------------------------------------------------
// The controls of a pad the game reads, named and laid out as in SDL's game-controller
// database (A is the bottom face button).
enum class TPadButton { A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight };
inline constexpr int kPadButtonCount = 10;
enum class TPadAxis { LeftX, LeftY };
inline constexpr int kPadAxisCount = 2;
// A stick counts as pushed only beyond this (of 32767): worn sticks rest off centre.
inline constexpr int kPadStickDeadZone = 8000;

// SDL's names ("a", "start", "dpup", "leftx", ...); false for a name the game does not read.
bool PadButtonFromName(const std::string& name, TPadButton& button);
bool PadAxisFromName(const std::string& name, TPadAxis& axis);
// A pad event of `kind` for one button or axis (`value`: the axis position).
TEvent MakePadEvent(TEvent::Kind kind, int control, int value = 0);

struct TPadState {
  std::array<bool, kPadButtonCount> Buttons{};
  std::array<int, kPadAxisCount> Axes{};
  bool Held(TPadButton button) const { return Buttons[std::size_t(button)]; }
  int Axis(TPadAxis axis) const { return Axes[std::size_t(axis)]; }
  // Takes one PadButtonDown, PadButtonUp or PadAxis event; false for any other event and for
  // a control out of range, which change nothing.
  bool Apply(const TEvent& padEvent);
};

// In play the pad flies the ship; in menus and dialogs it moves the focus and clicks.
enum class TPadContext { Play, Menu };

// The virtual keys a pad holds down. Play: d-pad and left stick are the arrows, A and X fire
// (Space). Menus: the d-pad is the arrows, A is Enter, B is Esc. Both: Start is P (pause),
// Back is Esc.
std::bitset<256> PadKeys(const TPadState& pad, TPadContext context);

// Turns a pad's state into the key presses and releases of the keyboard, so the game reads a
// pad through the same key cells and the menus through the same keys. A key goes up when
// nothing holds it any more, whatever context pressed it.
class TPadKeys {
 public:
  // The KeyUp events, then the KeyDown events, that bring the keys the pad held before to
  // those it holds now, each in key order.
  std::vector<TEvent> Update(const TPadState& pad, TPadContext context);

 private:
  std::bitset<256> Held_;
};

// Game controllers: opened when plugged in (and those present at start), their buttons and
// left stick reported as pad events. The null twin has none (--no-gamepad).
class IGamepads {
 public:
  virtual ~IGamepads() = default;
  // Appends the pad events of one SDL event; false when it is not a controller event.
  virtual bool Translate(const SDL_Event& sdl, std::vector<TEvent>& out) = 0;
  virtual int Count() const = 0;  // controllers open now
};
// SDL's mapping database, the SDL_GAMECONTROLLERCONFIG variable, and mappingFile when it exists.
std::unique_ptr<IGamepads> CreateSdlGamepads(const std::filesystem::path& mappingFile);
std::unique_ptr<IGamepads> CreateNullGamepads();

// ---- Message boxes ---------------------------------------------------------------------
enum class TMsgButtons { Ok, OkCancel, YesNo };
enum class TMsgIcon { None, Information, Warning, Error };
enum class TMsgResult { Ok, Cancel, Yes, No };

// Shows a box over the game window, or, headless, writes the text to stderr, records it and
// takes the default button (the first).
TMsgResult MessageBox(const std::string& text, const std::string& caption, TMsgButtons buttons = TMsgButtons::Ok,
                      TMsgIcon icon = TMsgIcon::None);
void SetMessageBoxHeadless(bool headless);
void SetMessageBoxParent(SDL_Window* window);
// Every box shown since the last clear, as "caption: text" (for tests).
const std::vector<std::string>& RecordedMessages();
void ClearRecordedMessages();

// ---- Files -----------------------------------------------------------------------------
// The folder the game's data lives in: the executable's folder, or an install data folder
// when the executable's folder has no Data/.
std::filesystem::path GameFolder();
// A game path such as "Data\data.rlx" under base: "\" becomes "/", and each component that
// does not exist exactly is matched case-insensitively (the first match in byte order when
// several differ only in case). Returns the exact-case path when found; otherwise the found
// part in its exact case followed by the rest as given.
std::filesystem::path ResolveGamePath(const std::filesystem::path& base, const std::string& gamePath);
// Where Config.cfg lives: override when non-empty, else $XDG_CONFIG_HOME/quenrax (or
// ~/.config/quenrax); created when missing.
std::filesystem::path ConfigFolder(const std::filesystem::path& override);
// Reads a whole file into `out` only when it is a regular file of at most maxBytes; a named
// pipe, a device or a folder is refused without blocking. False when refused or unreadable.
bool ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out);

// ---- Shell -----------------------------------------------------------------------------
// Opens an http:// or https:// URL in the desktop's browser (xdg-open, no shell, detached).
bool OpenUrl(const std::string& url);
// Opens the URL of an Internet-shortcut file ([InternetShortcut] URL=...); nothing else opens.
bool OpenShortcut(const std::filesystem::path& file);
// Parses an Internet-shortcut file's URL; empty when missing or not http(s).
std::string ReadShortcutUrl(const std::filesystem::path& file);

// ---- Memory --------------------------------------------------------------------------------
// Zeroed pages straight from the system, not from the heap: a page takes memory only once it
// is written, and all of them go back when freed. Null when there are none to be had.
void* AllocatePages(std::size_t size);
void FreePages(void* pages, std::size_t size);

// ---- Termination -----------------------------------------------------------------------
// SIGTERM and SIGINT set a flag that the event loop turns into a Terminate event.
// Silences the sound system's own stderr chatter; the caller reports what failed.
void QuietSoundSystemMessages();

void InstallTerminationHandlers();
bool TerminationRequested();

}  // namespace platform
