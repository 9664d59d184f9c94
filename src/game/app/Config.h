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

#include "game/app/HiScores.h"

namespace quenrax {

inline constexpr const char* ConfigFileName = "Config.cfg";
// The name fields take this many characters; longer names read from the file are cut to it.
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

// Reads Config.cfg over `defaults`. A missing or unreadable file (or one over 1 MiB, which
// the game never writes) returns `defaults` unchanged; an unreadable regular file is first
// renamed to "Config.cfg.bad" (said once on stderr), so the next save cannot destroy it. A
// "Config.cfg.tmp" left by a save that was killed is removed (Config.cfg itself is whole).
// Otherwise lines end at LF (a CR is skipped by the decoder) and lines past the end of the
// file read as empty text; every name is cut to NameFieldLength:
//   line 1: after UnpadName, "false" or "true" sets FullScreen, anything else keeps it;
//   lines 2, 3: "false" (not unpadded) clears MusicOn, SoundOn, anything else keeps them;
//   lines 4, 5: PlayerName, HiScoreName := the unpadded field, also when empty;
//   lines 6..25: each Name and Points is taken only when its unpadded field is not empty,
//   and a Points only when it is a decimal integer within int32 (see ParsePoints); otherwise
//   that field keeps its default. Place always comes from `defaults`.
TConfigData LoadConfig(const std::filesystem::path& path, const TConfigData& defaults);
// The same reading of a file's text already in memory (no size limit, nothing set aside).
TConfigData ParseConfig(const std::string& text, const TConfigData& defaults);

// Writes the 25 lines to "<path>.tmp" in the same folder, flushes it to disk and renames it
// over `path`, so a crash or a failed write never leaves a half-written Config.cfg. Names and
// table fields are padded with PadName here (the caller pads its own variables if it wants
// them to carry the padding). On failure the old file stays, the temporary file is removed,
// `error` gets a readable reason and the result is false.
bool SaveConfig(const std::filesystem::path& path, const TConfigData& data, std::string& error);

}  // namespace quenrax
