#include "game/app/Driver.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string_view>

#include "engine/OrlixApplication.h"
#include "engine/OrlixSprite.h"
#include "game/app/Random.h"
#include "game/app/ScreenStates.h"
#include "game/app/StateProbe.h"
#include "game/app/Unit_space.h"
#include "platform/VirtualKeys.h"

namespace quenrax {

namespace {

// The words of one line, split at blanks, read from left to right without copying the line.
class TWords {
 public:
  explicit TWords(std::string_view line) : Rest_(line) {}
  // The next word; empty at the end of the line.
  std::string_view Next() {
    const auto start = Rest_.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
      Rest_ = {};
      return {};
    }
    Rest_.remove_prefix(start);
    const auto end = std::min(Rest_.find_first_of(kBlanks), Rest_.size());
    const std::string_view word = Rest_.substr(0, end);
    Rest_.remove_prefix(end);
    return word;
  }
  bool AtEnd() { return Next().empty(); }
  std::string_view Rest() const { return Rest_; }

 private:
  static constexpr std::string_view kBlanks = " \t\r\v\f";
  std::string_view Rest_;
};

bool ParseInt(std::string_view word, std::int64_t& value) {
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  if (word.empty() || word[0] == '+') return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 10);
  return error == std::errc() && end == word.data() + word.size();
}

bool ParseInt(std::string_view word, std::int64_t low, std::int64_t high, int& value) {
  std::int64_t number = 0;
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
  return ParseInt(word, 0, 255, key) || platform::VirtualKeyFromName(std::string(word), key);
}

// "button down|up|press NAME" or "axis NAME VALUE", after "pad".
bool ParsePad(TWords& words, TScriptLine& line) {
  const std::string_view control = words.Next();
  if (control == "button") {
    const std::string_view verb = words.Next();
    platform::TPadButton button;
    if (!platform::PadButtonFromName(std::string(words.Next()), button)) return false;
    line.Pad = std::uint8_t(button);
    if (verb == "down") line.Type = TScriptLine::Kind::PadButtonDown;
    else if (verb == "up") line.Type = TScriptLine::Kind::PadButtonUp;
    else if (verb == "press") line.Type = TScriptLine::Kind::PadButtonPress;
    else return false;
    return words.AtEnd();
  }
  if (control == "axis") {
    platform::TPadAxis axis;
    if (!platform::PadAxisFromName(std::string(words.Next()), axis) || !ParseInt(words.Next(), -32768, 32767, line.Value))
      return false;
    line.Type = TScriptLine::Kind::PadAxis;
    line.Pad = std::uint8_t(axis);
    return words.AtEnd();
  }
  return false;
}

bool ParseKeyLine(TWords& words, TScriptLine& line) {
  const std::string_view verb = words.Next();
  if (verb == "down") line.Type = TScriptLine::Kind::KeyDown;
  else if (verb == "up") line.Type = TScriptLine::Kind::KeyUp;
  else if (verb == "press") line.Type = TScriptLine::Kind::KeyPress;
  else if (verb == "repeat") line.Type = TScriptLine::Kind::KeyRepeat;
  else return false;
  int key = 0;
  if (!ParseKey(words.Next(), key)) return false;
  line.Key = std::uint8_t(key);
  return words.AtEnd();
}

