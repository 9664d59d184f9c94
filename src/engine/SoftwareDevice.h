// The reference device: our own rasterizer of pre-transformed textured quads into a 32-bit
// back buffer, presented into the SDL window (scaled to fit, letterboxed) when there is one.
#pragma once
#include <memory>

#include "engine/OrlixDevice.h"

struct SDL_Window;

namespace orlix {

// window may be null: the device then only draws into its back buffer (headless screenshots).
std::unique_ptr<IOrlixDevice> CreateSoftwareDevice(const TPresentParameters& params, SDL_Window* window);

}  // namespace orlix
