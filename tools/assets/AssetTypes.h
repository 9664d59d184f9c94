// What the content generator's parts hand to each other.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/OrlixDevice.h"

namespace assets {

// One image of a data file. Picture pixels are ARGB, not premultiplied; every fully
// transparent pixel is stored as 0x00000000. Tiles are packed edge to edge, row by row.
struct TArtImage {
  std::string Name;
  orlix::TPixelImage Picture;
  int TileWidth = 0, TileHeight = 0;
};

// The images both data files carry, then those of "Data\data.rlx" only and of "Data\data1.rlx" only.
std::vector<TArtImage> DrawSharedImages();
std::vector<TArtImage> DrawMenuImages();
std::vector<TArtImage> DrawGameImages();

// Writes the sound effects (16-bit PCM WAV) into soundsDir.
bool GenerateSounds(const std::filesystem::path& soundsDir, std::string& error);
// Compiles the module sources of musicDir (text) into soundsDir/1.xm, 2.xm, 3.xm.
bool GenerateMusic(const std::filesystem::path& musicDir, const std::filesystem::path& soundsDir, std::string& error);

// Writes images as one image-list data file (write to a temporary, then rename).
bool PackDataFile(const std::vector<TArtImage>& images, const std::filesystem::path& path, std::string& error);
// Writes one PNG with every image and all its patterns, labelled by name.
bool WriteContactSheet(const std::vector<TArtImage>& images, const std::filesystem::path& path, std::string& error);
// Writes the sample publisher screen's pictures.
bool WriteExamplePictures(const std::filesystem::path& dir, std::string& error);
// The game's icon: PNGs of these sizes and a scalable SVG (quenrax.svg) written into dir.
inline constexpr int kIconSizes[] = {48, 128, 256};
inline std::string IconFileName(int size) { return "quenrax-" + std::to_string(size) + ".png"; }
bool WriteIcons(const std::filesystem::path& dir, std::string& error);
// Writes one PNG per image (for review).
bool WriteImagePngs(const std::vector<TArtImage>& images, const std::filesystem::path& dir, std::string& error);

}  // namespace assets