bool ParseMouse(TWords& words, TScriptLine& line) {
  const std::string_view verb = words.Next();
  if (verb == "move") line.Type = TScriptLine::Kind::MouseMove;
  else if (verb == "down") line.Type = TScriptLine::Kind::MouseDown;
  else if (verb == "up") line.Type = TScriptLine::Kind::MouseUp;
  else if (verb == "double") line.Type = TScriptLine::Kind::MouseDoubleClick;
  else return false;
  if (line.Type != TScriptLine::Kind::MouseMove && !ParseButton(words.Next(), line.Button)) return false;
  const int limit = std::numeric_limits<int>::max();
  return ParseInt(words.Next(), -limit, limit, line.X) && ParseInt(words.Next(), -limit, limit, line.Y) &&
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
    if (verb == "out") line.Type = TScriptLine::Kind::FocusOut;
    else if (verb == "in") line.Type = TScriptLine::Kind::FocusIn;
    else return false;
    return words.AtEnd();
  }
  if (what == "stop" || what == "close") {
    line.Type = what == "stop" ? TScriptLine::Kind::Stop : TScriptLine::Kind::Close;
    return words.AtEnd();
  }
  if (what == "text") {
    // The text is the rest of the line after one space, blanks and all.
    std::string_view text = words.Rest();
    if (!text.empty() && text[0] == ' ') text.remove_prefix(1);
    line.Type = TScriptLine::Kind::Text;
    line.Text = text;
    return !line.Text.empty();
  }
  return false;
}

// A state by its name or its number; `why` tells of an unknown name.
bool ParseState(std::string_view word, int& state, std::string& why) {
  std::int64_t number = 0;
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
  if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) return false;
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
  if (!timeout.empty() && (timeout != "timeout" || !ParseFrame(words.Next(), line.Timeout, why))) return false;
  return words.AtEnd();
}

// False on a line it cannot read; `why` then says what is wrong when that is more than the
// line's form.
bool ParseLine(std::string_view raw, TScriptLine& line, std::string& why) {
  TWords words(raw);
  const std::string_view first = words.Next();
  if (first == "wait") return ParseWait(words, line, why);
  line.Relative = !first.empty() && first[0] == '+';
  if (!ParseFrame(line.Relative ? first.substr(1) : first, line.Frame, why)) return false;
  return ParseAction(words, line);
}

bool ParseHex(std::string_view word, std::size_t digits, std::uint64_t& value) {
  if (word.size() != digits) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  return error == std::errc() && end == word.data() + word.size() &&
         word.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// "seed N": the random seed the recorded game started from.
bool ParseSeed(TWords& words, TInputScript& script) {
  std::int64_t seed = 0;
  if (!ParseInt(words.Next(), seed) || seed < 0 || seed > 0xFFFFFFFFll || !words.AtEnd()) return false;
  script.HasSeed = true;
  script.Seed = std::uint32_t(seed);
  return true;
}

// "config HEX": the bytes of Config.cfg; "config" alone for a game that had none.
bool ParseConfig(TWords& words, TInputScript& script) {
  const std::string_view hex = words.Next();
  if (hex.size() % 2 != 0 || !words.AtEnd()) return false;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    std::uint64_t byte = 0;
    if (!ParseHex(hex.substr(i, 2), 2, byte)) return false;
    bytes += char(byte);
  }
  script.HasConfig = true;
  script.Config = std::move(bytes);
  return true;
}

// "check FRAME HASH GROUP=H ..." (16 and 8 hex digits).
bool ParseCheck(TWords& words, TStateCheck& check, std::string& why) {
  if (!ParseFrame(words.Next(), check.Frame, why) || !ParseHex(words.Next(), 16, check.Hash)) return false;
  for (std::string_view group = words.Next(); !group.empty(); group = words.Next()) {
    const auto equals = group.find('=');
    std::uint64_t value = 0;
    if (equals == std::string_view::npos || equals == 0 || !ParseHex(group.substr(equals + 1), 8, value))
      return false;
    check.Groups.push_back({std::string(group.substr(0, equals)), std::uint32_t(value)});
  }
  return true;
}

