#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/OrlixDataFile.h"
#include "engine/OrlixPicture.h"
#include "game/app/Config.h"
#include "game/app/Driver.h"
#include "game/app/Recorder.h"
#include "online/ScoreSubmission.h"
#include "online/ShareScreen.h"
#include "online/TextCodec.h"

namespace quenrax::fuzz {

namespace {

std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A decoded picture has pixels for its whole size, and the header alone tells the same size.
std::string CheckPicture(const orlix::TPicture& picture, const orlix::TPixelImage& image) {
  if (image.Width <= 0 || image.Height <= 0) return "decoded picture without a size";
  if (image.Pixels.size() != std::size_t(image.Width) * std::size_t(image.Height))
    return "pixel count differs from width x height";
  int width = 0, height = 0;
  if (!orlix::PictureSize(picture, width, height)) return "decoded picture whose header gives no size";
  if (width != image.Width || height != image.Height) return "header size differs from the decoded size";
  return {};
}

// Decoding straight into a texture takes what decoding to pixels takes, and gives the texture
// made from those pixels.
std::string CheckTexture(const orlix::TPicture& picture, bool accepted, const orlix::TPixelImage& image) {
  orlix::TTexturePtr texture;
  int width = 0, height = 0;
  std::string error;
  if (orlix::DecodeToTexture(picture, texture, width, height, error) != accepted)
    return "decoding into a texture and into pixels disagree on the picture";
  if (!accepted) return {};
  if (width != image.Width || height != image.Height) return "texture decoded for another size";
  const orlix::TTexturePtr expected = orlix::MakeTextureFromImage(image, false, 0);
  if (texture->Bits != expected->Bits) return "texture decoded in place differs from one made from the pixels";
  return {};
}

TFuzzResult DecodeOne(const orlix::TPicture& picture) {
  TFuzzResult result;
  orlix::TPixelImage image;
  result.Accepted = orlix::DecodePicture(picture, image, result.Error);
  if (result.Accepted) result.Broken = CheckPicture(picture, image);
  if (result.Broken.empty()) result.Broken = CheckTexture(picture, result.Accepted, image);
  return result;
}

// Data/data.rlx and the like: the container, then every picture in it.
TFuzzResult DataFile(const std::uint8_t* data, std::size_t size) {
  TFuzzResult result;
  std::vector<orlix::TDataFileItem> items;
  try {
    orlix::ReadDataFile(data, size, items);
    result.Accepted = true;
  } catch (const orlix::TDataFileError& e) {
    result.Error = e.what();
  }
  for (const orlix::TDataFileItem& item : items) {
    const TFuzzResult picture = DecodeOne(item.Picture);
    if (result.Broken.empty()) result.Broken = picture.Broken;
  }
  return result;
}

// One picture: the first byte picks the class (even: PNG, odd: BMP), the rest is the file.
TFuzzResult Picture(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {false, "empty input", {}};
  orlix::TPicture picture;
  picture.ClassName = data[0] % 2 == 0 ? "TPNGObject" : "TBitmap";
  picture.Data.assign(data + 1, data + size);
  return DecodeOne(picture);
}

// DecodeText gives back what EncodeText made, after at most one leading zero byte; Config.cfg
// reads every line through it, and never takes a name longer than its field.
TFuzzResult Config(const std::uint8_t* data, std::size_t size) {
  TFuzzResult result;
  const std::string text = Text(data, size);
  const std::string decoded = DecodeText(EncodeText(text));
  const bool roundTrip = decoded == text || (decoded.size() == text.size() + 1 && decoded[0] == '\0' &&
                                             decoded.compare(1, std::string::npos, text) == 0);
  if (!roundTrip) result.Broken = "DecodeText(EncodeText(x)) is not x";
  const TConfigData config = ParseConfig(text, TConfigData{});
  result.Accepted = true;
  bool longName = config.PlayerName.size() > NameFieldLength || config.HiScoreName.size() > NameFieldLength;
  for (const THiScoreEntry& entry : config.HiScores) longName = longName || entry.Name.size() > NameFieldLength;
  if (longName && result.Broken.empty()) result.Broken = "a name longer than its field";
  return result;
}

// wdata\config.ini; every file it names exists unless the name says "missing".
TFuzzResult ShareScreen(const std::uint8_t* data, std::size_t size) {
  TShareScreen screen;
  screen.Parse(Text(data, size),
               [](const std::string& file) { return file.find("missing") == std::string::npos; });
  TFuzzResult result;
  result.Accepted = screen.Valid;
  if (screen.Valid && (screen.Buttons.empty() || screen.Buttons.back().Action != "exit"))
    result.Broken = "a valid screen without its exit button";
  if (screen.Countdown < 0) result.Broken = "a negative countdown";
  return result;
}

// online.cfg: a server is kept only as an http(s) address without a trailing slash.
TFuzzResult OnlineConfig(const std::uint8_t* data, std::size_t size) {
  const TOnlineSettings settings = ParseOnlineSettings(Text(data, size));
  TFuzzResult result;
  result.Accepted = !settings.Server.empty();
  const std::string& server = settings.Server;
  if (!server.empty() && (server.back() == '/' || (server.rfind("http://", 0) != 0 && server.rfind("https://", 0) != 0)))
    result.Broken = "a server address that is not a plain http(s) address";
  return result;
}

// The headless driver's input script; a bad line is named in the error.
TFuzzResult InputScript(const std::uint8_t* data, std::size_t size) {
  TFuzzResult result;
  std::vector<TScriptLine> lines;
  result.Accepted = ParseInputScript(Text(data, size), lines, result.Error);
  if (!result.Accepted && result.Error.rfind("input script line ", 0) != 0)
    result.Broken = "an error that does not name the line";
  for (const TScriptLine& line : lines)
    if (line.LineNumber <= 0 || line.Frame < 0) result.Broken = "a line without its number, or before frame 0";
  return result;
}

// A recording as --replay reads it: parsed, then refused or given a run length. A replay that
// is taken runs a bounded number of frames: its checks come in order, at most kCheckEvery
// apart, and nothing in it runs far past the last.
TFuzzResult Recording(const std::uint8_t* data, std::size_t size) {
  TFuzzResult result;
  TInputScript recording;
  if (!ParseInputScript(Text(data, size), recording, result.Error)) {
    if (result.Error.rfind("input script line ", 0) != 0) result.Broken = "an error that does not name the line";
    return result;
  }
  result.Error = RecordingFault(recording);
  result.Accepted = result.Error.empty();
  if (!result.Accepted) return result;
  std::int64_t previous = 0;
  for (const TStateCheck& check : recording.Checks) {
    if (check.Frame <= previous || check.Frame - previous > kCheckEvery) result.Broken = "a check out of step taken";
    previous = check.Frame;
  }
  const std::int64_t bound = std::int64_t(recording.Checks.size() + 1) * kCheckEvery + kReplayMargin;
  if (ReplayFrames(recording) > bound) result.Broken = "a replay longer than its checks allow";
  return result;
}

constexpr TFuzzTarget kTargets[] = {
    {"datafile", DataFile, true},
    {"picture", Picture, true},
    {"config", Config, false},
    {"sharescreen", ShareScreen, false},
    {"onlinecfg", OnlineConfig, false},
    {"inputscript", InputScript, true},
    {"recording", Recording, true},
};

}  // namespace

std::span<const TFuzzTarget> FuzzTargets() { return kTargets; }

const TFuzzTarget* FindFuzzTarget(const std::string& name) {
  for (const TFuzzTarget& target : kTargets)
    if (name == target.Name) return &target;
  return nullptr;
}

int RunFuzzEntry(const char* name, const std::uint8_t* data, std::size_t size) {
  const TFuzzTarget* target = FindFuzzTarget(name);
  if (!target) std::abort();
  const TFuzzResult result = target->Entry(data, size);
  if (!result.Broken.empty()) {
    std::fprintf(stderr, "quenrax-fuzz-%s: %s\n", name, result.Broken.c_str());
    std::abort();
  }
  return 0;
}

}  // namespace quenrax::fuzz
