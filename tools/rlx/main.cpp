// quenrax-rlx: lists, extracts and packs image-list data files (Data/data.rlx, Data/data1.rlx).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Manifest.h"
#include "engine/OrlixDataFile.h"
#include "engine/OrlixPicture.h"

namespace fs = std::filesystem;

namespace {

// Cannot clash with an extracted picture, as the names from SafeFileName begin with a number.
constexpr char kManifestName[] = "manifest.txt";

// The stream is a parameter because requested help goes to stdout, while a wrong command line gets
// the same text on stderr.
void Usage(FILE* to) {
  std::fputs(
      "usage: quenrax-rlx list FILE\n"
      "       quenrax-rlx extract FILE DIR\n"
      "       quenrax-rlx pack MANIFEST OUT\n"
      "\n"
      "list     one line per image: index, name, picture class, picture width x height,\n"
      "         tile width x height as stored, pattern count, transparency and colour\n"
      "extract  writes DIR/NNN-name.png for every image and DIR/manifest.txt, which pack reads back\n"
      "pack     builds a data file from a manifest and its PNG or BMP pictures; PNG pictures are\n"
      "         stored as \"TPNGObject\", BMP pictures as \"TBitmap\", both byte for byte\n"
      "\n"
      "Manifest: one image per line, in file order; blank lines and lines starting with # are skipped.\n"
      "  NAME PICTURE TILEWIDTH TILEHEIGHT [transparent=COLOUR] [color=COLOUR] [filepath=PATH]\n"
      "  NAME         the image name (exact, case-sensitive)\n"
      "  PICTURE      PNG or BMP file, relative to the manifest's folder; - for no picture\n"
      "  TILEWIDTH    pattern size in pixels; 0 or less means the whole picture\n"
      "  TILEHEIGHT\n"
      "  transparent= pixels of exactly this colour become fully transparent\n"
      "  color=       stores a colour without turning transparency on\n"
      "  filepath=    an outside picture file that replaces the stored one in the game\n"
      "  COLOUR is an identifier (clFuchsia, clBlack, ...) or the raw 0x00BBGGRR value as $FF00FF,\n"
      "  0xFF00FF or decimal. Fields are separated by spaces or tabs; write a field with spaces,\n"
      "  quotes or # in double quotes, with \\\" and \\\\ inside.\n"
      "  Example:  exploid exploid.png 96 96 transparent=clFuchsia\n"
      "\n"
      "Output files are written to a temporary file and renamed, so a failed run leaves none behind.\n"
      "Exit status: 0 on success, 1 on any error (message on stderr).\n",
      to);
}

// Returns the exit status, so that a command can report and leave with a single return statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "quenrax-rlx: %s\n", message.c_str());
  return 1;
}

// Turns the reader's exception into the false-and-message form the commands use. The count in the
// message is the number of items in the list when the exception arrives, which helps to find the
// damaged spot.
bool LoadDataFile(const std::string& path, std::vector<orlix::TDataFileItem>& items, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!orlix::ReadWholeFile(path, bytes, error)) return false;
  try {
    orlix::ReadDataFile(bytes.data(), bytes.size(), items);
  } catch (const orlix::TDataFileError& e) {
    error = path + ": " + e.what() + " (after " + std::to_string(items.size()) + " images)";
    return false;
  }
  return true;
}

// The index counts from 0, like the first column of the list command and the number in extracted
// file names.
std::string ImageLabel(std::size_t index, const orlix::TDataFileItem& item) {
  return "image " + std::to_string(index) + " (" + rlx::QuoteField(item.Name) + ")";
}

