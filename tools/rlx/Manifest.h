// The manifest of quenrax-rlx: one image per line, in data-file order.
//
//   NAME PICTURE TILEWIDTH TILEHEIGHT [transparent=COLOUR] [color=COLOUR] [filepath=PATH]
//
// Fields are separated by spaces or tabs; a field with spaces, quotes or '#' (or an empty
// one) is written in double quotes, with \" and \\ inside. Lines starting with '#' and
// blank lines are skipped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rlx {

struct TManifestLine {
  int LineNumber = 0;
  std::string Name;
  std::string Picture;  // path relative to the manifest's folder; "-" for none
  std::int32_t TileWidth = 1, TileHeight = 1;
  std::uint32_t TransparentColor = 0;
  bool Transparent = false;
  std::string Filepath;
};

// Parses the whole text; false with "line N: ..." in error on the first bad line.
bool ParseManifest(const std::string& text, std::vector<TManifestLine>& lines, std::string& error);

// One manifest line (without the newline) that ParseManifest reads back as `line`.
std::string FormatManifestLine(const TManifestLine& line);

// A field as the manifest writes it: quoted when needed.
std::string QuoteField(const std::string& field);

// COLOUR: an identifier (clFuchsia), or the raw 0x00BBGGRR value as $hex, 0xhex or decimal.
bool ParseColor(const std::string& text, std::uint32_t& color);
std::string FormatColor(std::uint32_t color);

}  // namespace rlx
