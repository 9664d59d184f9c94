// The game window over SDL: one window, its events translated to TEvent. The GL device
// creates its own context on Native(); this file only makes the window able to carry one.
#include <SDL.h>

#include <algorithm>
#include <deque>

#include "platform/Platform.h"
#include "platform/PictureScale.h"

namespace platform {

// Puts a fixed-size picture in a resizable SDL window and turns SDL input into TEvents in picture
// coordinates. CreateSdlWindow starts SDL video, settles the scale and hands the window to a
// TSdlWindow, whose destructor undoes this. Translate appends to the Pending_ queue, which
// PollEvent and WaitEvent empty one event at a time. ShowPicture and the mouse code both place the
// picture through FitPicture, so a click lands on the pixel drawn there. Sizes come from the X
// server first and from SDL when the window is not an X11 one.
void ForgetMessageBoxParent(SDL_Window* window);  // MessageBox.cpp
bool X11WindowSize(SDL_Window* window, int& width, int& height);  // X11Window.cpp
void X11PlaceWindow(SDL_Window* window, int x, int y, int width, int height);

void ShownWindowSize(SDL_Window* window, int& width, int& height) {
  width = height = 0;
  if (!window) return;
  if (X11WindowSize(window, width, height)) return;
  SDL_GetWindowSize(window, &width, &height);
}

// Differs from ShownWindowSize only in the fallback: on a high-density display SDL's pixel count
// can exceed its window units, and mouse events come in the latter.
void ShownPixelSize(SDL_Window* window, int& width, int& height) {
  width = height = 0;
  if (!window) return;
  if (X11WindowSize(window, width, height)) return;  // X11 windows count in pixels
  SDL_GetWindowSizeInPixels(window, &width, &height);
}

// The smaller of the two whole quotients, so both sides fit: 640x480 in 1920x1040 gives min(3, 2)
// = 2. An area smaller than the picture gives 0, which is raised to 1.
int FittingScale(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
  return std::max(1, std::min(areaWidth / pictureWidth, areaHeight / pictureHeight));
}

TLetterbox FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
  TLetterbox box;
  if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return box;
  // Integer arithmetic, so the same window size always gives the same box.
  const std::int64_t ww = windowWidth, wh = windowHeight, pw = pictureWidth, ph = pictureHeight;
  // Cross-multiplied comparison of the aspect ratios, without division. Window 1000x600 with
  // picture 640x480: 480000 > 384000, so the height fills and the width is (640 * 600 + 240) / 480
  // = 800, leaving X = 100. Adding half the divisor rounds to nearest, and the box still never
  // exceeds the window.
  if (ww * ph <= wh * pw) {
    box.Width = windowWidth;
    box.Height = int((ph * ww + pw / 2) / pw);
  } else {
    box.Height = windowHeight;
    box.Width = int((pw * wh + ph / 2) / ph);
  }
  box.X = (windowWidth - box.Width) / 2;
  box.Y = (windowHeight - box.Height) / 2;
  return box;
}

