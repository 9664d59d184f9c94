// What the display server offers the window, asked of it directly.
#pragma once

struct SDL_Window;

namespace platform {

// False when the window is on an X server that offers no direct rendering to any GPU (no
// DRI3, DRI2 or NV-GLX, as under Xvfb): any OpenGL there draws on the CPU. True otherwise,
// also when the window is not an X11 one and the server cannot be asked. A null window asks
// the X server DISPLAY names, before any window is made: a window made for OpenGL loads the
// GL driver, and a software one costs most of its memory only by being loaded.
bool OffersDirectRendering(SDL_Window* window);

}  // namespace platform