int List(const std::string& path) {
  std::vector<orlix::TDataFileItem> items;
  std::string error;
  if (!LoadDataFile(path, items, error)) return Fail(error);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const orlix::TDataFileItem& item = items[i];
    int width = 0, height = 0;
    // A picture whose size cannot be told is still listed, with dashes for size and patterns, so
    // one entry does not stop the listing.
    const bool sized = orlix::PictureSize(item.Picture, width, height);
    const std::string picture = item.Picture.Empty() ? "-" : item.Picture.ClassName;
    const std::string size = sized ? std::to_string(width) + "x" + std::to_string(height) : "-";
    std::string patterns = "-";
    if (sized) {
      // A tile size below 1 stands for the whole picture, and replacing it here also keeps the
      // division below from dividing by zero.
      const int tw = item.TileWidth < 1 ? width : item.TileWidth;
      const int th = item.TileHeight < 1 ? height : item.TileHeight;
      // Whole tiles only: a 200x100 picture with 96x96 tiles has 2 * 1 = 2 patterns, and the
      // leftover strips do not count.
      patterns = std::to_string((width / tw) * (height / th));
    }
    const std::string tile = std::to_string(item.TileWidth) + "x" + std::to_string(item.TileHeight);
    // Tile sizes are printed as stored, so a 0 or negative one shows up here even though the
    // pattern count used the picture size.
    std::printf("%3zu  %-24s %-10s %-9s  tile %-9s  patterns %-3s  transparent %-3s %s\n", i,
                rlx::QuoteField(item.Name).c_str(), picture.c_str(), size.c_str(), tile.c_str(), patterns.c_str(),
                item.Transparent ? "yes" : "no", rlx::FormatColor(item.TransparentColor).c_str());
  }
  return 0;
}

// File names from image names: letters, digits, '_', '-', '.' kept, the rest '_'.
std::string SafeFileName(std::size_t index, const std::string& name) {
  char prefix[32];
  // The index keeps names apart when images share a name or differ only in replaced characters.
  // Image 7 called "big ship" becomes 007-big_ship.png.
  std::snprintf(prefix, sizeof prefix, "%03zu-", index);
  std::string out = prefix;
  // Works byte by byte, so a two-byte UTF-8 character turns into two underscores.
  for (unsigned char c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.';
    out += keep ? char(c) : '_';
  }
  return out + ".png";
}

// Collects all output in memory, then creates the folder and writes. A picture that fails to
// decode therefore ends the command before anything on disk changes.
int Extract(const std::string& path, const std::string& dir) {
  std::vector<orlix::TDataFileItem> items;
  std::string error;
  if (!LoadDataFile(path, items, error)) return Fail(error);

  // Everything is decoded before the first file is written.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  // Both heading lines start with '#', so ParseManifest skips them when the manifest is packed
  // again.
  std::string manifest = "# quenrax-rlx manifest extracted from " + fs::path(path).filename().string() + "\n" +
                         "# NAME PICTURE TILEWIDTH TILEHEIGHT [transparent=COLOUR] [color=COLOUR] [filepath=PATH]\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const orlix::TDataFileItem& item = items[i];
    rlx::TManifestLine line;
    line.Name = item.Name;
    // Stays in place for an image without a picture. Such an image still gets its manifest line,
    // which keeps the order and indexes of the others.
    line.Picture = "-";
    line.TileWidth = item.TileWidth;
    line.TileHeight = item.TileHeight;
    line.TransparentColor = item.TransparentColor;
    line.Transparent = item.Transparent;
    line.Filepath = item.Filepath;
    if (!item.Picture.Empty()) {
      orlix::TPixelImage pixels;
      std::vector<std::uint8_t> png;
      // Decoding also runs for stored PNGs, whose pixels are not used afterwards, so that a
      // damaged one is reported instead of being copied out.
      if (!orlix::DecodePicture(item.Picture, pixels, error)) return Fail(ImageLabel(i, item) + ": " + error);
      // PNG data is copied byte for byte; other classes are encoded as PNG. A TBitmap picture that
      // is extracted and packed again is thus stored as TPNGObject.
      if (item.Picture.ClassName == "TPNGObject") png = item.Picture.Data;
      else if (!orlix::EncodePng(pixels, png, error)) return Fail(ImageLabel(i, item) + ": " + error);
      // Only the file name is altered for the disk; line.Name keeps the exact image name, which
      // pack stores again.
      line.Picture = SafeFileName(i, item.Name);
      files.emplace_back(line.Picture, std::move(png));
    }
    manifest += rlx::FormatManifestLine(line) + "\n";
  }
  // Added last, so the manifest is written after all the pictures it refers to.
  files.emplace_back(kManifestName, std::vector<std::uint8_t>(manifest.begin(), manifest.end()));

  std::error_code ec;
  // A folder that already exists is no error, so extracting into it again replaces files of the
  // same name.
  fs::create_directories(dir, ec);
  if (ec) return Fail("cannot create " + dir + ": " + ec.message());
  for (const auto& [name, bytes] : files)
    if (!orlix::WriteFileAtomically((fs::path(dir) / name).string(), bytes, error)) return Fail(error);
  return 0;
}

