// quenrax-assets: generates the game folder's content (Data/, Sounds/) deterministically.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "AssetTypes.h"

namespace fs = std::filesystem;

namespace {

void Usage() {
  std::puts(
      "usage: quenrax-assets --out DIR [--music-dir DIR] [--contact-sheet PNG] [--png-dir DIR]\n"
      "  --out DIR            game folder to write Data/, Sounds/ and icons/ into\n"
      "  --music-dir DIR      folder of the module sources (default: next to this tool's sources)\n"
      "  --contact-sheet PNG  also write one picture with every image, labelled\n"
      "  --png-dir DIR        also write every image as its own PNG\n"
      "  --images-only        skip sounds and music\n"
      "  --sounds-only        only the sounds and music");
}

// Takes a by value, so the caller's list stays as it was; the images of b follow those of a in
// their own order.
std::vector<assets::TArtImage> Join(std::vector<assets::TArtImage> a, const std::vector<assets::TArtImage>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Prints the message on failure and hands ok back, so a step can be run and tested in one
// expression. error is a reference, so its text is read here, after the step in the first argument
// has filled it.
bool Check(bool ok, const std::string& what, const std::string& error) {
  if (!ok) std::fprintf(stderr, "quenrax-assets: %s: %s\n", what.c_str(), error.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out, musicDir = fs::path(QUENRAX_ASSETS_SOURCE_DIR) / "music", contactSheet, pngDir;
  bool imagesOnly = false, soundsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last matches none of the branches using this flag,
    // and ends in the usage text with status 2.
    const bool hasValue = i + 1 < argc;
    if (arg == "--out" && hasValue) out = argv[++i];
    else if (arg == "--music-dir" && hasValue) musicDir = argv[++i];
    else if (arg == "--contact-sheet" && hasValue) contactSheet = argv[++i];
    else if (arg == "--png-dir" && hasValue) pngDir = argv[++i];
    else if (arg == "--images-only") imagesOnly = true;
    else if (arg == "--sounds-only") soundsOnly = true;
    else if (arg == "--help") { Usage(); return 0; }
    else { Usage(); return 2; }
  }
  // At least one destination is needed, otherwise the pictures would be drawn and then thrown
  // away.
  if (out.empty() && contactSheet.empty() && pngDir.empty()) { Usage(); return 2; }

  std::string error;
  // Returns before any picture is drawn. It also comes before imagesOnly is looked at, so with
  // both flags and --out the sounds and music are written.
  if (soundsOnly && !out.empty()) {
    std::error_code ec;
    fs::create_directories(out / "Sounds", ec);
    if (!Check(assets::GenerateSounds(out / "Sounds", error), "sounds", error)) return 1;
    return Check(assets::GenerateMusic(musicDir, out / "Sounds", error), "music", error) ? 0 : 1;
  }
  const auto shared = assets::DrawSharedImages();
  // The shared images lead both lists, so each has the same index in menu and in game.
  const auto menu = Join(shared, assets::DrawMenuImages());
  const auto game = Join(shared, assets::DrawGameImages());
  // The steps run in order and the first failure ends the program with status 1; what earlier
  // steps wrote is not removed here.
  if (!out.empty()) {
    std::error_code ec;
    fs::create_directories(out / "Data", ec);
    fs::create_directories(out / "Sounds", ec);
    if (!Check(assets::PackDataFile(menu, out / "Data" / "data.rlx", error), "data.rlx", error)) return 1;
    if (!Check(assets::PackDataFile(game, out / "Data" / "data1.rlx", error), "data1.rlx", error)) return 1;
    if (!Check(assets::WriteExamplePictures(out / "examples" / "wdata", error), "examples", error)) return 1;
    if (!Check(assets::WriteIcons(out / "icons", error), "icons", error)) return 1;
    if (!imagesOnly) {
      if (!Check(assets::GenerateSounds(out / "Sounds", error), "sounds", error)) return 1;
      if (!Check(assets::GenerateMusic(musicDir, out / "Sounds", error), "music", error)) return 1;
    }
  }
  // menu already holds the shared images, so only the game drawings are added; joining menu with
  // game would list the shared ones twice.
  const auto all = Join(menu, assets::DrawGameImages());
  // An empty path skips the step, since the && chain stops before the writer is called.
  if (!contactSheet.empty() && !Check(assets::WriteContactSheet(all, contactSheet, error), "contact sheet", error)) return 1;
  if (!pngDir.empty() && !Check(assets::WriteImagePngs(all, pngDir, error), "png dir", error)) return 1;
  return 0;
}