// Header and check lines of a recording; false when the line is none of them.
bool ParseRecordingLine(std::string_view raw, TInputScript& script, bool& ok, std::string& why) {
  TWords words(raw);
  const std::string_view first = words.Next();
  if (first == "seed") ok = ParseSeed(words, script);
  else if (first == "config") ok = ParseConfig(words, script);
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
  std::int64_t SinceAnchor = 0;
  bool Known = true;  // no wait yet since the last absolute line: the frame is known now

  bool Add(const TScriptLine& line, std::int64_t& lastFrame, std::string& why) {
    if (line.Type == TScriptLine::Kind::WaitState) {
      SinceAnchor = 0;
      Known = false;
      return true;
    }
    if (!line.Relative) {
      SinceAnchor = line.Frame;
      Known = true;
    } else if (line.Frame > kMaxScriptFrame - SinceAnchor) {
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
  std::string text(raw.substr(0, 200));
  for (char& c : text)
    if (std::uint8_t(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

}  // namespace

bool ParseInputScript(const std::string& text, TInputScript& script, std::string& error) {
  // Sized once: a long script takes the memory of its lines and no more.
  script.Lines.reserve(script.Lines.size() + std::size_t(std::count(text.begin(), text.end(), '\n')) + 1);
  TFrameTally tally;
  int number = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view raw(text.data() + at, end - at);
    at = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const auto start = raw.find_first_not_of(" \t");
    if (start == std::string_view::npos || raw[start] == '#') continue;
    raw.remove_prefix(start);
    TScriptLine line;
    line.LineNumber = number;
    std::string why;
    bool ok = true;
    if (ParseRecordingLine(raw, script, ok, why)) {
      if (!script.Checks.empty()) script.Checks.back().LineNumber = number;
    } else {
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

bool ParseInputScript(const std::string& text, std::vector<TScriptLine>& lines, std::string& error) {
  TInputScript script;
  if (!ParseInputScript(text, script, error)) return false;
  lines.insert(lines.end(), script.Lines.begin(), script.Lines.end());
  return true;
}

std::string DumpState(const TForm1& form) {
  std::ostringstream out;
  out << "frame=" << form.FrameCounter << "\n";
  out << "screen_state=" << int(ScreenState) << "\n";
  out << "screen_state_name=" << ScreenStateName(ScreenState) << "\n";
  out << "state_tick=" << StateTick << "\n";
  out << "stage=" << Stage << "\n";
  out << "score=" << Score << "\n";
  out << "lives=" << Lives << "\n";
  const TPlayerProbe player = ProbePlayer();
  out << "health=" << player.Health << "\n";
  out << "player_x=" << player.X << "\n";
  out << "player_y=" << player.Y << "\n";
  out << "weapon_kind=" << WeaponKind << "\n";
  out << "random_seed=" << RandSeed << "\n";
  const orlix::TOrlixSprite& engine = *form.OrlixSprite1;
  out << "sprites=" << engine.Count() << "\n";
  std::map<std::string, int> names;
  for (std::int32_t i = 0; i < engine.Count(); ++i) ++names[engine.Items(i)->Name];
  for (const auto& [name, count] : names) out << "sprite." << (name.empty() ? "<unnamed>" : name) << "=" << count << "\n";
  return out.str();
}

namespace {

class TScriptRunner {
 public:
  using TPush = std::function<void(const platform::TEvent&)>;
  TScriptRunner(const std::vector<TScriptLine>& script, TPush push) : Script_(script), Push_(std::move(push)) {}

  bool Stopped() const { return Stopped_; }

  // Feeds every line due at `frame`; false when a wait timed out.
  bool Feed(std::int64_t frame) {
    for (auto it = Pending_.begin(); it != Pending_.end();) {
      if (it->first <= frame) {
        Push_(it->second);
        it = Pending_.erase(it);
      } else {
        ++it;
      }
    }
    while (Next_ < Script_.size()) {
      const TScriptLine& line = Script_[Next_];
      if (line.Type == TScriptLine::Kind::WaitState) {
        if (WaitStart_ < 0) WaitStart_ = frame;
        if (ScreenState == line.State) {
          Base_ = frame;
          WaitStart_ = -1;
          ++Next_;
          continue;
        }
        if (line.Timeout >= 0 && frame - WaitStart_ >= line.Timeout) {
          std::string state(ScreenStateName(std::uint8_t(line.State)));
          if (state.empty()) state = std::to_string(line.State);
          std::fprintf(stderr, "quenrax: input script line %d: state %s not reached within %lld frames\n",
                       line.LineNumber, state.c_str(), static_cast<long long>(line.Timeout));
          return false;
        }
        return true;
      }
      const std::int64_t due = line.Relative ? Base_ + line.Frame : line.Frame;
      if (due > frame) return true;
      if (line.Type == TScriptLine::Kind::Stop) {
        Stopped_ = true;
        return true;
      }
      Deliver(line, frame);
      Base_ = due;
      ++Next_;
    }
    return true;
  }

 private:
  // A "press": `event` goes down on this frame, and the same event goes up on the next.
  void Press(platform::TEvent& event, platform::TEvent::Kind down, platform::TEvent::Kind up, std::int64_t frame) {
    event.Type = down;
    platform::TEvent release = event;
    release.Type = up;
    Pending_.push_back({frame + 1, release});
  }

  void Deliver(const TScriptLine& line, std::int64_t frame) {
    using Kind = platform::TEvent::Kind;
    platform::TEvent event;
    event.Key = line.Key;
    event.Button = line.Button;
    event.X = line.X;
    event.Y = line.Y;
    event.Text = line.Text;
    event.Pad = line.Pad;
    event.Value = line.Value;
    switch (line.Type) {
      case TScriptLine::Kind::KeyDown: event.Type = Kind::KeyDown; break;
      case TScriptLine::Kind::KeyUp: event.Type = Kind::KeyUp; break;
      case TScriptLine::Kind::KeyRepeat:
        event.Type = Kind::KeyDown;
        event.Repeat = true;
        break;
      case TScriptLine::Kind::MouseDoubleClick: event.Type = Kind::MouseDoubleClick; break;
      case TScriptLine::Kind::Close: event.Type = Kind::CloseQuery; break;
      case TScriptLine::Kind::KeyPress: Press(event, Kind::KeyDown, Kind::KeyUp, frame); break;
      case TScriptLine::Kind::MouseMove: event.Type = Kind::MouseMove; break;
      case TScriptLine::Kind::MouseDown: event.Type = Kind::MouseDown; break;
      case TScriptLine::Kind::MouseUp: event.Type = Kind::MouseUp; break;
      case TScriptLine::Kind::Text: event.Type = Kind::Text; break;
      case TScriptLine::Kind::PadButtonDown: event.Type = Kind::PadButtonDown; break;
      case TScriptLine::Kind::PadButtonUp: event.Type = Kind::PadButtonUp; break;
      case TScriptLine::Kind::PadButtonPress: Press(event, Kind::PadButtonDown, Kind::PadButtonUp, frame); break;
      case TScriptLine::Kind::PadAxis: event.Type = Kind::PadAxis; break;
      case TScriptLine::Kind::FocusOut: event.Type = Kind::Deactivated; break;
      case TScriptLine::Kind::FocusIn: event.Type = Kind::Activated; break;
      case TScriptLine::Kind::WaitState:
      case TScriptLine::Kind::Stop: return;
    }
    Push_(event);
  }

  const std::vector<TScriptLine>& Script_;
  TPush Push_;
  std::size_t Next_ = 0;
  std::int64_t Base_ = 0;
  std::int64_t WaitStart_ = -1;
  bool Stopped_ = false;
  std::vector<std::pair<std::int64_t, platform::TEvent>> Pending_;
};

bool WriteDump(const std::filesystem::path& path, const std::string& text, bool append) {
  if (path == "-") {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return true;
  }
  std::ofstream out(path, append ? std::ios::app : std::ios::trunc);
  out << text;
  return bool(out);
}

// Shows the options' OnEvent every event the game is given, for as long as it lives.
class TEventTap {
 public:
  TEventTap(const TForm1& form, const TDriverOptions& options) : Previous_(orlix::Application().OnPreview) {
    if (!options.OnEvent) return;
    orlix::Application().OnPreview = [this, &form, &options](const platform::TEvent& event) {
      options.OnEvent(form.FrameCounter, event);
      if (Previous_) Previous_(event);
    };
  }
  ~TEventTap() { orlix::Application().OnPreview = Previous_; }
  TEventTap(const TEventTap&) = delete;
  TEventTap& operator=(const TEventTap&) = delete;

 private:
  orlix::TApplication::TEventHandler Previous_;
};

// The after-frame work of the options; a non-zero result ends the run.
int AfterFrame(TForm1& form, const TDriverOptions& options) {
  if (options.AfterFrame) options.AfterFrame();
  return options.CheckFrame ? options.CheckFrame(form.FrameCounter) : kExitOk;
}

}  // namespace

bool TReplayWindow::Stops(platform::TEvent& event) {
  using Kind = platform::TEvent::Kind;
  const bool stop = (event.Type == Kind::KeyDown && event.Key == platform::VK_ESCAPE) || event.Type == Kind::CloseQuery ||
                    event.Type == Kind::Terminate;
  if (!stop) return false;
  Stopped_ = true;
  event = platform::TEvent{};
  event.Type = Kind::Terminate;
  return true;
}

bool TReplayWindow::PollEvent(platform::TEvent& event) {
  if (Next_ < Queue_.size()) {
    event = Queue_[Next_++];
    if (Next_ == Queue_.size()) {
      Queue_.clear();
      Next_ = 0;
    }
    return true;
  }
  // The player's events are dropped, but for the ones that end the replay.
  while (Real_.PollEvent(event))
    if (Stops(event)) return true;
  return false;
}

bool TReplayWindow::WaitEvent(platform::TEvent& event, int timeoutMs) {
  if (PollEvent(event)) return true;
  return Real_.WaitEvent(event, timeoutMs) && Stops(event);
}

int RunGameLoop(TForm1& form, const TGameLoop& loop, const TDriverOptions& options) {
  orlix::TApplication& app = orlix::Application();
  TScriptRunner runner(options.Script, loop.Push);
  TEventTap tap(form, options);
  const bool limited = loop.VirtualClock || options.Frames > 0;
  bool firstDump = true;
  int code = kExitOk;
  while (!app.Terminated) {
    const std::int64_t frame = form.FrameCounter;
    if (limited && frame >= options.Frames) break;
    if (loop.Push) {
      if (!runner.Feed(frame)) {
        code = kExitWaitTimeout;
        break;
      }
      if (runner.Stopped()) break;
    }
    app.ProcessMessages();
    if (app.Terminated) break;
    if (!loop.VirtualClock) {
      app.Idle();  // waits for the real clock; a frame may or may not run
    } else if (!app.OnIdle) {
      // No timer runs: time passes, the frame is empty.
      loop.VirtualClock->Advance(platform::TVirtualClock::kFrequency / 120);
      ++form.FrameCounter;
    } else {
      while (form.FrameCounter == frame && app.OnIdle && !app.Terminated) app.Idle();
    }
    if (form.FrameCounter == frame) continue;
    if ((code = AfterFrame(form, options)) != kExitOk) break;
    if (options.DumpEvery > 0 && form.FrameCounter % options.DumpEvery == 0 && !options.DumpPath.empty()) {
      if (!WriteDump(options.DumpPath, (firstDump ? "" : "\n") + DumpState(form), !firstDump)) return kExitError;
      firstDump = false;
    }
  }
  if (options.AtEnd && code == kExitOk) code = options.AtEnd(form.FrameCounter);
  else if (options.AtEnd) options.AtEnd(form.FrameCounter);
  if (options.DumpEvery <= 0 && !options.DumpPath.empty() && !WriteDump(options.DumpPath, DumpState(form), false))
    return kExitError;
  return code;
}

}  // namespace quenrax
