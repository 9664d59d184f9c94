// Input scripts and recordings: every line they hold is read and written here, over the event
// the game is given (platform::TEvent), so that what a recording writes a replay reads back.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace quenrax {

// One line of an input script: an event the game is given at a frame, or what the script does
// around them. Kept small: a long script is held whole in memory.
struct TScriptLine {
  enum class Kind : std::uint8_t {
    Event,      // Event reaches the game at the line's frame
    Press,      // Event (a key or pad button going down) now, and its release a frame later
    WaitState,  // the script waits for screen state State, for at most Timeout frames
    Stop,       // the run ends here
  };
  Kind Type = Kind::Event;
  bool Relative = false;      // "+N": relative to the previous line's frame
  std::uint8_t State = 0;     // WaitState: an ss... number (scripts may give its name)
  int LineNumber = 0;
  std::int64_t Frame = 0;     // absolute frame, or the offset when Relative
  std::int64_t Timeout = -1;  // WaitState: frames, -1 for none
  platform::TEvent Event;
};

// The largest frame a script line may name, and the most its relative frames may add up to
// after a fixed point: beyond any run, and far enough from the int64 limit that adding a
// reached frame cannot overflow.
inline constexpr std::int64_t kMaxScriptFrame = 1'000'000'000'000;

// "check FRAME HASH GROUP=H ...": the state a recorded game had after FRAME frames. Hash is
// over the whole checked state, each group's short hash over its own keys (see Recorder.h).
struct TStateCheck {
  std::int64_t Frame = 0;
  std::uint64_t Hash = 0;
  std::vector<std::pair<std::string, std::uint32_t>> Groups;
  int LineNumber = 0;
};

// What the recording of one game adds to a recording's header: the game it was made by, the
// data it played on, the server's session, and the generator's state at the game's first frame
// (its replay starts a New Game there). A session's seed takes effect at the reseed line.
struct TGameHeader {
  std::string Version;
  std::uint64_t Content = 0;
  std::string SessionId;  // empty: the game had no session
  std::uint32_t SessionSeed = 0;
  std::uint32_t State = 0;
  // The screen's frame count the game begins with: the menu's, which play keeps until a stage
  // is complete.
  std::int32_t StateTick = 0;
  bool AsksToSend = false;  // the send-score question was asked (a server was named)
  bool HasReseed = false;
  std::int64_t ReseedFrame = 0;
  std::uint32_t Reseed = 0;
};

// A script with what a recording adds: "seed N", "config HEX" (Config.cfg at the start, as
// hex bytes) and check lines; a game's recording has its header lines instead of "seed".
struct TInputScript {
  std::vector<TScriptLine> Lines;
  bool HasSeed = false;
  std::uint32_t Seed = 0;
  bool HasConfig = false;
  std::string Config;
  std::vector<TStateCheck> Checks;
  std::int64_t LastFrame = 0;  // the latest frame an absolute line or a check names
  bool IsGame = false;  // a "game STATE" line: the recording of one game
  TGameHeader Game;
};

// Parses a script; false with a message naming the line on a bad one.
bool ParseInputScript(const std::string& text, TInputScript& script, std::string& error);
bool ParseInputScript(const std::string& text, std::vector<TScriptLine>& lines, std::string& error);

// The largest input script or recording read: hours of play, far below what memory allows.
inline constexpr std::size_t kMaxScriptBytes = 64u << 20;

// The text of a line (without its line end); empty for an event no line is written for (a
// termination, the middle button). Event lines carry their frame ("+N" when relative).
std::string FormatLine(const TScriptLine& line);
// The line of an event the game was given at `frame`.
std::string FormatEvent(std::int64_t frame, const platform::TEvent& event);
// The lines a recording begins with: its seed, and Config.cfg's bytes ("config" alone when the
// game had none).
std::string FormatSeed(std::uint32_t seed);
std::string FormatConfig(const std::optional<std::string>& bytes);
std::string FormatCheck(const TStateCheck& check);
// The header lines of a game's recording, after its first comment line: version, content,
// session (when it had one) and game; the config line follows them.
std::string FormatGameHeader(const TGameHeader& header);
// "reseed FRAME SEED": the generator takes the server's seed after that frame of the game.
std::string FormatReseed(std::int64_t frame, std::uint32_t seed);

}  // namespace quenrax
