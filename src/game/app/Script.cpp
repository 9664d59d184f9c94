/*
 * Reads input scripts and recordings into structures and writes their lines back as text.
 * ParseInputScript cuts the text into lines and offers each to ParseRecordingLine; one that is not
 * a header or check line goes to ParseLine and then to a TFrameTally, which keeps count of the
 * frames. The small parsers take words in turn from one TWords, and a leftover word makes a line
 * bad. The first bad line ends the parse, with a message built from `why` or from the line itself.
 * The Format functions produce the word forms that the parsers accept.
 */
#include "game/app/Script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>

#include "game/app/ScreenStates.h"
#include "platform/Hex.h"

namespace quenrax {

namespace {

using Kind = platform::TEvent::Kind;

// The words of one line, split at blanks, read from left to right without copying the line.
class TWords {
 public:
  // The words returned are views as well, so the line's characters must outlive both this object
  // and its words.
  explicit TWords(std::string_view line) : Rest_(line) {}
  // The next word; empty at the end of the line.
  std::string_view Next() {
    const auto start = Rest_.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
      Rest_ = {};
      return {};
    }
    Rest_.remove_prefix(start);
    // The last word has no blank after it; the search then gives npos, which the minimum turns
    // into the length of what is left.
    const auto end = std::min(Rest_.find_first_of(kBlanks), Rest_.size());
    const std::string_view word = Rest_.substr(0, end);
    Rest_.remove_prefix(end);
    return word;
  }
  // Takes a word when there is one, so it belongs last in a parser, where a false result rejects
  // the line.
  bool AtEnd() { return Next().empty(); }
  std::string_view Rest() const { return Rest_; }

 private:
  static constexpr std::string_view kBlanks = " \t\r\v\f";
  std::string_view Rest_;
};

bool ParseInt(std::string_view word, std::int64_t& value) {
  // from_chars reads a minus sign but no plus, so one plus is removed first; a second one is
  // refused below.
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  if (word.empty() || word[0] == '+') return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 10);
  // The whole word must be used up: "12x" stops at the x and fails, as does a number too large for
  // 64 bits.
  return error == std::errc() && end == word.data() + word.size();
}

bool ParseInt(std::string_view word, std::int64_t low, std::int64_t high, int& value) {
  std::int64_t number = 0;
  // The range is checked on the 64-bit number, so the narrowing below loses nothing; on failure
  // `value` keeps what it had.
  if (!ParseInt(word, number) || number < low || number > high) return false;
  value = int(number);
  return true;
}

bool ParseButton(std::string_view word, platform::TMouseButton& button) {
  if (word == "left") button = platform::TMouseButton::Left;
  else if (word == "right") button = platform::TMouseButton::Right;
  else return false;
  return true;
}

// A key by its number (0-255) or its name ("enter", "left", "a", "f11").
bool ParseKey(std::string_view word, int& key) {
  // The number is tried first, so "5" is key number 5 and not a key named "5". A word such as
  // "300" fails the range and is then looked up as a name.
  return ParseInt(word, 0, 255, key) || platform::VirtualKeyFromName(std::string(word), key);
}

// "down", "up" or "press": the event's kind, and whether the line is a press.
bool ParseVerb(std::string_view verb, Kind down, Kind up, TScriptLine& line) {
  // A press stores just the going-down event; its release is implied by the line's type set below.
  if (verb == "down" || verb == "press") line.Event.Type = down;
  else if (verb == "up") line.Event.Type = up;
  else return false;
  if (verb == "press") line.Type = TScriptLine::Kind::Press;
  return true;
}

// "button down|up|press NAME" or "axis NAME VALUE", after "pad".
bool ParsePad(TWords& words, TScriptLine& line) {
  const std::string_view control = words.Next();
  if (control == "button") {
    const std::string_view verb = words.Next();
    platform::TPadButton button;
    if (!platform::PadButtonFromName(std::string(words.Next()), button)) return false;
    line.Event.Pad = int(button);
    return ParseVerb(verb, Kind::PadButtonDown, Kind::PadButtonUp, line) && words.AtEnd();
  }
  if (control == "axis") {
    platform::TPadAxis axis;
    // An axis takes the full signed 16-bit range, both ends included.
    if (!platform::PadAxisFromName(std::string(words.Next()), axis) ||
        !ParseInt(words.Next(), -32768, 32767, line.Event.Value))
      return false;
    line.Event.Type = Kind::PadAxis;
    line.Event.Pad = int(axis);
    return words.AtEnd();
  }
  return false;
}

