/*
 * Reads the game's picture, sound and module files from a game folder and gathers what is wrong
 * with them as lines of text. CheckGameData hands one list of problems through the checks, so a
 * bad file adds to the list and the run goes on. Picture files are held against requirement lists,
 * joined from shared and own entries on first use; sounds and modules come from plain lists of
 * names. PlayDataHash stands apart: it turns the bytes of the two picture files into one number.
 */
#include "game/app/DataCheck.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/OrlixDataFile.h"
#include "engine/OrlixPicture.h"
#include "platform/Platform.h"

namespace quenrax {

namespace {

// Shared by both files: drawn while either is loaded.
const std::vector<TImageRequirement> kShared = {
    {"loading", 1}, {"cursor", 5}, {"light1", 1}, {"light2", 1}, {"light3", 1}, {"light4", 1}, {"light5", 1},
    {"b_yes", 2},   {"b_no", 2},   {"priz1", 9},  {"priz2", 9},  {"priz3", 9},  {"more", 1},   {"planets2", 8},
};

// Joined to kShared for Data\data.rlx. A name must match exactly, capitals included, and the
// number is a minimum: "priz4" with 9 or 12 patterns passes, with 8 it is reported.
const std::vector<TImageRequirement> kMenuOnly = {
    {"logo", 1},        {"mainback", 1},   {"before", 1},   {"name", 1},        {"more1", 1},     {"b_stgame", 2},
    {"b_opt", 2},       {"b_hiscr", 2},    {"b_help", 2},   {"b_visit", 2},     {"b_exit", 2},    {"b_logo", 2},
    {"b_apply", 2},     {"b_cancel", 2},   {"b_scrmode", 2}, {"b_on", 2},       {"Edit", 1},      {"b_back", 2},
    {"b_next", 2},      {"b_prev", 2},     {"b_clrhiscr", 2}, {"b_viewwhiscr", 2}, {"b_back1", 2}, {"scr_opt", 1},
    {"scr_help", 1},    {"scr_help2", 1},  {"scr_help3", 1}, {"scr_help4", 1},  {"scr_hiscr", 1}, {"scr_ExitTheGame", 1},
    {"scr_clearhiscr", 1}, {"priz4", 9},   {"priz5", 9},    {"priz6", 9},       {"priz7", 6},
};

const std::vector<TImageRequirement> kGameOnly = {
    {"player", 5},        {"playerguns", 3},  {"shield", 5},        {"shleif", 16},       {"shleifnitro", 16},
    {"playerpula", 1},    {"playerpula2", 1}, {"playerpula3", 2},   {"shootfire", 4},     {"blood", 1},
    {"bloodback", 1},     {"prizshield", 9},  {"heart", 9},         {"prizlife", 9},      {"money1", 7},
    {"money2", 7},        {"money3", 7},      {"enemyship1", 5},    {"enemyship2", 5},    {"enemyship3", 5},
    {"enemyship4", 5},    {"scanarea", 1},    {"enemyshot1", 1},    {"enemyshot2", 1},    {"enemyshot3", 2},
    {"station1", 4},      {"station2", 4},    {"station3", 4},      {"megastation1", 5},  {"megastation2", 5},
    {"megastation3", 5},  {"fortpushki", 3},  {"islandround", 1},   {"ostrovbok", 3},     {"meteorit", 10},
    {"firemeteorit", 10}, {"icemeteorit", 10}, {"fireshleif", 16},  {"iceshleif", 16},    {"more2", 1},
    {"planets1", 4},      {"hyper", 1},       {"fish", 6},          {"lastwall", 1},      {"exploid", 10},
    {"exploidsmall", 10}, {"megaexplose1", 9}, {"exp1", 10},        {"exp2", 10},         {"exp3", 10},
    {"exploidsmall2", 10}, {"exploidsmall3", 10}, {"scr_levcompl", 1}, {"scr_exitgame", 1}, {"scr_gameover", 1},
    {"scr_youlose", 1},   {"scr_send", 1},    {"editname", 1},
};

std::vector<TImageRequirement> Join(const std::vector<TImageRequirement>& a, const std::vector<TImageRequirement>& b) {
  std::vector<TImageRequirement> all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

// False means the file did not open, and bytes is then untouched. An empty file gives true with no
// bytes, so judging the content is left to the caller.
bool ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The game names its files the old way, with "\\"; reports show them as this system writes paths.
std::string Shown(std::string gamePath) {
  std::replace(gamePath.begin(), gamePath.end(), '\\', '/');
  return gamePath;
}

// Decodes the picture and counts the whole tiles that fit in it: 128 by 64 pixels in 32 by 32
// tiles give 4 * 2 = 8, and a strip narrower than a tile adds nothing. When decoding fails the
// result is -1 and error holds the reason.
int PatternCount(const orlix::TDataFileItem& item, std::string& error) {
  orlix::TPixelImage pixels;
  if (!orlix::DecodePicture(item.Picture, pixels, error)) return -1;
  // A tile size below 1 stands for the picture's own size, so an untiled picture counts as one
  // pattern.
  const int tileW = item.TileWidth < 1 ? pixels.Width : item.TileWidth;
  const int tileH = item.TileHeight < 1 ? pixels.Height : item.TileHeight;
  return (pixels.Width / tileW) * (pixels.Height / tileH);
}

// A file that cannot be read or parsed gives one problem and ends the check, since no image could
// be looked up in it. Otherwise a required image gives at most one problem, and images not on the
// list are ignored.
void CheckDataFile(const std::filesystem::path& folder, const std::string& gamePath,
                   const std::vector<TImageRequirement>& required, std::vector<std::string>& problems) {
  const std::string shown = Shown(gamePath);
  std::vector<std::uint8_t> bytes;
  const auto path = platform::ResolveGamePath(folder, gamePath);
  if (!ReadFile(path, bytes)) {
    problems.push_back(shown + ": cannot be read");
    return;
  }
  std::vector<orlix::TDataFileItem> items;
  try {
    orlix::ReadDataFile(bytes.data(), bytes.size(), items);
  } catch (const std::exception& e) {
    problems.push_back(shown + ": " + e.what());
    return;
  }
  for (const auto& need : required) {
    // The first item of that name is the one judged; a later one with the same name is not looked
    // at.
    const orlix::TDataFileItem* found = nullptr;
    for (const auto& item : items)
      if (item.Name == need.Name) { found = &item; break; }
    if (!found) {
      problems.push_back(shown + ": image \"" + need.Name + "\" is missing");
      continue;
    }
    std::string error;
    const int count = PatternCount(*found, error);
    // The order matters: -1 is also below MinPatterns, so testing that first would report "-1
    // patterns" in place of the decoding error.
    if (count < 0) problems.push_back(shown + ": image \"" + need.Name + "\": " + error);
    else if (count < need.MinPatterns)
      problems.push_back(shown + ": image \"" + need.Name + "\" has " + std::to_string(count) + " patterns, needs " +
                         std::to_string(need.MinPatterns));
  }
}

void CheckSound(const std::filesystem::path& folder, const std::string& gamePath, std::vector<std::string>& problems) {
  const std::string shown = Shown(gamePath);
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(platform::ResolveGamePath(folder, gamePath), bytes)) {
    problems.push_back(shown + ": cannot be read");
    return;
  }
  // The size is tested first because memcmp would otherwise read past a short buffer. 44 bytes is
  // the length of a plain PCM header; the four bytes between the two marks hold the RIFF size and
  // are not compared.
  if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    problems.push_back(shown + ": not a WAVE file");
}

void CheckModule(const std::filesystem::path& folder, const std::string& gamePath, std::vector<std::string>& problems) {
  const std::string shown = Shown(gamePath);
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(platform::ResolveGamePath(folder, gamePath), bytes)) {
    problems.push_back(shown + ": cannot be read");
    return;
  }
  // The null arguments leave out logging, error callbacks, error details and initial settings, so
  // a null module is the one sign of failure.
  openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr,
                                                               nullptr, nullptr, nullptr, nullptr);
  if (!module) {
    problems.push_back(shown + ": the module player cannot load it");
    return;
  }
  if (openmpt_module_get_duration_seconds(module) <= 0) problems.push_back(shown + ": the module is empty");
  // The module belongs to this function, so a return added above has to destroy it first.
  openmpt_module_destroy(module);
}

}  // namespace