void WindowToPicture(const TLetterbox& box, int pictureWidth, int pictureHeight, int windowX, int windowY, int& x,
                     int& y) {
  // Undoes FitPicture for one point. With an 800 wide box at X = 100 and a 640 wide picture,
  // window x 500 gives 400 * 640 / 800 = 320. Points on the bars are clamped to the nearest edge
  // pixel: x 50 gives 0 and x 900 gives 639.
  x = y = 0;
  if (box.Width <= 0 || box.Height <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return;
  const std::int64_t px = std::int64_t(windowX - box.X) * pictureWidth / box.Width;
  const std::int64_t py = std::int64_t(windowY - box.Y) * pictureHeight / box.Height;
  x = int(std::clamp<std::int64_t>(px, 0, pictureWidth - 1));
  y = int(std::clamp<std::int64_t>(py, 0, pictureHeight - 1));
}

namespace {

// The bars around the box, black.
void FillBars(SDL_Surface* target, const TLetterbox& box) {
  // The top and bottom bars span the full width, the side bars only the height of the box, so no
  // pixel is filled twice. Bars without area are skipped below.
  const SDL_Rect bars[4] = {
      {0, 0, target->w, box.Y},
      {0, box.Y + box.Height, target->w, target->h - box.Y - box.Height},
      {0, box.Y, box.X, box.Height},
      {box.X + box.Width, box.Y, target->w - box.X - box.Width, box.Height},
  };
  const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(target, &bar, black);
}

}  // namespace

bool ShowPicture(SDL_Window* window, const std::uint32_t* pixels, int width, int height, TPictureScaler& scaler) {
  if (!window || !pixels || width <= 0 || height <= 0) return false;
  // Without this SDL makes a GL context once to judge whether a texture would be faster.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Fetched on every call, because SDL invalidates the window surface when the window is resized.
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target) return false;
  const TLetterbox box = FitPicture(target->w, target->h, width, height);
  FillBars(target, box);
  SDL_Rect to{box.X, box.Y, box.Width, box.Height};
  int result = 0;
  // A very flat or narrow picture can round to a box side of 0: 1000x1 in a 100x100 window gives
  // height (100 + 500) / 1000 = 0.
  if (target->format->BytesPerPixel == 4 && box.Width > 0 && box.Height > 0) {
    // Any 32-bit layout with 8-bit channels: the scaler keeps the channel order, and 1:1 is a copy.
    const bool sameOrder = target->format->format == SDL_PIXELFORMAT_XRGB8888 ||
                           target->format->format == SDL_PIXELFORMAT_ARGB8888;
    // Only these two layouts match the caller's pixels. Other 4-byte ones, such as those with red
    // and blue swapped, fall through to the blit below.
    if (sameOrder) {
      if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
      // The view starts at the box's top left corner but keeps the pitch of the whole surface, so
      // stepping one row down stays inside the window's rows. The pitch is in bytes, hence the
      // byte pointer and the 4 bytes per pixel.
      TPixels into{reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                   std::size_t(box.Y) * target->pitch + std::size_t(box.X) * 4),
                   box.Width, box.Height, target->pitch};
      scaler.Scale(TPixels{const_cast<std::uint32_t*>(pixels), width, height, width * 4}, into);
      if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
      return SDL_UpdateWindowSurface(window) == 0;
    }
  }
  // Other layouts go through SDL's converting blit.
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_XRGB8888);
  if (!picture) return false;
  if (box.Width == width && box.Height == height) result = SDL_BlitSurface(picture, nullptr, target, &to);
  else result = SDL_BlitScaled(picture, nullptr, target, &to);
  // Frees only the surface header; the pixels still belong to the caller.
  SDL_FreeSurface(picture);
  return result == 0 && SDL_UpdateWindowSurface(window) == 0;
}

namespace {

// Owns the SDL window and one reference to the video subsystem, both taken by CreateSdlWindow
// before construction.
class TSdlWindow final : public IWindow {
 public:
  TSdlWindow(SDL_Window* window, const TWindowOptions& options, std::unique_ptr<IGamepads> gamepads)
      : Window_(window), Options_(options), Gamepads_(std::move(gamepads)) {}
  ~TSdlWindow() override;

  bool PollEvent(TEvent& event) override;
  bool WaitEvent(TEvent& event, int timeoutMs) override;
  void SetTitle(const std::string& title) override { SDL_SetWindowTitle(Window_, title.c_str()); }
  void SetIcon(const std::vector<std::uint32_t>& argb, int width, int height) override;
  void SetFullScreen(bool fullScreen) override;
  bool IsFullScreen() const override;
  void ShowCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
  void Beep() override {}  // no system bell through SDL; the game's own sounds carry feedback
  void GetDrawableSize(int& width, int& height) const override;
  SDL_Window* Native() const override { return Window_; }
  bool IsHeadless() const override { return false; }

 private:
  // Translates one SDL event into zero or more queued TEvents.
  void Translate(const SDL_Event& sdl);
  void QueueMouse(TEvent::Kind kind, int windowX, int windowY, TMouseButton button = TMouseButton::Left);
  bool PopPending(TEvent& event);
  void CoverDisplay();

