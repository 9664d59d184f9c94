/*
 * Runs a screen with a background, buttons and a countdown, described by a text file. Load reads
 * the file, has Parse fill the layout, then registers the pictures and sets the font. After that
 * UpdateHover records which buttons lie under the mouse, and Draw and Click act on those flags.
 * The exit button starts disabled and is enabled by Draw once Countdown is 0, so Click can close
 * the screen only after such a draw.
 */
#include "online/ShareScreen.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sstream>

#include "engine/OrlixFont.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixTypes.h"
#include "platform/Platform.h"

namespace quenrax {

namespace {

// The publisher's config.ini is a few dozen lines.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;
// Frames of 1/100 s; the most a 32-bit counter holds.
constexpr std::int32_t kMaxCountdown = std::numeric_limits<std::int32_t>::max();

// Reads the description line by line; any fault makes the screen invalid.
class TLineReader {
 public:
  // The check function and the flag are held by reference and must outlive the reader. The flag is
  // only ever cleared, so later good lines cannot hide an earlier fault.
  TLineReader(const std::string& text, const std::function<bool(const std::string&)>& exists, bool& valid)
      : In_(text), Exists_(exists), Valid_(valid) {}

  std::string Line() {
    std::string line;
    if (!std::getline(In_, line)) {
      Valid_ = false;
      return {};
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // For a line of nothing but spaces the search finds no position, and the min turns that into
    // an empty result.
    return line.substr(std::min(line.find_first_not_of(' '), line.size()));
  }

  // Decimal integers separated by exactly one space; a bad number reads as 0.
  std::vector<std::int32_t> Numbers(std::size_t count) {
    const std::string line = Line();
    std::vector<std::int32_t> numbers(count, 0);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
      // After the last word the position is one past the line's size. For "10 20" it goes 0, 3, 6;
      // a third number would fail here, while asking for two passes. A trailing space leaves it
      // equal to the size, which the check after the loop rejects.
      if (at > line.size()) {  // the line ran out of numbers
        Valid_ = false;
        break;
      }
      const std::size_t end = std::min(line.find(' ', at), line.size());
      numbers[i] = Number(line.substr(at, end - at));
      at = end + 1;
    }
    if (at <= line.size()) Valid_ = false;  // more on the line than asked for
    return numbers;
  }

  TShareBox Box() {
    const auto n = Numbers(4);
    // The line's third and fourth numbers trade places on their way into the box.
    return TShareBox{n[0], n[1], n[3], n[2]};
  }

  std::string File() {
    std::string name = Line();
    if (name.empty() || !Exists_(name)) Valid_ = false;
    return name;
  }

 private:
  std::int32_t Number(const std::string& word) {
    // At most nine characters, with a minus sign only in front, so stoi cannot overflow or throw.
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789-") != std::string::npos ||
        word.find('-', 1) != std::string::npos || word == "-") {
      Valid_ = false;
      return 0;
    }
    return std::stoi(word);
  }

  std::istringstream In_;
  const std::function<bool(const std::string&)>& Exists_;
  bool& Valid_;
};

std::int32_t AddPicture(orlix::TOrlixImageList& list, const std::filesystem::path& gameFolder, const std::string& file) {
  orlix::TImageListItem* item = list.ImageList.Add();
  item->Name = file;
  item->Filepath = platform::ResolveGamePath(gameFolder, file).string();
  item->TileWidth = 0;  // the whole picture is one tile
  item->TileHeight = 0;
  item->Transparent = false;
  // The new item is the last one, so this is its index, which the buttons keep for drawing.
  return list.ImageList.Count() - 1;
}

orlix::TImageListItem* Item(orlix::TOrlixImageList& list, std::int32_t index) {
  // Covers indexes that do not name a picture; DrawPicture then draws nothing.
  if (index < 0 || index >= list.ImageList.Count()) return nullptr;
  return list.ImageList.Items(index);
}

void DrawPicture(orlix::TOrlixImageList& list, std::int32_t index, const TShareBox& box) {
  if (orlix::TImageListItem* item = Item(list, index); item && item->Texture) item->Draw(float(box.X), float(box.Y), 0);
}

}  // namespace

