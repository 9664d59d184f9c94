/*
 * Turns the renderer option's text into a choice, and a choice into a closure that makes a device
 * on each call. The closure settles the null choice first, then tries OpenGL where it is wanted,
 * and ends with the software device.
 */
#include "engine/DeviceFactory.h"

#include <cstdio>
#include <memory>

#include "engine/GLDevice.h"
#include "engine/SoftwareDevice.h"
#include "platform/Platform.h"

namespace orlix {

bool ParseRendererChoice(const std::string& text, TRendererChoice& choice) {
  if (text == "gl") choice = TRendererChoice::GL;
  else if (text == "software") choice = TRendererChoice::Software;
  else if (text == "null") choice = TRendererChoice::Null;
  else return false;
  return true;
}

TDeviceFactory MakeDeviceFactory(platform::IWindow* window, TRendererChoice choice) {
  // Held by pointer so that copies of the closure share one finding, and the const call operator
  // can still change it.
  auto softwareGL = std::make_shared<bool>(false);  // found by an earlier device
  return [window, choice, softwareGL](TDeviceType type, const TPresentParameters& params,
                                      std::string& error) -> std::unique_ptr<IOrlixDevice> {
    if (choice == TRendererChoice::Null) return CreateNullDevice(/*decodeOnDemand=*/true);
    SDL_Window* native = window ? window->Native() : nullptr;
    const bool wantsGL = type == TDeviceType::Hardware && choice != TRendererChoice::Software && native;
    // An explicit GL choice skips the probe, so the flag stays false and OpenGL is tried
    // regardless.
    if (wantsGL && choice == TRendererChoice::Auto && !*softwareGL) {
      // A GL that draws on the CPU costs more than our own rasterizer for the same picture.
      const std::string renderer = ProbeGLRenderer(native);
      if (IsSoftwareRasterizer(renderer)) {
        *softwareGL = true;
        std::fprintf(stderr,
                     "quenrax: OpenGL draws in software here (%s); using the software renderer "
                     "(--renderer gl keeps OpenGL)\n",
                     renderer.c_str());
      }
    }
    if (wantsGL && !*softwareGL) {
      // A failure falls through to the software device, with any reason left in error.
      if (auto device = CreateGLDevice(params, native, error)) return device;
    }
    return CreateSoftwareDevice(params, native);
  };
}

}  // namespace orlix