  SDL_Window* Window_;
  // Width and Height are the picture's size, not the window's; Scale is the settled one, already
  // held to the desktop.
  TWindowOptions Options_;
  // Needed because one SDL event can yield several TEvents, while callers take one per call.
  std::deque<TEvent> Pending_;
  // Set by whichever comes first, the signal flag in PopPending or SDL_QUIT in Translate, so
  // Terminate is reported once.
  bool TerminateReported_ = false;
  std::unique_ptr<IGamepads> Gamepads_;
};

TSdlWindow::~TSdlWindow() {
  // Reset by hand, since members are destroyed only after this body, when the window and the video
  // subsystem are already gone.
  Gamepads_.reset();
  ForgetMessageBoxParent(Window_);
  SDL_StopTextInput();
  SDL_DestroyWindow(Window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool TSdlWindow::PopPending(TEvent& event) {
  // Checked before the queue, so a termination request overtakes waiting input; the queued events
  // stay for later calls.
  if (!TerminateReported_ && TerminationRequested()) {
    TerminateReported_ = true;
    event = TEvent{};
    event.Type = TEvent::Kind::Terminate;
    return true;
  }
  if (Pending_.empty()) return false;
  event = std::move(Pending_.front());
  Pending_.pop_front();
  return true;
}

// Reads SDL only while the queue is empty, and passes over events that translate to nothing. False
// means that neither SDL nor the queue has anything left.
bool TSdlWindow::PollEvent(TEvent& event) {
  SDL_Event sdl;
  while (Pending_.empty() && SDL_PollEvent(&sdl)) Translate(sdl);
  return PopPending(event);
}

bool TSdlWindow::WaitEvent(TEvent& event, int timeoutMs) {
  if (PollEvent(event)) return true;
  // A fixed deadline, so events that translate to nothing don't extend the wait. A negative
  // timeout counts as 0 and makes this a single poll.
  const std::uint64_t deadline = SDL_GetTicks64() + std::uint64_t(std::max(timeoutMs, 0));
  for (;;) {
    const std::uint64_t now = SDL_GetTicks64();
    if (now >= deadline) return false;
    SDL_Event sdl;
    if (SDL_WaitEventTimeout(&sdl, int(deadline - now)) == 1) Translate(sdl);
    if (PopPending(event)) return true;
  }
}

void TSdlWindow::QueueMouse(TEvent::Kind kind, int windowX, int windowY, TMouseButton button) {
  int width = 0, height = 0;
  // Asked anew for each event, so a resize applies to the next click at once.
  ShownWindowSize(Window_, width, height);
  TEvent event;
  event.Type = kind;
  event.Button = button;
  WindowToPicture(FitPicture(width, height, Options_.Width, Options_.Height), Options_.Width, Options_.Height,
                  windowX, windowY, event.X, event.Y);
  Pending_.push_back(event);
}

bool ButtonFromSdl(Uint8 sdlButton, TMouseButton& button) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: button = TMouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: button = TMouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: button = TMouseButton::Middle; return true;
    default: return false;
  }
}

void TSdlWindow::Translate(const SDL_Event& sdl) {
  TEvent event;
  switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int key = VirtualKeyFromSdl(sdl.key.keysym.sym, sdl.key.keysym.scancode);
      if (key < 0) return;
      event.Type = sdl.type == SDL_KEYDOWN ? TEvent::Kind::KeyDown : TEvent::Kind::KeyUp;
      event.Key = key;
      event.Repeat = sdl.key.repeat != 0;
      Pending_.push_back(event);
      return;
    }
    // Typed text comes in addition to the KeyDown of the same key, as UTF-8 that may hold more
    // than one byte.
    case SDL_TEXTINPUT:
      event.Type = TEvent::Kind::Text;
      event.Text = sdl.text.text;
      Pending_.push_back(event);
      return;
    case SDL_MOUSEMOTION:
      QueueMouse(TEvent::Kind::MouseMove, sdl.motion.x, sdl.motion.y);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      TMouseButton button;
      if (!ButtonFromSdl(sdl.button.button, button)) return;
      if (sdl.type == SDL_MOUSEBUTTONUP) {
        QueueMouse(TEvent::Kind::MouseUp, sdl.button.x, sdl.button.y, button);
        return;
      }
      QueueMouse(TEvent::Kind::MouseDown, sdl.button.x, sdl.button.y, button);
      // The second press gives MouseDown and then MouseDoubleClick; a third quick press has clicks
      // == 3 and gives MouseDown alone.
      if (sdl.button.clicks == 2) QueueMouse(TEvent::Kind::MouseDoubleClick, sdl.button.x, sdl.button.y, button);
      return;
    }
    case SDL_WINDOWEVENT:
      if (sdl.window.event == SDL_WINDOWEVENT_CLOSE) event.Type = TEvent::Kind::CloseQuery;
      else if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) event.Type = TEvent::Kind::Activated;
      else if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_LOST) event.Type = TEvent::Kind::Deactivated;
      else return;
      Pending_.push_back(event);
      return;
    case SDL_QUIT:
      if (TerminateReported_) return;
      TerminateReported_ = true;
      event.Type = TEvent::Kind::Terminate;
      Pending_.push_back(event);
      return;
    default: {
      std::vector<TEvent> pad;
      if (Gamepads_->Translate(sdl, pad)) Pending_.insert(Pending_.end(), pad.begin(), pad.end());
      return;
    }
  }
}

