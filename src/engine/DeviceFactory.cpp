#include "engine/DeviceFactory.h"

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
  return [window, choice](TDeviceType type, const TPresentParameters& params,
                          std::string& error) -> std::unique_ptr<IOrlixDevice> {
    if (choice == TRendererChoice::Null) return CreateNullDevice();
    SDL_Window* native = window ? window->Native() : nullptr;
    if (type == TDeviceType::Hardware && choice != TRendererChoice::Software && native) {
      if (auto device = CreateGLDevice(params, native, error)) return device;
    }
    return CreateSoftwareDevice(params, native);
  };
}

}  // namespace orlix