// "down|up|press|repeat KEY", after "key".
bool ParseKeyLine(TWords& words, TScriptLine& line) {
  const std::string_view verb = words.Next();
  if (verb == "repeat") {
    // A repeat is an ordinary KeyDown with its Repeat flag set, which is how FormatAction tells
    // the two apart when writing.
    line.Event.Type = Kind::KeyDown;
    line.Event.Repeat = true;
  } else if (!ParseVerb(verb, Kind::KeyDown, Kind::KeyUp, line)) {
    return false;
  }
  return ParseKey(words.Next(), line.Event.Key) && words.AtEnd();
}

// "move X Y" or "down|up|double BUTTON X Y", after "mouse".
bool ParseMouse(TWords& words, TScriptLine& line) {
  const std::string_view verb = words.Next();
  if (verb == "move") line.Event.Type = Kind::MouseMove;
  else if (verb == "down") line.Event.Type = Kind::MouseDown;
  else if (verb == "up") line.Event.Type = Kind::MouseUp;
  else if (verb == "double") line.Event.Type = Kind::MouseDoubleClick;
  else return false;
  // A move has no button word, so for it the next word is already X.
  if (line.Event.Type != Kind::MouseMove && !ParseButton(words.Next(), line.Event.Button)) return false;
  // The range is symmetric: the lowest int is refused, so a coordinate that was read can be
  // negated without overflow.
  const int limit = std::numeric_limits<int>::max();
  return ParseInt(words.Next(), -limit, limit, line.Event.X) && ParseInt(words.Next(), -limit, limit, line.Event.Y) &&
         words.AtEnd();
}

// Parses the part of a line after its frame.
bool ParseAction(TWords& words, TScriptLine& line) {
  const std::string_view what = words.Next();
  if (what == "pad") return ParsePad(words, line);
  if (what == "key") return ParseKeyLine(words, line);
  if (what == "mouse") return ParseMouse(words, line);
  if (what == "focus") {
    const std::string_view verb = words.Next();
    if (verb == "out") line.Event.Type = Kind::Deactivated;
    else if (verb == "in") line.Event.Type = Kind::Activated;
    else return false;
    return words.AtEnd();
  }
  if (what == "stop") {
    line.Type = TScriptLine::Kind::Stop;
    return words.AtEnd();
  }
  if (what == "close") {
    line.Event.Type = Kind::CloseQuery;
    return words.AtEnd();
  }
  if (what == "text") {
    // The text is the rest of the line after one space, blanks and all.
    std::string_view text = words.Rest();
    // Only the separating space goes: "5 text  hi", with two spaces, gives " hi". Nothing after it
    // is refused, but a text made of blanks is accepted.
    if (!text.empty() && text[0] == ' ') text.remove_prefix(1);
    line.Event.Type = Kind::Text;
    line.Event.Text = text;
    return !text.empty();
  }
  return false;
}

// A state by its name or its number; `why` tells of an unknown name.
bool ParseState(std::string_view word, int& state, std::string& why) {
  std::int64_t number = 0;
  // Any number from 0 to 255 passes, even one without a row in the state table; FormatLine writes
  // such a state back as a number. Outside that range `why` stays empty and the general message is
  // used.
  if (ParseInt(word, number)) {
    state = int(number);
    return number >= 0 && number <= 255;
  }
  const TScreenState* row = FindScreenState(std::string(word));
  if (!row) {
    if (!word.empty()) why = "no screen state is named \"" + std::string(word) + "\"";
    return false;
  }
  state = row->State;
  return true;
}

// A frame number: digits, at most kMaxScriptFrame; `why` names a number too large.
bool ParseFrame(std::string_view word, std::int64_t& frame, std::string& why) {
  // ParseInt would accept a sign, so everything but digits is refused first; this also stops "++5"
  // once ParseLine has taken off one plus.
  if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) return false;
  // The limit, 1000000000000, has 13 digits. A longer word is refused by its length alone, leading
  // zeros included, and 13 digits always fit in 64 bits.
  if (word.size() > 13 || !ParseInt(word, frame) || frame > kMaxScriptFrame) {
    why = "frame " + std::string(word) + " is past the last frame a script may name (" +
          std::to_string(kMaxScriptFrame) + ")";
    return false;
  }
  return true;
}

