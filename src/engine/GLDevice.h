// The hardware device: OpenGL 3.3 core in the SDL window. Quads go into an offscreen
// framebuffer of the back buffer's size, batched while texture and blend state stay the same;
// presenting blits it scaled to fit the window (letterboxed).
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
