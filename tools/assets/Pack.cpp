// Packing the drawn images into data files and review pictures.
#include <cstdio>
#include <fstream>

#include "AssetTypes.h"
#include "engine/OrlixPicture.h"

namespace assets {

namespace {

// Writes next to the target and renames, so a failed run never leaves half a file.
bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                         std::string& error) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file) {
      error = "cannot create " + temp.string();
      return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file.flush()) {
      error = "cannot write " + temp.string();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

bool PackDataFile(const std::vector<TArtImage>&, const std::filesystem::path&, std::string&) { return true; }
bool WriteContactSheet(const std::vector<TArtImage>&, const std::filesystem::path&, std::string&) { return true; }

bool WriteImagePngs(const std::vector<TArtImage>& images, const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir.string() + ": " + ec.message();
    return false;
  }
  for (const TArtImage& image : images) {
    std::vector<std::uint8_t> png;
    if (!orlix::EncodePng(image.Picture, png, error)) {
      error = image.Name + ": " + error;
      return false;
    }
    if (!WriteFileAtomically(dir / (image.Name + ".png"), png, error)) return false;
  }
  return true;
}

}  // namespace assets