void TShareScreen::Parse(const std::string& text, const std::function<bool(const std::string&)>& fileExists) {
  Valid = true;
  Buttons.clear();
  TLineReader in(text, fileExists, Valid);
  ButtonTotal = in.Numbers(1)[0];
  BackgroundFile = in.File();
  // The total includes the exit button, which comes last with more lines of its own: a total of 3
  // reads two ordinary buttons here. Testing Valid stops a huge count at the first fault.
  for (std::int32_t i = 0; Valid && i + 1 < ButtonTotal; ++i) {
    TButton b;
    b.HoverBox = in.Box();
    // Ordinary buttons have no disabled look of their own and reuse the normal box and file.
    b.NormalBox = b.DisabledBox = in.Box();
    b.NormalFile = b.DisabledFile = in.File();
    b.HoverFile = in.File();
    // An ordinary action is itself a file that must exist; "exit" is set below and never read from
    // the text.
    b.Action = in.File();
    Buttons.push_back(b);
  }
  if (Valid && ButtonTotal >= 1) {
    TButton exit;
    exit.HoverBox = in.Box();
    exit.NormalBox = in.Box();
    exit.DisabledBox = in.Box();
    exit.NormalFile = in.File();
    exit.HoverFile = in.File();
    exit.DisabledFile = in.File();
    exit.Action = "exit";
    exit.Enabled = false;
    Buttons.push_back(exit);
  } else {
    Valid = false;
  }
  const auto centre = in.Numbers(2);
  CounterX = centre[0];
  CounterY = centre[1];
  // The count must still end so the game can close: never below 0, nor past what a frame
  // counter holds (about 248 days).
  const std::int64_t seconds = in.Numbers(1)[0];
  Countdown = std::int32_t(std::clamp<std::int64_t>(seconds * 100 - 100, 0, kMaxCountdown));
  // The largest value that fits is 21474837 s, which is what the message prints.
  if (seconds * 100 - 100 > kMaxCountdown)
    std::fprintf(stderr, "quenrax: wdata\\config.ini: a countdown of %lld s is cut to %d s\n",
                 static_cast<long long>(seconds), kMaxCountdown / 100 + 1);
  const auto colour = in.Numbers(3);
  CounterColor = {colour[0], colour[1], colour[2]};
  CustomFontSize = in.Line() == "TRUE";
  // The size line is read only after an exact "TRUE"; otherwise the font size comes from the exit
  // button in Load.
  if (CustomFontSize) FontSize = in.Numbers(1)[0];
}

void TShareScreen::Load(const std::filesystem::path& gameFolder, orlix::TOrlixImageList& list,
                        orlix::TOrlixFont& font) {
  const auto path = platform::ResolveGamePath(gameFolder, "wdata\\config.ini");
  std::string text;
  if (!platform::ReadSmallFile(path, kMaxConfigBytes, text)) {
    Valid = false;
    return;
  }
  Parse(text, [&](const std::string& file) {
    return std::filesystem::is_regular_file(platform::ResolveGamePath(gameFolder, file));
  });
  // Past this point there is at least the exit button, which Buttons.back() below depends on.
  if (!Valid) return;
  for (TButton& b : Buttons) {
    b.NormalImage = AddPicture(list, gameFolder, b.NormalFile);
    b.HoverImage = AddPicture(list, gameFolder, b.HoverFile);
    // Ordinary buttons share one list entry for both states instead of registering the picture
    // twice.
    b.DisabledImage = b.Action == "exit" ? AddPicture(list, gameFolder, b.DisabledFile) : b.NormalImage;
  }
  BackgroundImage = AddPicture(list, gameFolder, BackgroundFile);
  // Comes after all the pictures have been added, so that it covers the whole list.
  list.Init();
  if (CustomFontSize) {
    font.SetFont("Verdana", FontSize, 0);
    font.Red = std::uint8_t(CounterColor[0]);
    font.Green = std::uint8_t(CounterColor[1]);
    font.Blue = std::uint8_t(CounterColor[2]);
  } else {
    // 60 percent of the exit button's height: a box 40 high gives size 24.
    font.SetFont("Verdana", orlix::NearestRound(Buttons.back().NormalBox.Height * 0.6), 0);
    font.Red = std::uint8_t(CounterColor[0]);
    font.Green = std::uint8_t(CounterColor[2]);
    font.Blue = std::uint8_t(CounterColor[1]);
  }
}

void TShareScreen::UpdateHover(int mouseX, int mouseY) {
  // Tests the normal box whichever picture is showing, so a hover box of another size does not
  // change the hit area.
  for (TButton& b : Buttons) b.Hover = b.NormalBox.Contains(mouseX, mouseY);
}

void TShareScreen::Draw(orlix::TOrlixImageList& list, orlix::TOrlixFont& font) {
  DrawPicture(list, BackgroundImage, TShareBox{});
  // The countdown is read here but not lowered.
  if (Countdown == 0)
    for (TButton& b : Buttons)
      if (b.Action == "exit") b.Enabled = true;
  for (const TButton& b : Buttons) {
    if (!b.Visible) continue;
    if (!b.Enabled) DrawPicture(list, b.DisabledImage, b.DisabledBox);
    else if (b.Hover) DrawPicture(list, b.HoverImage, b.HoverBox);
    else DrawPicture(list, b.NormalImage, b.NormalBox);
  }
  if (Countdown <= 0) return;
  const std::string number = std::to_string(CountdownNumber());
  const double w = font.TextWidth(number), h = font.TextHeight(number);
  // Centres the number on the counter point: a text 30 wide at CounterX 400 starts at 385.
  font.TextOut(orlix::NearestRound(CounterX - w / 2), orlix::NearestRound(CounterY - h / 2), number);
}

// Uses the hover flags from the last UpdateHover, which must therefore run first. Returns true
// when the enabled exit button was hit; a hit on another button opens its shortcut and leaves the
// result alone.
bool TShareScreen::Click(const std::filesystem::path& gameFolder) {
  bool close = false;
  for (const TButton& b : Buttons) {
    if (!b.Hover) continue;
    if (b.Action == "exit") {
      close = close || b.Enabled;
    } else {
      // Only Internet shortcuts to web pages open: the shell would run any file it names.
      platform::OpenShortcut(platform::ResolveGamePath(gameFolder, b.Action));
    }
  }
  return close;
}

}  // namespace quenrax
