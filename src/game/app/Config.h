// Config.cfg: the three options, the two names and the high-score table, 25 lines each run
// through EncodeText and ended by CR LF. Place is not stored: it is the entry's number.
//
//   line 1      FullScreen  "true"/"false" padded with "%" to 10 characters
//   lines 2, 3  MusicOn, SoundOn  "true"/"false" unpadded
//   lines 4, 5  PlayerName, HiScoreName  PadName
//   lines 6..25 Name, Points of entries 1..10, each PadName
//
// Texts whose length is a multiple of 5 decode exactly, hence the padding; lines 2 and 3 are
// not padded, so "true" there decodes with a leading byte 0 and only "false" is recognised.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "game/app/HiScores.h"

namespace quenrax {

inline constexpr const char* ConfigFileName = "Config.cfg";
// The name fields take this many characters; a longer name in the file is a damaged line.
inline constexpr std::size_t NameFieldLength = 12;

struct TConfigData {
  bool FullScreen = true, MusicOn = true, SoundOn = true;
  std::string PlayerName, HiScoreName;  // code page 1251 bytes
  THiScoreTable HiScores = DefaultHiScores();
  bool operator==(const TConfigData&) const = default;
};

// Pads a name on the right with "%" to a multiple of 5 characters; "" stays "". Padding an
// already padded name changes nothing. The game applies it to PlayerName and HiScoreName
// themselves when saving, so those variables carry the "%" afterwards.
std::string PadName(const std::string& name);

// Removes every "%" at the end of a text: what reading a padded field does, and what every
// place that shows or uses the two names does first.
std::string UnpadName(const std::string& name);

// What decoding a Config.cfg text found. A file the game wrote decodes with no Fault: exactly
// 25 lines, each in its field's form (the option words, names of at most NameFieldLength
// printable characters, Points a decimal 0..2^31-1 as the game writes it). Otherwise Fault
// names the first thing wrong, and Data holds what could still be trusted over `defaults`:
// each option and name line that is well formed, and the table rows in order up to the first
// row with a bad line (from there on the rows keep their defaults).
struct TConfigDecoding {
  TConfigData Data;
  std::string Fault;
};

// Lines may end in CR LF (as written), LF or CR alone, the last one with no end at all; a
// UTF-8 byte order mark before the first line is skipped. Fields read as follows:
//   line 1: "true" or "false" after UnpadName sets FullScreen;
//   lines 2, 3: "false" (not unpadded) clears MusicOn, SoundOn; "true" keeps them;
//   lines 4, 5: PlayerName, HiScoreName := the unpadded field, also when empty;
//   lines 6..25: each row's Name (an empty one keeps the default) and Points.
// Place always comes from `defaults`.
TConfigDecoding DecodeConfig(const std::string& text, const TConfigData& defaults);
// DecodeConfig's data alone.
TConfigData ParseConfig(const std::string& text, const TConfigData& defaults);

// The 25 lines as SaveConfig writes them.
std::string EncodeConfig(const TConfigData& data);

// What LoadConfig did besides reading.
struct TConfigReport {
  // The one message, already said on stderr, when the file was not taken whole; empty otherwise.
  std::string Notice;
  // The file could not be taken whole nor be set aside: a save would destroy it.
  bool KeepsUnsafeFile = false;
  // Where the damaged file went; empty when it was not set aside.
  std::filesystem::path KeptAs;
};

// Reads Config.cfg over `defaults`. A missing file returns `defaults` silently. Anything else
// that does not decode without a fault (not a regular file, unreadable, over 1 MiB, or a fault
// from DecodeConfig) is renamed to "Config.cfg.bad" (".bad.1" and so on when that exists), said
// once on stderr, and what DecodeConfig could trust in it is used. A "Config.cfg.tmp" left by a
// save that was killed is removed (Config.cfg itself is whole).
TConfigData LoadConfig(const std::filesystem::path& path, const TConfigData& defaults,
                       TConfigReport* report = nullptr);

// Writes the 25 lines to "<path>.tmp" in the same folder, flushes it to disk and renames it
// over `path`, so a crash or a failed write never leaves a half-written Config.cfg. Names and
// table fields are padded with PadName here (the caller pads its own variables if it wants
// them to carry the padding). On failure the old file stays, the temporary file is removed,
// `error` gets a readable reason and the result is false.
bool SaveConfig(const std::filesystem::path& path, const TConfigData& data, std::string& error);

// Config.cfg of the running game and what the player must be told about it: a file set aside at
// start-up, or a save that failed (shown in the menus until a later save succeeds, and said
// again on stderr at exit).
class TConfigFile {
 public:
  TConfigData Load(const std::filesystem::path& path, const TConfigData& defaults);
  // A failure is said on stderr the first time.
  bool Save(const std::filesystem::path& path, const TConfigData& data);
  // The notice for the menus, one or two lines (the second names the folder); empty when all
  // is well. A failed save comes before a file set aside.
  std::vector<std::string> NoticeLines() const;
  // Says on stderr that the last save failed, if it did.
  void ReportAtExit() const;

 private:
  std::filesystem::path Path;
  TConfigReport LoadReport;
  std::string SaveError;  // of the last save; empty when it succeeded
  bool SaveErrorSaid = false;
};

}  // namespace quenrax
