// Chooses the drawing device for the screen: OpenGL for the hardware mode (falling back to
// the software rasterizer by itself when no GL 3.3 context can be had), the software
// rasterizer for the reference and software modes, or the null device for headless runs
// that need no pixels.
#pragma once
#include <string>

#include "engine/OrlixScreen.h"

namespace platform {
class IWindow;
}

namespace orlix {

enum class TRendererChoice {
  Auto,      // the screen's RenderMode decides; OpenGL only when its driver is not a software rasterizer
  GL,        // "--renderer gl": OpenGL whatever its driver
  Software,  // "--renderer software": never OpenGL
  Null,      // draw nothing (headless without screenshots)
};

// "gl", "software" or "null"; false for anything else.
bool ParseRendererChoice(const std::string& text, TRendererChoice& choice);

// The factory for TOrlixScreen::DeviceFactory. window may be null or headless: the software
// device then draws without presenting. Auto finds a software rasterizer once, says so on
// stderr, and makes software devices from then on.
TDeviceFactory MakeDeviceFactory(platform::IWindow* window, TRendererChoice choice);

}  // namespace orlix