// Chooses the class from the first bytes, not the file extension, so a PNG named .bmp is still
// stored as TPNGObject. The file's bytes are kept unchanged as the picture data.
bool LoadPicture(const fs::path& file, orlix::TPicture& picture, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!orlix::ReadWholeFile(file.string(), bytes, error)) return false;
  static const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The length is tested first, so a file shorter than the signature is never read past its end.
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) picture.ClassName = "TPNGObject";
  else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') picture.ClassName = "TBitmap";
  else {
    error = file.string() + ": neither a PNG nor a BMP file";
    return false;
  }
  // Has to come before the decode below, which reads the bytes from picture.
  picture.Data = std::move(bytes);
  // The decoded pixels are dropped; decoding is done only so that a broken file fails while
  // packing.
  orlix::TPixelImage pixels;
  if (!orlix::DecodePicture(picture, pixels, error)) {
    error = file.string() + ": " + error;
    return false;
  }
  return true;
}

// Builds every item in memory first and writes once at the end, so a bad manifest line or picture
// leaves an existing output file alone. Items keep the order of the manifest lines.
int Pack(const std::string& manifestPath, const std::string& out) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!orlix::ReadWholeFile(manifestPath, bytes, error)) return Fail(error);
  std::vector<rlx::TManifestLine> lines;
  if (!rlx::ParseManifest(std::string(bytes.begin(), bytes.end()), lines, error)) return Fail(manifestPath + ": " + error);

  // For a manifest named without a folder this is empty, and pictures are then looked up from the
  // current directory. An absolute picture path replaces base altogether.
  const fs::path base = fs::path(manifestPath).parent_path();
  std::vector<orlix::TDataFileItem> items;
  for (const rlx::TManifestLine& line : lines) {
    orlix::TDataFileItem item;
    item.Name = line.Name;
    item.TileWidth = line.TileWidth;
    item.TileHeight = line.TileHeight;
    item.TransparentColor = line.TransparentColor;
    item.Transparent = line.Transparent;
    item.Filepath = line.Filepath;
    // The test for - comes first, so no file is opened for it and item.Picture stays empty. Errors
    // carry the manifest line number, since the picture may be named on several lines.
    if (line.Picture != "-" && !LoadPicture(base / line.Picture, item.Picture, error))
      return Fail(manifestPath + ": line " + std::to_string(line.LineNumber) + ": " + error);
    items.push_back(std::move(item));
  }
  try {
    // WriteDataFile runs before WriteFileAtomically is entered, so if it throws, the output file
    // has not been touched.
    if (!orlix::WriteFileAtomically(out, orlix::WriteDataFile(items), error)) return Fail(error);
  } catch (const orlix::TDataFileError& e) {
    return Fail(e.what());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Leaves out the program name, so args[0] is the command.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    Usage(stdout);
    return 0;
  }
  // Each command needs its exact number of arguments; a missing or extra one, like an unknown
  // command, falls through to the usage text and status 1.
  if (args.size() == 2 && args[0] == "list") return List(args[1]);
  if (args.size() == 3 && args[0] == "extract") return Extract(args[1], args[2]);
  if (args.size() == 3 && args[0] == "pack") return Pack(args[1], args[2]);
  Usage(stderr);
  return 1;
}
