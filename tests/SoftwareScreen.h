// For tests that read pixels back: a screen drawing on the software device without a window,
// a frame begun on black, the picture it ended with, and one-colour pictures to draw.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/OrlixDevice.h"
#include "engine/OrlixScreen.h"
#include "engine/SoftwareDevice.h"

namespace orlix::test {

inline void UseSoftwareDevice(TOrlixScreen& screen, int width, int height) {
  screen.Width = width;
  screen.Height = height;
  screen.RenderMode = TRenderMode::rmReference;
  screen.DeviceFactory = [](TDeviceType, const TPresentParameters& params, std::string&) {
    return CreateSoftwareDevice(params, nullptr);
  };
}

inline void BeginBlackFrame(TOrlixScreen& screen) {
  screen.Clear(0, 0, 0, 0);
  screen.BeginScene();
}

inline TPixelImage EndFramePicture(TOrlixScreen& screen) {
  screen.EndScene();
  TPixelImage out;
  EXPECT_TRUE(screen.Device()->ReadBackBuffer(out));
  return out;
}

inline TPixelImage Solid(int width, int height, std::uint32_t color) {
  TPixelImage image;
  image.Width = width;
  image.Height = height;
  image.Pixels.assign(std::size_t(width) * height, color);
  return image;
}

}  // namespace orlix::test
