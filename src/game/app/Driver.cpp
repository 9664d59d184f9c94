#include "game/app/Driver.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/OrlixApplication.h"
#include "engine/OrlixSprite.h"
#include "game/app/Random.h"
#include "game/app/ScreenStates.h"
#include "game/app/StateProbe.h"
#include "game/app/Unit_space.h"
#include "platform/VirtualKeys.h"

namespace quenrax {

namespace {

bool ParseInt(const std::string& word, std::int64_t& value) {
  if (word.empty()) return false;
  std::size_t used = 0;
  try {
    value = std::stoll(word, &used, 10);
  } catch (...) {
    return false;
  }
  return used == word.size();
}

bool ParseButton(const std::string& word, platform::TMouseButton& button) {
  if (word == "left") button = platform::TMouseButton::Left;
  else if (word == "right") button = platform::TMouseButton::Right;
  else return false;
  return true;
}

// "button down|up|press NAME" or "axis NAME VALUE", after "pad".
bool ParsePad(std::istringstream& in, TScriptLine& line) {
  std::string control, verb, name, extra;
  in >> control;
  if (control == "button") {
    in >> verb >> name;
    platform::TPadButton button;
    if (!platform::PadButtonFromName(name, button)) return false;
    line.Pad = int(button);
    if (verb == "down") line.Type = TScriptLine::Kind::PadButtonDown;
    else if (verb == "up") line.Type = TScriptLine::Kind::PadButtonUp;
    else if (verb == "press") line.Type = TScriptLine::Kind::PadButtonPress;
    else return false;
    return !(in >> extra);
  }
  if (control == "axis") {
    std::string word;
    in >> name >> word;
    platform::TPadAxis axis;
    std::int64_t value = 0;
    if (!platform::PadAxisFromName(name, axis) || !ParseInt(word, value) || value < -32768 || value > 32767)
      return false;
    line.Type = TScriptLine::Kind::PadAxis;
    line.Pad = int(axis);
    line.Value = int(value);
    return !(in >> extra);
  }
  return false;
}

// Parses the part of a line after its frame.
bool ParseAction(std::istringstream& in, const std::string& rest, TScriptLine& line) {
  std::string what, verb;
  in >> what;
  std::int64_t a = 0, b = 0, c = 0;
  std::string w1, w2, w3;
  if (what == "pad") return ParsePad(in, line);
  if (what == "key") {
    in >> verb >> w1;
    if (!ParseInt(w1, a) || a < 0 || a > 255) return false;
    line.Key = int(a);
    if (verb == "down") line.Type = TScriptLine::Kind::KeyDown;
    else if (verb == "up") line.Type = TScriptLine::Kind::KeyUp;
    else if (verb == "press") line.Type = TScriptLine::Kind::KeyPress;
    else if (verb == "repeat") line.Type = TScriptLine::Kind::KeyRepeat;
    else return false;
    return !(in >> w3);
  }
  if (what == "mouse") {
    in >> verb;
    if (verb == "move") {
      line.Type = TScriptLine::Kind::MouseMove;
    } else if (verb == "down" || verb == "up" || verb == "double") {
      line.Type = verb == "down" ? TScriptLine::Kind::MouseDown
                  : verb == "up" ? TScriptLine::Kind::MouseUp
                                 : TScriptLine::Kind::MouseDoubleClick;
      in >> w1;
      if (!ParseButton(w1, line.Button)) return false;
    } else {
      return false;
    }
    in >> w2 >> w3;
    if (!ParseInt(w2, b) || !ParseInt(w3, c)) return false;
    line.X = int(b);
    line.Y = int(c);
    std::string extra;
    return !(in >> extra);
  }
  if (what == "focus") {
    in >> verb;
    if (verb == "out") line.Type = TScriptLine::Kind::FocusOut;
    else if (verb == "in") line.Type = TScriptLine::Kind::FocusIn;
    else return false;
    std::string extra;
    return !(in >> extra);
  }
  if (what == "stop" || what == "close") {
    line.Type = what == "stop" ? TScriptLine::Kind::Stop : TScriptLine::Kind::Close;
    std::string extra;
    return !(in >> extra);
  }
  if (what == "text") {
    line.Type = TScriptLine::Kind::Text;
    const auto at = rest.find("text");
    line.Text = rest.substr(at + 4);
    if (!line.Text.empty() && line.Text[0] == ' ') line.Text.erase(0, 1);
    return !line.Text.empty();
  }
  return false;
}

// A state by its name or its number; `why` tells of an unknown name.
bool ParseState(const std::string& word, int& state, std::string& why) {
  std::int64_t number = 0;
  if (ParseInt(word, number)) {
    state = int(number);
    return number >= 0 && number <= 255;
  }
  const TScreenState* row = FindScreenState(word);
  if (!row) {
    if (!word.empty()) why = "no screen state is named \"" + word + "\"";
    return false;
  }
  state = row->State;
  return true;
}

// A frame number: digits, at most kMaxScriptFrame; `why` names a number too large.
bool ParseFrame(const std::string& word, std::int64_t& frame, std::string& why) {
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
  if (word.size() > 13 || !ParseInt(word, frame) || frame > kMaxScriptFrame) {
    why = "frame " + word + " is past the last frame a script may name (" + std::to_string(kMaxScriptFrame) + ")";
    return false;
  }
  return true;
}

// False on a line it cannot read; `why` then says what is wrong when that is more than the
// line's form.
bool ParseLine(const std::string& raw, TScriptLine& line, std::string& why) {
  std::istringstream in(raw);
  std::string first;
  in >> first;
  if (first == "wait") {
    std::string s, n, t, f;
    in >> s >> n;
    if (s != "state" || !ParseState(n, line.State, why)) return false;
    line.Type = TScriptLine::Kind::WaitState;
    if (in >> t) {
      if (t != "timeout" || !(in >> f) || !ParseFrame(f, line.Timeout, why)) return false;
    }
    std::string extra;
    return !(in >> extra);
  }
  line.Relative = !first.empty() && first[0] == '+';
  if (!ParseFrame(line.Relative ? first.substr(1) : first, line.Frame, why)) return false;
  return ParseAction(in, raw.substr(raw.find(first) + first.size()), line);
}

// "seed N": the random seed the recorded game started from.
bool ParseSeed(std::istringstream& in, TInputScript& script) {
  std::string word, extra;
  std::int64_t seed = 0;
  in >> word;
  if (!ParseInt(word, seed) || seed < 0 || seed > 0xFFFFFFFFll || (in >> extra)) return false;
  script.HasSeed = true;
  script.Seed = std::uint32_t(seed);
  return true;
}

// "config HEX": the bytes of Config.cfg; "config" alone for a game that had none.
bool ParseConfig(std::istringstream& in, TInputScript& script) {
  std::string hex, extra;
  in >> hex;
  if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdef") != std::string::npos || (in >> extra))
    return false;
  script.HasConfig = true;
  script.Config.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) script.Config += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return true;
}

bool ParseHex(const std::string& word, std::size_t digits, std::uint64_t& value) {
  if (word.size() != digits || word.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  value = std::stoull(word, nullptr, 16);
  return true;
}

// "check FRAME HASH GROUP=H ..." (16 and 8 hex digits).
bool ParseCheck(std::istringstream& in, TStateCheck& check, std::string& why) {
  std::string frame, hash, group;
  in >> frame >> hash;
  if (!ParseFrame(frame, check.Frame, why) || !ParseHex(hash, 16, check.Hash)) return false;
  while (in >> group) {
    const auto equals = group.find('=');
    std::uint64_t value = 0;
    if (equals == std::string::npos || equals == 0 || !ParseHex(group.substr(equals + 1), 8, value)) return false;
    check.Groups.push_back({group.substr(0, equals), std::uint32_t(value)});
  }
  return true;
}

// Header and check lines of a recording; false when the line is none of them.
bool ParseRecordingLine(const std::string& raw, TInputScript& script, bool& ok, std::string& why) {
  std::istringstream in(raw);
  std::string first;
  in >> first;
  if (first == "seed") ok = ParseSeed(in, script);
  else if (first == "config") ok = ParseConfig(in, script);
  else if (first == "check") {
    TStateCheck check;
    ok = ParseCheck(in, check, why);
    script.LastFrame = std::max(script.LastFrame, check.Frame);
    script.Checks.push_back(check);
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

}  // namespace

bool ParseInputScript(const std::string& text, TInputScript& script, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  TFrameTally tally;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const auto start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') continue;
    TScriptLine line;
    line.LineNumber = number;
    std::string why;
    bool ok = true;
    if (ParseRecordingLine(raw.substr(start), script, ok, why)) {
      if (!script.Checks.empty()) script.Checks.back().LineNumber = number;
    } else {
      ok = ParseLine(raw.substr(start), line, why) && tally.Add(line, script.LastFrame, why);
      if (ok) script.Lines.push_back(line);
    }
    if (!ok) {
      error = "input script line " + std::to_string(number) + ": ";
      error += why.empty() ? "cannot read \"" + raw + "\"" : why + " in \"" + raw + "\"";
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
        if (ScreenIs(line.State)) {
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

int RunHeadless(TForm1& form, platform::THeadlessWindow& window, platform::TVirtualClock& clock,
                const TDriverOptions& options) {
  orlix::TApplication& app = orlix::Application();
  TScriptRunner runner(options.Script, [&window](const platform::TEvent& event) { window.Push(event); });
  TEventTap tap(form, options);
  const std::int64_t frameTicks = platform::TVirtualClock::kFrequency / 120;
  bool firstDump = true;
  int code = kExitOk;
  while (form.FrameCounter < options.Frames && !app.Terminated) {
    const std::int64_t frame = form.FrameCounter;
    if (!runner.Feed(frame)) return kExitWaitTimeout;
    if (runner.Stopped()) break;
    app.ProcessMessages();
    if (app.Terminated) break;
    if (!app.OnIdle) {
      // No timer runs: time passes, the frame is empty.
      clock.Advance(frameTicks);
      ++form.FrameCounter;
    }
    while (form.FrameCounter == frame && app.OnIdle && !app.Terminated) app.Idle();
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

int RunWindowedLoop(TForm1& form, TReplayWindow* replay, const TDriverOptions& options) {
  orlix::TApplication& app = orlix::Application();
  TScriptRunner runner(options.Script, [replay](const platform::TEvent& event) {
    if (replay) replay->Push(event);
  });
  TEventTap tap(form, options);
  int code = kExitOk;
  while (!app.Terminated) {
    const std::int64_t frame = form.FrameCounter;
    if (replay) {
      if (!runner.Feed(frame)) {
        code = kExitWaitTimeout;
        break;
      }
      if (runner.Stopped() || (options.Frames > 0 && frame >= options.Frames)) break;
    }
    app.ProcessMessages();
    if (app.Terminated) break;
    app.Idle();
    if (form.FrameCounter != frame && (code = AfterFrame(form, options)) != kExitOk) break;
  }
  if (options.AtEnd && code == kExitOk) code = options.AtEnd(form.FrameCounter);
  else if (options.AtEnd) options.AtEnd(form.FrameCounter);
  return code;
}

}  // namespace quenrax