void TSdlWindow::SetFullScreen(bool fullScreen) {
  // Without this, asking for windowed mode while already windowed would reset a size the user had
  // dragged.
  if (fullScreen == IsFullScreen()) return;
  SDL_SetWindowFullscreen(Window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (fullScreen) {
    CoverDisplay();
    return;
  }
  SDL_SetWindowSize(Window_, Options_.Width * Options_.Scale, Options_.Height * Options_.Scale);
  SDL_SetWindowPosition(Window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// A window manager answers the full-screen request by covering the display; without one the
// window keeps its size, so it is placed over the display here.
void TSdlWindow::CoverDisplay() {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(Window_), 0), &bounds) != 0) return;
  int width = 0, height = 0;
  // Nothing to do for a window that is not X11, or one that already has the display's size.
  if (!X11WindowSize(Window_, width, height) || (width == bounds.w && height == bounds.h)) return;
  X11PlaceWindow(Window_, bounds.x, bounds.y, bounds.w, bounds.h);
}

bool TSdlWindow::IsFullScreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP is more than one bit and includes SDL_WINDOW_FULLSCREEN, so the
  // whole mask is compared instead of tested for non-zero.
  return (SDL_GetWindowFlags(Window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void TSdlWindow::GetDrawableSize(int& width, int& height) const { ShownPixelSize(Window_, width, height); }

void TSdlWindow::SetIcon(const std::vector<std::uint32_t>& argb, int width, int height) {
  if (width <= 0 || height <= 0 || argb.size() != std::size_t(width) * std::size_t(height)) return;
  // The surface only borrows the pixels: SDL copies them into the window's icon at once.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb.data()), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(Window_, icon);
  SDL_FreeSurface(icon);
}

// Without a display SDL may settle on a driver that shows nothing (offscreen, dummy), and the
// game would run unseen until killed. Such a driver is taken only when SDL_VIDEODRIVER names it.
bool ShowsNothing(const char* driver) {
  if (!driver) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // A substring search, because the variable may hold a list: "x11,dummy" names dummy.
  return !asked || !SDL_strcasestr(asked, driver);
}

// An empty variable counts as unset. The answer only picks the wording of the error.
bool NoDisplayNamed() {
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  return (!x11 || !*x11) && (!wayland || !*wayland);
}

const char* const kNoDisplay = "no display: set DISPLAY (or WAYLAND_DISPLAY) to a running one, or use --headless";

}  // namespace

std::unique_ptr<IWindow> CreateSdlWindow(const TWindowOptions& options, std::string& error) {
  // Both before SDL starts its event system: signals are ours (Signals.cpp), and closing the
  // only window asks the game (CloseQuery) instead of quitting.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string(NoDisplayNamed() ? kNoDisplay : "Cannot start the video system") + " (" + SDL_GetError() + ")";
    return nullptr;
  }
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    // The message is built before the subsystem is shut down, while the current driver can still
    // be named.
    error = std::string(kNoDisplay) + " (SDL video driver: " + SDL_GetCurrentVideoDriver() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The first windowed size is the largest whole multiple of the picture that fits the
  // desktop's usable area; a scale asked for is held to it, so the title bar stays on screen.
  TWindowOptions settled = options;
  SDL_Rect usable;
  int fitting = settled.Scale > 0 ? settled.Scale : 1;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    fitting = FittingScale(settled.Width, settled.Height, usable.w, usable.h);
  // With a fitting scale of 2, a request for 3 becomes 2, 1 stays 1, and 0 or less means the
  // largest that fits. If the desktop's bounds can't be read, the requested scale stands.
  settled.Scale = settled.Scale > 0 ? std::clamp(settled.Scale, 1, fitting) : fitting;
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
  if (settled.OpenGL) flags |= SDL_WINDOW_OPENGL;
  if (settled.FullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(settled.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        settled.Width * settled.Scale, settled.Height * settled.Scale, flags);
  if (!window) {
    error = std::string("Cannot create the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, settled.Width / 4, settled.Height / 4);
  SDL_StartTextInput();
  // Translate calls Gamepads_ without a null check, so switching gamepads off still needs an
  // object here.
  auto gamepads = settled.Gamepads ? CreateSdlGamepads(settled.GamepadMappings) : CreateNullGamepads();
  // Passes the settled options, not the caller's, so leaving full screen returns to the clamped
  // scale.
  return std::make_unique<TSdlWindow>(window, settled, std::move(gamepads));
}

}  // namespace platform
