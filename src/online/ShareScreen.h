// The publisher's screen shown on the way out, described by "wdata\config.ini": a picture,
// link buttons, and an exit button that works once a countdown has run out.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orlix {
class TOrlixImageList;
class TOrlixFont;
}  // namespace orlix

namespace quenrax {

struct TShareBox {
  std::int32_t X = 0, Y = 0, Height = 0, Width = 0;
  bool Contains(int x, int y) const { return X <= x && x <= X + Width && Y <= y && y <= Y + Height; }
};

class TShareScreen {
 public:
  struct TButton {
    bool Hover = false;
    bool Enabled = true;
    bool Visible = true;
    TShareBox HoverBox, NormalBox, DisabledBox;
    std::string Action;  // "exit", or the file a click opens
    std::string HoverFile, NormalFile, DisabledFile;
    std::int32_t HoverImage = -1, NormalImage = -1, DisabledImage = -1;
  };

  bool Valid = true;
  std::int32_t ButtonTotal = 0;
  std::vector<TButton> Buttons;
  std::string BackgroundFile;
  std::int32_t BackgroundImage = -1;
  std::int32_t Countdown = 0;
  bool CustomFontSize = false;
  std::int32_t FontSize = 0;
  std::int32_t CounterX = 0, CounterY = 0;
  std::array<std::int32_t, 3> CounterColor{};

  // Reads the description; fileExists tells whether a named file is there. Clears Valid on
  // any fault.
  void Parse(const std::string& text, const std::function<bool(const std::string&)>& fileExists);
  // Reads "wdata\config.ini" of the game folder, loads the pictures into the list and sets the
  // countdown font.
  void Load(const std::filesystem::path& gameFolder, orlix::TOrlixImageList& list, orlix::TOrlixFont& font);
  void UpdateHover(int mouseX, int mouseY);
  void Draw(orlix::TOrlixImageList& list, orlix::TOrlixFont& font);
  // A left click: opens the links under the pointer; true when the exit button asks to close.
  bool Click(const std::filesystem::path& gameFolder);
  // The number shown for the current countdown.
  std::int32_t CountdownNumber() const { return ((Countdown / 10) + 1) / 10 + 1; }
};

}  // namespace quenrax
