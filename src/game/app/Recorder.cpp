/*
 * Writes a game's seed, config and events as script lines with periodic hashes of its state, and
 * compares a replay with those hashes. Recording and replaying both go through CheckOfState, so
 * their hashes are comparable only while the covered keys, the order of the fields and the line
 * form stay the same. TRecorder expects Open, then Event and AfterFrame as frames pass, then
 * Finish; lines gather in memory until a flush. TReplayChecker walks the checks with a cursor that
 * only moves forward, and AtEnd looks at those it has not reached.
 */
#include "game/app/Recorder.h"

#include <bit>
#include <cstdio>
#include <map>

#include "engine/OrlixSprite.h"
#include "game/app/AttractMode.h"
#include "game/app/Unit_space.h"

namespace quenrax {

namespace {

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Folds bytes into a running hash, xor first and then multiply, wrapping modulo 2^64. Calls can be
// chained, and the order of the bytes counts.
void Fnv(std::uint64_t& hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
}

void Fnv(std::uint64_t& hash, const std::string& text) { Fnv(hash, text.data(), text.size()); }

// The dump keys a check covers, by group. Only these: "frame" is the check's own frame, and
// keys the dump may carry about the window or the pointer differ between a windowed game and
// a headless replay of the same input. A key of a group that ends in "." stands for every key
// it begins.
struct TCheckGroup {
  const char* Name;
  std::vector<std::string> Keys;
};
// Covering another dump key, or dropping one, changes the hashes, so existing recordings would
// stop matching. The order here is also the order of a check's Groups, with positions added last.
const std::vector<TCheckGroup>& CheckGroups() {
  static const std::vector<TCheckGroup> groups = {
      {"state", {"screen_state", "screen_state_name", "state_tick"}},
      {"stage", {"stage"}},
      {"score", {"score"}},
      {"lives", {"lives"}},
      {"health", {"health"}},
      {"player", {"player_x", "player_y"}},
      {"weapon", {"weapon_kind"}},
      {"random", {"random_seed"}},
      {"sprites", {"sprites", "sprite."}},
  };
  return groups;
}
constexpr const char* kPositionsGroup = "positions";

// The group a dump key belongs to; -1 for a key no check covers.
int GroupOf(const std::string& key) {
  // With the trailing dot, "sprite.3.x" falls under "sprite.", while "sprites" has to match
  // exactly. The first group that fits wins.
  const auto& groups = CheckGroups();
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (const std::string& k : groups[g].Keys)
      if (k.back() == '.' ? key.rfind(k, 0) == 0 : key == k) return int(g);
  return -1;
}

// The sprites' names and positions in the engine's order, which the dump leaves out.
std::uint64_t PositionsHash(const TForm1& form) {
  std::uint64_t hash = kFnvOffset;
  const orlix::TOrlixSprite& engine = *form.OrlixSprite1;
  for (std::int32_t i = 0; i < engine.Count(); ++i) {
    const orlix::TSprite& sprite = *engine.Items(i);
    Fnv(hash, sprite.Name);
    // The exact bits are hashed, not rounded text, so the smallest drift in a position shows; even
    // 0.0 and -0.0 differ.
    const std::uint32_t xy[2] = {std::bit_cast<std::uint32_t>(sprite.X), std::bit_cast<std::uint32_t>(sprite.Y)};
    Fnv(hash, xy, sizeof xy);
  }
  return hash;
}

}  // namespace

TStateCheck CheckOfState(const TStateFields& fields, std::uint64_t positions, std::int64_t frame) {
  const auto& groups = CheckGroups();
  std::vector<std::uint64_t> groupHashes(groups.size(), kFnvOffset);
  std::uint64_t whole = kFnvOffset;
  for (const auto& [key, value] : fields) {
    const int group = GroupOf(key);
    if (group < 0) continue;
    const std::string line = key + "=" + value + "\n";
    Fnv(groupHashes[std::size_t(group)], line);
    Fnv(whole, line);
  }
  // Positions join the whole as the eight raw bytes of their own hash, after the fields, so a
  // moved sprite alters Hash even when the dump fields agree.
  Fnv(whole, &positions, sizeof positions);
  TStateCheck check;
  // The frame only labels the check and stays out of the hash.
  check.Frame = frame;
  check.Hash = whole;
  // A group keeps the low 32 bits: 0x0123456789abcdef becomes 0x89abcdef. The groups serve to name
  // a difference; the 64-bit Hash decides whether there is one.
  for (std::size_t g = 0; g < groups.size(); ++g) check.Groups.push_back({groups[g].Name, std::uint32_t(groupHashes[g])});
  check.Groups.push_back({kPositionsGroup, std::uint32_t(positions)});
  return check;
}

TStateCheck CheckOfGame(const TForm1& form) { return CheckOfGame(form, form.FrameCounter); }

TStateCheck CheckOfGame(const TForm1& form, std::int64_t frame) {
  return CheckOfState(StateFields(form), PositionsHash(form), frame);
}

// If only the score differs and is now 1200, the result is "score", a line break, then "  now
// score=1200". The fields must be those the replayed check was made from, or the values printed
// would not explain the hashes.
std::string DescribeDifference(const TStateCheck& recorded, const TStateCheck& replayed, const TStateFields& fields) {
  std::map<std::string, std::uint32_t> theirs(recorded.Groups.begin(), recorded.Groups.end());
  std::string names, values;
  for (const auto& [name, hash] : replayed.Groups) {
    const auto it = theirs.find(name);
    // A group the recording does not list counts as differing too.
    if (it != theirs.end() && it->second == hash) continue;
    names += (names.empty() ? "" : ", ") + name;
    if (name == kPositionsGroup) continue;
    for (const auto& [key, value] : fields) {
      const int group = GroupOf(key);
      if (group >= 0 && CheckGroups()[std::size_t(group)].Name == name) values += "  now " + key + "=" + value + "\n";
    }
  }
  if (names.empty()) names = "state";  // the whole differs though no group does
  return names + "\n" + values;
}

bool TRecorder::Open(const std::filesystem::path& path, TFlush flush, std::uint32_t seed,
                     const std::optional<std::string>& config, std::string& error) {
  Out_.open(path, std::ios::binary | std::ios::trunc);
  if (!Out_) {
    error = "cannot write the recording " + path.string();
    return false;
  }
  FlushBy_ = flush;
  Write("# quenrax recording: replay with quenrax --replay FILE");
  Write(FormatSeed(seed));
  Write(FormatConfig(config));
  Flush();
  return true;
}

void TRecorder::Event(const TForm1& form, const platform::TEvent& event) {
  // A demo's pilot is the game's own: the replayed game sends those keys again. With
  // --autoplay the pilot is the player, and the replay (without it) needs its keys.
  if (form.Attract && form.Attract->PilotSending() && !form.Options.Autoplay) return;
  const std::string line = FormatEvent(form.FrameCounter, event);
  if (line.empty()) return;
  // Taken at the first recorded event after a frame, before the game acts on it; later events of
  // the same frame must not replace it. Finish needs this state if the game stops before another
  // frame ends. At frame 0 no frame has ended, so there is nothing to take.
  if (!FrameEnd_ && form.FrameCounter > 0) FrameEnd_ = CheckOfGame(form);
  Write(line);
}

void TRecorder::AfterFrame(const TForm1& form) {
  // A new frame has ended, so the older snapshot would give Finish an outdated state.
  FrameEnd_.reset();
  if (form.FrameCounter % kCheckEvery == 0) {
    Write(FormatCheck(CheckOfGame(form)));
    // Remembered so that Finish does not repeat this frame's check, which RecordingFault would
    // refuse as out of order.
    LastCheckFrame_ = form.FrameCounter;
  }
  const auto now = std::chrono::steady_clock::now();
  const bool due = FlushBy_ == TFlush::Wall ? now - LastFlush_ >= std::chrono::seconds(1)
                                            : form.FrameCounter % kFlushFrames == 0;
  if (due) Flush();
}

void TRecorder::Finish(const TForm1& form) {
  if (!Out_.is_open()) return;
  const std::int64_t frame = form.FrameCounter;
  // Stopping at frame 1234 after the check of 1200 adds a check of 1234; stopping at 1200 or at 0
  // adds none.
  if (frame > 0 && frame != LastCheckFrame_) Write(FormatCheck(FrameEnd_ ? *FrameEnd_ : CheckOfGame(form)));
  TScriptLine stop;
  stop.Type = TScriptLine::Kind::Stop;
  stop.Frame = frame;
  Write(FormatLine(stop));
  Flush();
  Out_.close();
}

void TRecorder::Write(const std::string& line) {
  Pending_ += line;
  Pending_ += '\n';
}

// Hands the gathered lines over in one write and restarts the wall-clock interval that AfterFrame
// measures.
void TRecorder::Flush() {
  Out_.write(Pending_.data(), std::streamsize(Pending_.size()));
  Out_.flush();
  Pending_.clear();
  LastFlush_ = std::chrono::steady_clock::now();
}

int TReplayChecker::AfterFrame(const TForm1& form) {
  while (Next_ < Checks_.size() && Checks_[Next_].Frame < form.FrameCounter) ++Next_;  // frames run past
  // Between checks this is the usual way out, and it leaves the cursor on the next check to come.
  if (Next_ == Checks_.size() || Checks_[Next_].Frame != form.FrameCounter) return kExitOk;
  // The cursor moves on before the comparison, so a check is compared once whatever the outcome.
  const TStateCheck& recorded = Checks_[Next_++];
  const TStateFields fields = StateFields(form);
  const TStateCheck replayed = CheckOfState(fields, PositionsHash(form), form.FrameCounter);
  if (replayed.Hash == recorded.Hash) {
    ++Matched_;
    return kExitOk;
  }
  std::fprintf(stderr, "quenrax: replay differs from the recording at frame %lld (check on line %d): %s",
               static_cast<long long>(recorded.Frame), recorded.LineNumber,
               DescribeDifference(recorded, replayed, fields).c_str());
  Differed_ = true;
  DifferedAt_ = recorded.Frame;
  return kExitReplayDiffers;
}

// Catches a replay that ends too early to reach a check. With checks at 600 and 1200 and 1300
// frames planned, a game ending at frame 1000 differs at 1200; had it ended at 1250, nothing would
// be missing.
int TReplayChecker::AtEnd(std::int64_t frame, std::int64_t plannedFrames, bool stoppedByPlayer) const {
  if (Differed_) return kExitReplayDiffers;  // already told
  // A player who stops the replay proves no difference, and a run of full length had its checks
  // compared in AfterFrame.
  if (stoppedByPlayer || frame >= plannedFrames) return kExitOk;
  for (std::size_t i = Next_; i < Checks_.size(); ++i) {
    if (Checks_[i].Frame <= frame || Checks_[i].Frame > plannedFrames) continue;
    std::fprintf(stderr, "quenrax: replay differs from the recording: the game ended at frame %lld, before the check "
                 "of frame %lld (line %d)\n", static_cast<long long>(frame), static_cast<long long>(Checks_[i].Frame),
                 Checks_[i].LineNumber);
    DifferedAt_ = Checks_[i].Frame;
    return kExitReplayDiffers;
  }
  return kExitOk;
}

// Checks at 600, 1200 and 1234 pass. One at 1850 right after 1200 fails, being 650 frames on, and
// so does a second check of 1200. Since previous starts at 0, the first check must lie between
// frames 1 and 600.
std::string RecordingFault(const TInputScript& recording) {
  if (recording.Checks.empty()) return "it has no check lines, so a replay could prove nothing";
  std::int64_t previous = 0;
  for (const TStateCheck& check : recording.Checks) {
    const std::string where = "the check on line " + std::to_string(check.LineNumber) + " (frame " +
                              std::to_string(check.Frame) + ")";
    if (check.Frame <= previous)
      return where + " does not come after the one before it (frame " + std::to_string(previous) + ")";
    if (check.Frame - previous > kCheckEvery)
      return where + " comes more than " + std::to_string(kCheckEvery) + " frames after the one before it (frame " +
             std::to_string(previous) + ")";
    previous = check.Frame;
  }
  // Bounds the tail as well: with the last check at 1200, lines may run to frame 1800 but not to
  // 1801.
  if (recording.LastFrame - previous > kCheckEvery)
    return "its lines run to frame " + std::to_string(recording.LastFrame) + ", more than " +
           std::to_string(kCheckEvery) + " frames past its last check (frame " + std::to_string(previous) + ")";
  return {};
}

std::int64_t ReplayFrames(const TInputScript& recording) {
  // Without a stop line, a recording whose last line is at frame 1234 runs to 1354.
  for (const TScriptLine& line : recording.Lines)
    if (line.Type == TScriptLine::Kind::Stop) return recording.LastFrame;
  return recording.LastFrame + kReplayMargin;
}

}  // namespace quenrax
