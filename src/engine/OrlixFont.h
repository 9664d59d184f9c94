// Text in a face, size, style and colour, drawn at a pixel position. Glyphs come from
// FreeType with the face fontconfig resolves for the name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/OrlixScreen.h"
#include "engine/OrlixTypes.h"

namespace orlix {

enum TFontStyleBits : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TOrlixFont : public IOrlixDeviceClient {
 public:
  TOrlixFont();
  ~TOrlixFont() override;

  TOrlixScreen* OrlixScreen = nullptr;
  std::uint8_t Red = 0, Blue = 0, Green = 0, Alpha = 0;
  TColor32 Color = 0;

  // Stores the face, size and style, resets the colour to opaque white and rebuilds; true.
  bool SetFont(const std::string& name, std::int32_t size, std::uint8_t style);
  void SetColor(TColor32 color);
  // Text is code page 1251 bytes; X, Y is the top-left of the text.
  void TextOut(std::int32_t x, std::int32_t y, const std::string& text);
  void TextOutColor(std::int32_t x, std::int32_t y, const std::string& text, std::uint8_t r, std::uint8_t g,
                    std::uint8_t b, std::uint8_t a);
  std::int32_t TextWidth(const std::string& text);
  std::int32_t TextHeight(const std::string& text);

  const std::string& FaceName() const { return FaceName_; }
  std::int32_t Size() const { return Size_; }

  TKind ClientKind() const override { return TKind::TextFont; }
  void DeviceRestored() override;
  void DeviceReleased() override;

 private:
  std::string FaceName_;
  std::int32_t Size_ = 0;
  std::uint8_t Style_ = 0;
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

}  // namespace orlix
