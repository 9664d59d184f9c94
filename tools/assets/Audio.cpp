// Sound effects and module music of the game folder's Sounds/.
#include <fstream>
#include <sstream>

#include "AssetTypes.h"
#include "audio/MusicText.h"
#include "audio/SoundEffects.h"
#include "audio/Wav.h"
#include "audio/XmWriter.h"

namespace assets {

namespace {

struct TModuleSource {
  const char* Source;  // text under the music folder
  const char* Output;  // module under Sounds/
};

// "menumusic", "gamemusic", "losemusic".
const TModuleSource kModules[] = {{"menu.txt", "1.xm"}, {"game.txt", "2.xm"}, {"lose.txt", "3.xm"}};

bool ReadText(const std::filesystem::path& path, std::string& text, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read " + path.string();
    return false;
  }
  std::ostringstream content;
  content << file.rdbuf();
  text = content.str();
  return true;
}

bool WriteBytes(const std::vector<uint8_t>& bytes, const std::filesystem::path& path, std::string& error) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
      error = "cannot write " + temp.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "cannot rename " + temp.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

bool GenerateSounds(const std::filesystem::path& soundsDir, std::string& error) {
  for (const auto& effect : audio::SynthesiseEffects())
    if (!audio::WriteWav(effect.Samples, audio::kEffectRate, soundsDir / effect.FileName, error)) return false;
  return true;
}

bool GenerateMusic(const std::filesystem::path& musicDir, const std::filesystem::path& soundsDir, std::string& error) {
  for (const auto& module : kModules) {
    std::string text;
    if (!ReadText(musicDir / module.Source, text, error)) return false;
    audio::TXmModule xm;
    if (!audio::CompileMusicText(text, module.Source, xm, error)) return false;
    if (!WriteBytes(audio::SerialiseXm(xm), soundsDir / module.Output, error)) return false;
  }
  return true;
}

}  // namespace assets
