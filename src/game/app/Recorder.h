// Recordings of a game (its seed, Config.cfg and every input event by frame, in the input
// script's form) with a check of its state every kCheckEvery frames, and the checks of a replay.
//
// A check line holds a 64-bit FNV-1a hash of the checked state and a short hash per group of
// dump keys, so that a replay can name what differs:
//   check 600 0123456789abcdef state=89abcdef stage=... score=... sprites=... positions=...
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/app/Driver.h"
#include "platform/Platform.h"

namespace quenrax {

class TForm1;

inline constexpr std::int64_t kCheckEvery = 600;
// How long a replay of a recording cut short runs past its last line: one second.
inline constexpr std::int64_t kReplayMargin = 120;

// The check of a state (and of the sprites' positions, which the fields leave out): each
// covered field hashed as its dump line "key=value\n", so a check is the same whichever way
// the state is written.
TStateCheck CheckOfState(const TStateFields& fields, std::uint64_t positions, std::int64_t frame);
TStateCheck CheckOfGame(const TForm1& form);
// The same, named by `frame` (a game's own count of frames).
TStateCheck CheckOfGame(const TForm1& form, std::int64_t frame);

class TRecorder {
 public:
  // Wall: flushed once a second of wall time (a window); else every kFlushFrames frames.
  enum class TFlush { Wall, Frames };
  static constexpr std::int64_t kFlushFrames = 120;

  // Creates the file and writes the seed and the Config.cfg the game starts from (none when
  // `config` is empty); false with `error` when the file cannot be made.
  bool Open(const std::filesystem::path& path, TFlush flush, std::uint32_t seed,
            const std::optional<std::string>& config, std::string& error);
  // An event as it reaches the game, before the game sees it.
  void Event(const TForm1& form, const platform::TEvent& event);
  void AfterFrame(const TForm1& form);
  // The closing check (of the state after the last frame) and the stop line; then flushed.
  void Finish(const TForm1& form);

 private:
  void Write(const std::string& line);
  void Flush();

  std::ofstream Out_;
  std::string Pending_;  // whole lines only reach the file, so a killed game leaves whole lines
  TFlush FlushBy_ = TFlush::Frames;
  std::chrono::steady_clock::time_point LastFlush_;
  std::int64_t LastCheckFrame_ = 0;
  // The state after the last frame, taken before the first event of the next one changes it.
  std::optional<TStateCheck> FrameEnd_;
};

// Why a replay cannot be checked against `recording`; empty when it can. A recorder writes a
// check at least every kCheckEvery frames, in order, and its events never run more than that
// past the last check; a file that breaks this was not written by one and could run for ever.
std::string RecordingFault(const TInputScript& recording);

// The frames a replay of `recording` runs: to its stop line, or, for a recording cut short
// (a game killed while recording), a second past its last line.
std::int64_t ReplayFrames(const TInputScript& recording);

// Compares a replay's states with a recording's checks.
class TReplayChecker {
 public:
  explicit TReplayChecker(std::vector<TStateCheck> checks) : Checks_(std::move(checks)) {}
  // After a frame: kExitOk, or kExitReplayDiffers having said on stderr where and what differs.
  int AfterFrame(const TForm1& form);
  // At the end of a run that was to reach `plannedFrames`: a game that ended before a check it
  // had to pass differs.
  int AtEnd(std::int64_t frame, std::int64_t plannedFrames, bool stoppedByPlayer) const;
  int Matched() const { return Matched_; }
  // The frame of the first check that differed; -1 while none has.
  std::int64_t DifferedAt() const { return DifferedAt_; }

 private:
  std::vector<TStateCheck> Checks_;
  mutable std::int64_t DifferedAt_ = -1;
  std::size_t Next_ = 0;
  int Matched_ = 0;
  bool Differed_ = false;
};

// The groups that differ between two checks, then the replayed state's fields of those
// groups, one "  now key=value" per line.
std::string DescribeDifference(const TStateCheck& recorded, const TStateCheck& replayed, const TStateFields& fields);

}  // namespace quenrax