// "wait state NAME [timeout N]", after "wait".
bool ParseWait(TWords& words, TScriptLine& line, std::string& why) {
  int state = 0;
  if (words.Next() != "state" || !ParseState(words.Next(), state, why)) return false;
  line.Type = TScriptLine::Kind::WaitState;
  line.State = std::uint8_t(state);
  const std::string_view timeout = words.Next();
  // Without the timeout words, Timeout keeps its -1 for no limit, so "timeout 0" is a different
  // line from one with no timeout.
  if (!timeout.empty() && (timeout != "timeout" || !ParseFrame(words.Next(), line.Timeout, why))) return false;
  return words.AtEnd();
}

// False on a line it cannot read; `why` then says what is wrong when that is more than the
// line's form.
bool ParseLine(std::string_view raw, TScriptLine& line, std::string& why) {
  TWords words(raw);
  const std::string_view first = words.Next();
  // A wait names no frame, so it must be recognised before the first word is read as one.
  if (first == "wait") return ParseWait(words, line, why);
  // For "+30 key press enter" the line is relative with Frame 30. A lone "+" leaves an empty word,
  // which ParseFrame refuses.
  line.Relative = !first.empty() && first[0] == '+';
  if (!ParseFrame(line.Relative ? first.substr(1) : first, line.Frame, why)) return false;
  return ParseAction(words, line);
}

