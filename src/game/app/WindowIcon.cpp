/*
 * Gives the window the first of two PNG icons, larger one first, that can be both read and
 * decoded, and leaves it alone when neither passes.
 */
#include "game/app/WindowIcon.h"

#include <cstdint>
#include <string>

#include "engine/OrlixPicture.h"

namespace quenrax {

void SetWindowIcon(platform::IWindow& window, const std::filesystem::path& gameFolder) {
  // 4 << 20 is 4194304 bytes, or 4 MiB for one file.
  constexpr std::size_t kMaxIconBytes = 4u << 20;
  for (const char* name : {"quenrax-256.png", "quenrax-48.png"}) {
    std::string bytes;
    if (!platform::ReadSmallFile(gameFolder / "icons" / name, kMaxIconBytes, bytes)) continue;
    orlix::TPixelImage icon;
    std::string error;
    if (!orlix::DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), icon, error)) continue;
    window.SetIcon(icon.Pixels, icon.Width, icon.Height);
    return;
  }
}

}  // namespace quenrax
