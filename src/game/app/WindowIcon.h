// The window's icon, read from the game folder's icons/ (made by quenrax-assets with the data).
#pragma once
#include <filesystem>

#include "platform/Platform.h"

namespace quenrax {

// The largest icon found; without one the window keeps the desktop's default.
void SetWindowIcon(platform::IWindow& window, const std::filesystem::path& gameFolder);

}  // namespace quenrax
