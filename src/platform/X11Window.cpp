// The X server's view of the game window. Without a window manager nobody answers SDL's
// full-screen request, and SDL's cached size then differs from the window actually shown;
// the X server knows the truth. Kept apart: Xlib's macros clash with the platform names.
#include <SDL.h>
#include <SDL_syswm.h>

#include <initializer_list>

#include "platform/DisplayInfo.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace platform {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool X11Handles(SDL_Window* window, Display*& display, ::Window& xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return display != nullptr;
}
#endif

}  // namespace

// The size of the X window in pixels; false when the window is not an X11 one.
bool X11WindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!X11Handles(window, display, xwindow)) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes)) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
#else
  (void)window, (void)width, (void)height;
  return false;
#endif
}

bool OffersDirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  ::Window xwindow = 0;
  Display* own = nullptr;
  if (!window) {
    const char* name = SDL_getenv("DISPLAY");
    if (!name || !*name || !(own = XOpenDisplay(nullptr))) return true;
    display = own;
  } else if (!X11Handles(window, display, xwindow)) {
    return true;
  }
  bool offered = false;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    offered = offered || XQueryExtension(display, extension, &opcode, &event, &error);
  }
  if (own) XCloseDisplay(own);
  return offered;
#else
  (void)window;
  return true;
#endif
}

// Moves and sizes the X window itself, as a window manager would have done.
void X11PlaceWindow(SDL_Window* window, int x, int y, int width, int height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!X11Handles(window, display, xwindow)) return;
  XMoveResizeWindow(display, xwindow, x, y, unsigned(width), unsigned(height));
  XSync(display, False);
#else
  (void)window, (void)x, (void)y, (void)width, (void)height;
#endif
}

}  // namespace platform
