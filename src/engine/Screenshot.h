// Writes what a device has drawn as a PNG file (the "--screenshot FRAME:PATH" option).
#pragma once
#include <string>

#include "engine/OrlixDevice.h"

namespace orlix {

// The device's back buffer as an opaque 8-bit RGB PNG; the same picture always gives the
// same bytes. False with a reason when the device keeps no pixels or the file cannot be written.
bool WriteScreenshot(IOrlixDevice& device, const std::string& path, std::string& error);

// The same for a picture already read back (ARGB; alpha is ignored).
bool WritePngFile(const TPixelImage& image, const std::string& path, std::string& error);

}  // namespace orlix
