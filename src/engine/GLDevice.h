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

// The driver's name for itself (GL_RENDERER), from a context made for the window and dropped
// at once, before any shader wakes a software GL's compiler; empty when no context can be had.
// On a display that offers no direct rendering no driver is loaded: the name is then "swrast"
// with the reason.
// For tests only, the environment variable QUENRAX_GL_RENDERER stands in for it, so that a
// test can play a software rasterizer or a real GPU on any machine.
std::string ProbeGLRenderer(SDL_Window* window);
// True for the GL drivers that draw on the CPU (llvmpipe, softpipe, swrast): the software
// device then draws the same picture for less.
bool IsSoftwareRasterizer(const std::string& renderer);

// The window must have been made for OpenGL. Null with a reason when no 3.3 core context
// can be had.
std::unique_ptr<IOrlixDevice> CreateGLDevice(const TPresentParameters& params, SDL_Window* window,
                                             std::string& error);

}  // namespace orlix
