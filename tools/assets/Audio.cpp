// Sound effects and module music of the game folder's Sounds/.
#include <fstream>
#include <sstream>

#include "AssetTypes.h"
#include "audio/MusicText.h"
#include "audio/SoundEffects.h"
#include "audio/Wav.h"
#include "audio/XmWriter.h"
#include "engine/OrlixDataFile.h"

namespace assets {

namespace {

// Fills the game's sound folder. Effects are synthesised in memory and encoded as WAV, while each
// music text is read, compiled to a module and serialised under the name its table row gives. Both
// generators stop at the first failure and return false; files already written by then stay in
// place.
struct TModuleSource {
  const char* Source;  // text under the music folder
  const char* Output;  // module under Sounds/
};

// "menumusic", "gamemusic", "losemusic".
const TModuleSource kModules[] = {{"menu.txt", "1.xm"}, {"game.txt", "2.xm"}, {"lose.txt", "3.xm"}};

bool ReadText(const std::filesystem::path& path, std::string& text, std::string& error) {
  // Binary mode passes the text on byte for byte, with no line-ending translation.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read " + path.string();
    return false;
  }
  std::ostringstream content;
  // An empty file puts content in a failed state, which is not tested: the result is empty text
  // and true.
  content << file.rdbuf();
  text = content.str();
  return true;
}

}  // namespace

bool GenerateSounds(const std::filesystem::path& soundsDir, std::string& error) {
  for (const auto& effect : audio::SynthesiseEffects()) {
    const auto wav = audio::EncodeWav(effect.Samples, audio::kEffectRate);
    if (!orlix::WriteFileAtomically((soundsDir / effect.FileName).string(), wav, error)) return false;
  }
  return true;
}

bool GenerateMusic(const std::filesystem::path& musicDir, const std::filesystem::path& soundsDir, std::string& error) {
  for (const auto& module : kModules) {
    std::string text;
    if (!ReadText(musicDir / module.Source, text, error)) return false;
    audio::TXmModule xm;
    // Nothing is written until the text compiles, so a failed compile leaves this module's output
    // as it was.
    if (!audio::CompileMusicText(text, module.Source, xm, error)) return false;
    if (!orlix::WriteFileAtomically((soundsDir / module.Output).string(), audio::SerialiseXm(xm), error)) return false;
  }
  return true;
}

}  // namespace assets
