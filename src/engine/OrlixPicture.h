// Pictures as the image-list data file stores them (a class name and the file image of
// that class) and the decoders that turn them into ARGB pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/OrlixDevice.h"

namespace orlix {

// "TPNGObject": Data is the PNG file. "TBitmap": Data is the BMP file (without the 4-byte
// size that precedes it in the data file). "TIcon", "TMetafile" or any other class: raw
// data that cannot be decoded. An empty class name means no picture.
struct TPicture {
  std::string ClassName;
  std::vector<std::uint8_t> Data;
  bool Empty() const { return ClassName.empty(); }
};

// Decodes by class name; false with a message for empty or unsupported pictures.
bool DecodePicture(const TPicture& picture, TPixelImage& out, std::string& error);

// Decodes straight into a blank texture (MakeBlankTexture) of the picture's size, with no
// colour key; a PNG's rows are written in place, other classes are decoded and copied.
bool DecodeToTexture(const TPicture& picture, TTexturePtr& out, int& width, int& height, std::string& error);

// Any PNG colour type and bit depth, interlaced or not, to 8-bit ARGB.
bool DecodePng(const std::uint8_t* data, std::size_t size, TPixelImage& out, std::string& error);

// Uncompressed BMP files: 1, 4 and 8 bits with a palette, 16 bits (555, or masks given by
// BI_BITFIELDS such as 565), 24 and 32 bits; bottom-up or top-down. Alpha is opaque except
// for 32-bit pictures that carry an alpha channel: an alpha mask in the header, or (plain
// 32-bit) a fourth byte that is not zero everywhere.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, TPixelImage& out, std::string& error);

// 8-bit RGBA PNG; the same image always gives the same bytes (no time or text chunks).
bool EncodePng(const TPixelImage& image, std::vector<std::uint8_t>& out, std::string& error);

// Width and height from the file header alone; false when the picture cannot be decoded.
bool PictureSize(const TPicture& picture, int& width, int& height);

}  // namespace orlix
