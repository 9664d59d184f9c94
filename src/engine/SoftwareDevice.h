// The reference device: our own rasterizer of pre-transformed textured quads into a 32-bit
// back buffer, presented into the SDL window (scaled to fit, letterboxed) when there is one.
#pragma once
#include <memory>

#include "engine/OrlixDevice.h"

struct SDL_Window;

namespace orlix {

// window may be null: the device then only draws into its back buffer (headless screenshots).
std::unique_ptr<IOrlixDevice> CreateSoftwareDevice(const TPresentParameters& params, SDL_Window* window);

// Devices made from now on take the rasterizer's shortcuts (quads at the texture's own size,
// consecutive texels read in one load, rows with no filter weight, opaque pixels) or, off,
// draw every quad the general way. Both give the same bytes; tests compare them. The
// environment variable QUENRAX_SOFTWARE_SHORTCUTS=0 turns them off for a whole run of the game.
void SetSoftwareShortcuts(bool on);

}  // namespace orlix