// Joined once, at the first call, and kept from then on. The joined lists are globals of this
// file, so a call from another file's static initialiser could come too early and fix an
// incomplete list.
const std::vector<TImageRequirement>& MenuImageRequirements() {
  static const auto all = Join(kShared, kMenuOnly);
  return all;
}

const std::vector<TImageRequirement>& GameImageRequirements() {
  static const auto all = Join(kShared, kGameOnly);
  return all;
}

const std::vector<std::string>& SoundFiles() {
  static const std::vector<std::string> files = {
      "Sounds\\BULLET06.wav", "Sounds\\fly_fire.wav", "Sounds\\explode1.wav", "Sounds\\explosion.wav",
      "Sounds\\laser.wav",    "Sounds\\MUS_36.wav",   "Sounds\\intro.wav",    "Sounds\\CLICK4.wav",
      "Sounds\\fire.wav",     "Sounds\\laser_s.wav",  "Sounds\\Explosion3.wav", "Sounds\\us_explosion1.wav",
  };
  return files;
}

const std::vector<std::string>& ModuleFiles() {
  static const std::vector<std::string> files = {"Sounds\\1.xm", "Sounds\\2.xm", "Sounds\\3.xm"};
  return files;
}

// Feeds both files into one running hash, so their order counts as much as their bytes. Hashes can
// be compared only while the starting value, the multiplier and this order stay the same.
std::optional<std::uint64_t> PlayDataHash(const std::filesystem::path& gameFolder) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const char* file : {"Data\\data.rlx", "Data\\data1.rlx"}) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(platform::ResolveGamePath(gameFolder, file), bytes)) return std::nullopt;
    // The size first, so that bytes moved from one file to the other change the hash.
    const std::uint64_t size = bytes.size();
    // Eight bytes go in, the lowest first, whatever the machine's byte order: a size of 0x1234
    // feeds 0x34, 0x12 and six zeros. The product wraps at 64 bits, as unsigned arithmetic
    // defines.
    for (int shift = 0; shift < 64; shift += 8) hash = (hash ^ ((size >> shift) & 0xFF)) * 1099511628211ull;
    for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  }
  return hash;
}

std::vector<std::string> CheckGameData(const std::filesystem::path& gameFolder) {
  std::vector<std::string> problems;
  CheckDataFile(gameFolder, "Data\\data.rlx", MenuImageRequirements(), problems);
  CheckDataFile(gameFolder, "Data\\data1.rlx", GameImageRequirements(), problems);
  for (const auto& file : SoundFiles()) CheckSound(gameFolder, file, problems);
  for (const auto& file : ModuleFiles()) CheckModule(gameFolder, file, problems);
  return problems;
}

}  // namespace quenrax
