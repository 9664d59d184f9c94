// The hardware device: OpenGL 3.3 core in the SDL window. Quads are batched while texture and
// blend state stay the same. When the window shows the back buffer 1:1 and nobody reads it
// back they go straight into the window; otherwise into an offscreen framebuffer of the back
// buffer's size that presenting blits scaled to fit the window (letterboxed).
#pragma once
#include <memory>
#include <string>

#include "engine/OrlixDevice.h"

struct SDL_Window;

namespace orlix {

// The window must have been made for OpenGL. Null with a reason when no 3.3 core context
// can be had.
std::unique_ptr<IOrlixDevice> CreateGLDevice(const TPresentParameters& params, SDL_Window* window,
                                             std::string& error);

}  // namespace orlix
