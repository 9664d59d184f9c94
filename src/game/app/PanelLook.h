// In-play text in the menus' look: HUD text ringed by a dark outline, and the menus' chamfered
// panel drawn from coloured quads behind a label in the menus' own face.
#pragma once
#include <cstdint>
#include <string>

namespace orlix {
class TOrlixFont;
class TOrlixScreen;
}  // namespace orlix

namespace quenrax {

// Text with a one-pixel dark outline and a soft drop shadow, so that it reads over any scenery.
// The font's colour and alpha stay the text's.
void OutlinedText(orlix::TOrlixFont& font, std::int32_t x, std::int32_t y, const std::string& text);

struct TPanelBox {
  float X = 0, Y = 0, Width = 0, Height = 0;
};

// The menus' panel: a dark blue body with cut corners, a steel rim and a thin inner line in the
// accent colour (0xRRGGBB). `alpha` scales the whole panel, so play shows faintly through it.
void DrawPanel(orlix::TOrlixScreen& screen, const TPanelBox& box, std::uint32_t accent, std::uint8_t alpha);

// The menus' thin rule across a panel, fading out at both ends.
void DrawDivider(orlix::TOrlixScreen& screen, float x, float y, float width, std::uint32_t accent);

// The menus' faces: the headline face of their panel titles and the face of their small print.
enum class TPanelFace { Headline, Body };

// A font in one of the menus' faces, owned here apart from the game's fonts so that their
// settings stay as the game set them. Rebuilt only when the face or size changes.
orlix::TOrlixFont& PanelFont(orlix::TOrlixScreen& screen, TPanelFace face, std::int32_t size);

// A headline as the menus letter theirs: a soft glow in the accent colour under near-white text.
void HeadlineText(orlix::TOrlixFont& font, std::int32_t x, std::int32_t y, const std::string& text,
                  std::uint32_t accent, std::uint8_t alpha = 255);

// The menus' accent colours.
constexpr std::uint32_t kPanelCyan = 0x3FD2FF;
constexpr std::uint32_t kPanelAmber = 0xFFB23C;
constexpr std::uint32_t kPanelTextSoft = 0xA9C6DF;

}  // namespace quenrax