bool ParseHex(std::string_view word, std::size_t digits, std::uint64_t& value) {
  // The exact length is required, so a shortened hash is refused rather than read as a smaller
  // number.
  if (word.size() != digits) return false;
  // from_chars also takes upper-case digits; the last test refuses them, so a value has only one
  // accepted spelling.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  return error == std::errc() && end == word.data() + word.size() &&
         word.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// "seed N": the random seed the recorded game started from.
bool ParseSeed(TWords& words, TInputScript& script) {
  std::int64_t seed = 0;
  // The seed must fit 32 bits, 0 to 4294967295. The script is changed only once the whole line has
  // passed.
  if (!ParseInt(words.Next(), seed) || seed < 0 || seed > 0xFFFFFFFFll || !words.AtEnd()) return false;
  script.HasSeed = true;
  script.Seed = std::uint32_t(seed);
  return true;
}

// "config HEX": the bytes of Config.cfg; "config" alone for a game that had none.
bool ParseConfig(TWords& words, TInputScript& script) {
  const std::string_view hex = words.Next();
  // Decoded into a local string, so a bad line leaves the script's Config as it was.
  std::string bytes;
  if (!words.AtEnd() || !platform::BytesOfHex(hex, bytes)) return false;
  script.HasConfig = true;
  script.Config = std::move(bytes);
  return true;
}

bool ParseUint32(std::string_view word, std::uint32_t& value) {
  std::int64_t number = 0;
  // Reading 64 bits first lets this test see a number that is too large: 4294967296 is refused
  // instead of wrapping to 0.
  if (!ParseInt(word, number) || number < 0 || number > 0xFFFFFFFFll) return false;
  value = std::uint32_t(number);
  return true;
}

bool IsSessionId(std::string_view word) {
  return word.size() == 32 && word.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The header lines of a game's recording: "version V", "content HASH", "session ID SEED",
// "game STATE", and the "reseed FRAME SEED" line at its seed frame.
bool ParseGameLine(std::string_view first, TWords& words, TInputScript& script, std::string& why) {
  // The caller passes only five first words, so whatever the four tests below do not match is a
  // reseed line. Fields may already be set when a later word fails, so the header is usable only
  // after success.
  TGameHeader& game = script.Game;
  if (first == "version") {
    game.Version = words.Next();
    // The version is a single word of at most 32 bytes; one with a blank inside could not be read
    // back.
    return !game.Version.empty() && game.Version.size() <= 32 && words.AtEnd();
  }
  if (first == "content") return ParseHex(words.Next(), 16, game.Content) && words.AtEnd();
  if (first == "session") {
    const std::string_view id = words.Next();
    if (!IsSessionId(id) || !ParseUint32(words.Next(), game.SessionSeed) || !words.AtEnd()) return false;
    game.SessionId = id;
    return true;
  }
  if (first == "game") {
    script.IsGame = true;
    std::int64_t tick = 0;
    if (!ParseUint32(words.Next(), game.State) || !ParseInt(words.Next(), tick)) return false;
    const std::string_view asks = words.Next();
    if ((asks != "ask" && asks != "skip") || !words.AtEnd()) return false;
    game.AsksToSend = asks == "ask";
    // The tick may be negative. It is read as 64 bits and checked here so that the cast keeps its
    // value.
    if (tick < std::numeric_limits<std::int32_t>::min() || tick > std::numeric_limits<std::int32_t>::max()) return false;
    game.StateTick = std::int32_t(tick);
    return true;
  }
  // reseed
  if (game.HasReseed) {
    // A second reseed is an error, unlike a repeated version or content line, which replaces the
    // earlier value.
    why = "a second reseed line";
    return false;
  }
  game.HasReseed = true;
  if (!ParseFrame(words.Next(), game.ReseedFrame, why) || !ParseUint32(words.Next(), game.Reseed) || !words.AtEnd())
    return false;
  // The reseed counts as a named frame, so LastFrame is never before it.
  script.LastFrame = std::max(script.LastFrame, game.ReseedFrame);
  return true;
}

// "check FRAME HASH GROUP=H ..." (16 and 8 hex digits).
bool ParseCheck(TWords& words, TStateCheck& check, std::string& why) {
  if (!ParseFrame(words.Next(), check.Frame, why) || !ParseHex(words.Next(), 16, check.Hash)) return false;
  // Groups are optional: a check with only its frame and whole hash ends the loop at once.
  for (std::string_view group = words.Next(); !group.empty(); group = words.Next()) {
    const auto equals = group.find('=');
    std::uint64_t value = 0;
    // A group needs a name before its first "=" and exactly eight digits after it, which keeps the
    // value within 32 bits. "a=0000001f" gives the name "a" and the value 31.
    if (equals == std::string_view::npos || equals == 0 || !ParseHex(group.substr(equals + 1), 8, value))
      return false;
    check.Groups.push_back({std::string(group.substr(0, equals)), std::uint32_t(value)});
  }
  return true;
}

// Header and check lines of a recording; false when the line is none of them.
bool ParseRecordingLine(std::string_view raw, TInputScript& script, bool& ok, std::string& why) {
  // The return value tells only whether the first word belongs to a recording; whether the line
  // was good is in `ok`. After false, ParseLine reads the same line again from its start with
  // words of its own.
  TWords words(raw);
  const std::string_view first = words.Next();
  if (first == "seed") ok = ParseSeed(words, script);
  else if (first == "config") ok = ParseConfig(words, script);
  else if (first == "version" || first == "content" || first == "session" || first == "game" || first == "reseed")
    ok = ParseGameLine(first, words, script, why);
  else if (first == "check") {
    TStateCheck check;
    ok = ParseCheck(words, check, why);
    script.LastFrame = std::max(script.LastFrame, check.Frame);
    script.Checks.push_back(std::move(check));
  } else return false;
  return true;
}

// Where the script stands after each line: relative frames add up from the last absolute line
// or wait, and must stay within kMaxScriptFrame of it, so that no sum can overflow.
struct TFrameTally {
  // Example: a line at 100 sets this to 100, and "+20" makes it 120. A wait puts it back to 0, and
  // "+30" after that makes it 30, counted from the wait's end.
  std::int64_t SinceAnchor = 0;
  bool Known = true;  // no wait yet since the last absolute line: the frame is known now

  bool Add(const TScriptLine& line, std::int64_t& lastFrame, std::string& why) {
    if (line.Type == TScriptLine::Kind::WaitState) {
      SinceAnchor = 0;
      // How long a wait lasts is settled only in the run, so frames after it cannot be placed
      // until a line names an absolute one.
      Known = false;
      return true;
    }
    if (!line.Relative) {
      // An absolute frame may be lower than an earlier one; no order is demanded here, and the
      // maximum below keeps lastFrame from falling.
      SinceAnchor = line.Frame;
      Known = true;
    } else if (line.Frame > kMaxScriptFrame - SinceAnchor) {
      // The test subtracts instead of adding: both numbers are at most kMaxScriptFrame, so neither
      // the test nor the sum it allows can overflow.
      why = "relative frames add up past " + std::to_string(kMaxScriptFrame) + " frames";
      return false;
    } else {
      SinceAnchor += line.Frame;
    }
    if (Known) lastFrame = std::max(lastFrame, SinceAnchor);
    return true;
  }
};

std::string Printable(std::string_view raw) {
  // Error messages quote at most 200 bytes of a line.
  std::string text(raw.substr(0, 200));
  // The cast matters where char is signed: bytes from 0x80 up would count as negative and be
  // replaced, though they are letters in many encodings.
  for (char& c : text)
    if (std::uint8_t(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

std::string Hex(std::uint64_t value, int digits) { return platform::HexOfNumber(value, digits); }

// Finds the name by running each candidate through the lookup the parser uses, so a name written
// here reads back as the same button. Null for a button outside this list, which is then not
// written.
const char* PadButtonName(int control) {
  for (const char* name : {"a", "b", "x", "y", "back", "start", "dpup", "dpdown", "dpleft", "dpright"}) {
    platform::TPadButton button;
    if (platform::PadButtonFromName(name, button) && int(button) == control) return name;
  }
  return nullptr;
}

// Works as PadButtonName does, for the two axes listed.
const char* PadAxisName(int control) {
  for (const char* name : {"leftx", "lefty"}) {
    platform::TPadAxis axis;
    if (platform::PadAxisFromName(name, axis) && int(axis) == control) return name;
  }
  return nullptr;
}

const char* MouseButtonName(platform::TMouseButton button) {
  switch (button) {
    case platform::TMouseButton::Left: return "left";
    case platform::TMouseButton::Right: return "right";
    default: return nullptr;  // the game reads only these two; a move carries the pointer
  }
}

// The action of an event or press line; empty for an event no line is written for.
std::string FormatAction(const platform::TEvent& event, bool press) {
  const std::string xy = " " + std::to_string(event.X) + " " + std::to_string(event.Y);
  // Meaningful for keys and pad buttons only; for other events it falls through to "down" and is
  // not used.
  const char* upDown = press ? "press" : event.Type == Kind::KeyUp || event.Type == Kind::PadButtonUp ? "up" : "down";
  switch (event.Type) {
    case Kind::KeyDown:
    case Kind::KeyUp:
      if (event.Key < 0 || event.Key > 255) return "";
      // The key is written as its number, never its name, and ParseKey tries numbers first, so it
      // reads back exactly. A press outranks the repeat flag.
      return std::string("key ") + (event.Repeat && !press ? "repeat" : upDown) + " " + std::to_string(event.Key);
    case Kind::MouseMove: return "mouse move" + xy;
    case Kind::MouseDown:
    case Kind::MouseUp:
    case Kind::MouseDoubleClick: {
      const char* button = MouseButtonName(event.Button);
      if (!button) return "";
      const char* verb = event.Type == Kind::MouseDown ? "down" : event.Type == Kind::MouseUp ? "up" : "double";
      return std::string("mouse ") + verb + " " + button + xy;
    }
    case Kind::Text: {
      // A line ends the text; typed text never holds one.
      const std::string text = event.Text.substr(0, event.Text.find_first_of("\r\n"));
      // No line is written for an empty text, since ParseAction would refuse it.
      return text.empty() ? "" : "text " + text;
    }
    case Kind::Activated: return "focus in";
    case Kind::Deactivated: return "focus out";
    case Kind::CloseQuery: return "close";
    case Kind::PadButtonDown:
    case Kind::PadButtonUp: {
      const char* name = PadButtonName(event.Pad);
      return name ? std::string("pad button ") + upDown + " " + name : "";
    }
    case Kind::PadAxis: {
      const char* name = PadAxisName(event.Pad);
      return name ? std::string("pad axis ") + name + " " + std::to_string(event.Value) : "";
    }
    default: return "";  // a termination is no player's input
  }
}

}  // namespace

bool ParseInputScript(const std::string& text, TInputScript& script, std::string& error) {
  // Sized once: a long script takes the memory of its lines and no more.
  script.Lines.reserve(script.Lines.size() + std::size_t(std::count(text.begin(), text.end(), '\n')) + 1);
  // One tally serves the whole text, because a relative line depends on those before it.
  TFrameTally tally;
  int number = 0;
  for (std::size_t at = 0; at < text.size();) {
    // A last line without a line end runs to the end of the text; `at` then passes the size and
    // the loop stops.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view raw(text.data() + at, end - at);
    at = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const auto start = raw.find_first_not_of(" \t");
    // A "#" starts a comment only as the first character after blanks; later in a line it is data,
    // as in "5 text #1". Skipped lines have been counted already, so the numbers in messages match
    // the text.
    if (start == std::string_view::npos || raw[start] == '#') continue;
    raw.remove_prefix(start);
    TScriptLine line;
    line.LineNumber = number;
    std::string why;
    bool ok = true;
    if (ParseRecordingLine(raw, script, ok, why)) {
      if (!script.Checks.empty()) script.Checks.back().LineNumber = number;
    } else {
      // The tally sees only lines that were read in full, and a line is stored only when its
      // frames add up.
      ok = ParseLine(raw, line, why) && tally.Add(line, script.LastFrame, why);
      if (ok) script.Lines.push_back(std::move(line));
    }
    if (!ok) {
      error = "input script line " + std::to_string(number) + ": ";
      error += why.empty() ? "cannot read \"" + Printable(raw) + "\"" : why + " in \"" + Printable(raw) + "\"";
      return false;
    }
  }
  return true;
}

// Header and check lines must still be well formed here, but they are dropped. The caller's lines
// are appended to, and only when the whole text was good.
bool ParseInputScript(const std::string& text, std::vector<TScriptLine>& lines, std::string& error) {
  TInputScript script;
  if (!ParseInputScript(text, script, error)) return false;
  lines.insert(lines.end(), script.Lines.begin(), script.Lines.end());
  return true;
}


std::string FormatLine(const TScriptLine& line) {
  if (line.Type == TScriptLine::Kind::WaitState) {
    std::string name(ScreenStateName(line.State));
    // A state without a name is written as its number, which ParseState also accepts.
    std::string text = "wait state " + (name.empty() ? std::to_string(line.State) : name);
    if (line.Timeout >= 0) text += " timeout " + std::to_string(line.Timeout);
    return text;
  }
  const std::string action =
      line.Type == TScriptLine::Kind::Stop ? "stop" : FormatAction(line.Event, line.Type == TScriptLine::Kind::Press);
  // Without an action the result is empty, since a frame alone is a line that ParseLine would
  // refuse.
  if (action.empty()) return "";
  return (line.Relative ? "+" : "") + std::to_string(line.Frame) + " " + action;
}

// The line keeps its default type and absolute frame, so a key going down and up becomes two
// lines, never a "press".
std::string FormatEvent(std::int64_t frame, const platform::TEvent& event) {
  TScriptLine line;
  line.Frame = frame;
  line.Event = event;
  return FormatLine(line);
}

std::string FormatSeed(std::uint32_t seed) { return "seed " + std::to_string(seed); }

std::string FormatConfig(const std::optional<std::string>& bytes) {
  if (!bytes) return "config";
  return "config " + platform::HexOfBytes(*bytes);
}

std::string FormatCheck(const TStateCheck& check) {
  // The widths asked for, 16 here and 8 for each group, are the exact ones ParseCheck demands.
  std::string line = "check " + std::to_string(check.Frame) + " " + Hex(check.Hash, 16);
  for (const auto& [name, hash] : check.Groups) line += " " + name + "=" + Hex(hash, 8);
  return line;
}

// Several lines in one text, each with its line end, unlike the other Format functions, which
// leave it to the caller. The session line is left out without an id, because an empty one would
// not be read back.
std::string FormatGameHeader(const TGameHeader& header) {
  std::string text = "version " + header.Version + "\ncontent " + Hex(header.Content, 16) + "\n";
  if (!header.SessionId.empty())
    text += "session " + header.SessionId + " " + std::to_string(header.SessionSeed) + "\n";
  return text + "game " + std::to_string(header.State) + " " + std::to_string(header.StateTick) +
         (header.AsksToSend ? " ask" : " skip") + "\n";
}

// For ParseGameLine to accept the line, the frame must lie between 0 and kMaxScriptFrame.
std::string FormatReseed(std::int64_t frame, std::uint32_t seed) {
  return "reseed " + std::to_string(frame) + " " + std::to_string(seed);
}

}  // namespace quenrax
