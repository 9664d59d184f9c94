// The image-list data file ("Data\data.rlx"): a component resource holding one
// TImageListCollectionComponent whose "List" collection carries the images.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/OrlixPicture.h"

namespace orlix {

// One image as the file stores it. Tile sizes are the raw values (0 or less included);
// the image list replaces values below 1 when it makes the texture. Text is in the game's
// code page (1251).
struct TDataFileItem {
  std::string Name;
  TPicture Picture;
  std::int32_t TileWidth = 1, TileHeight = 1;
  std::uint32_t TransparentColor = 0;  // 0x00BBGGRR, or a system colour ($FFxxxxxx)
  bool Transparent = false;
  std::string Filepath;
};

struct TDataFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a whole file image; throws TDataFileError on any format error. Every read is
// checked against the bytes left. As in a collection, an item is added when its property
// list starts, so on an error the items read so far (the last one possibly cut short)
// stay in `items`.
void ReadDataFile(const std::uint8_t* data, std::size_t size, std::vector<TDataFileItem>& items);

// The same format back; the same items always give the same bytes.
std::vector<std::uint8_t> WriteDataFile(const std::vector<TDataFileItem>& items);

// Colour identifiers (clBlack ... clMenuBar), compared without regard to letter case.
std::uint32_t ColorFromIdentifier(const std::string& name, bool& ok);
// The identifier for a colour value, or an empty string when it has none.
std::string IdentifierFromColor(std::uint32_t color);

// Code page 1251 from UTF-16; characters outside it become '?'.
std::string WideToCp1251(const std::u16string& text);

// Whole-file helpers for the tools: reading, and writing through a temporary file in the
// same folder that is renamed over the target, so a failure never leaves half a file.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace orlix
