#include "game/app/Driver.h"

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
    else return false;
    return !(in >> w3);
  }
  if (what == "mouse") {
    in >> verb;
    if (verb == "move") {
      line.Type = TScriptLine::Kind::MouseMove;
    } else if (verb == "down" || verb == "up") {
      line.Type = verb == "down" ? TScriptLine::Kind::MouseDown : TScriptLine::Kind::MouseUp;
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
  if (what == "stop") {
    line.Type = TScriptLine::Kind::Stop;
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
      std::int64_t frames = 0;
      if (t != "timeout" || !(in >> f) || !ParseInt(f, frames) || frames < 0) return false;
      line.Timeout = frames;
    }
    std::string extra;
    return !(in >> extra);
  }
  line.Relative = !first.empty() && first[0] == '+';
  if (!ParseInt(line.Relative ? first.substr(1) : first, line.Frame) || line.Frame < 0) return false;
  return ParseAction(in, raw.substr(raw.find(first) + first.size()), line);
}

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<TScriptLine>& lines, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const auto start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') continue;
    TScriptLine line;
    line.LineNumber = number;
    std::string why;
    if (!ParseLine(raw.substr(start), line, why)) {
      error = "input script line " + std::to_string(number) + ": ";
      error += why.empty() ? "cannot read \"" + raw + "\"" : why + " in \"" + raw + "\"";
      return false;
    }
    lines.push_back(line);
  }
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
  TScriptRunner(const std::vector<TScriptLine>& script, platform::THeadlessWindow& window)
      : Script_(script), Window_(window) {}

  bool Stopped() const { return Stopped_; }

  // Feeds every line due at `frame`; false when a wait timed out.
  bool Feed(std::int64_t frame) {
    for (auto it = Pending_.begin(); it != Pending_.end();) {
      if (it->first <= frame) {
        Window_.Push(it->second);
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
    Window_.Push(event);
  }

  const std::vector<TScriptLine>& Script_;
  platform::THeadlessWindow& Window_;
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

}  // namespace

int RunHeadless(TForm1& form, platform::THeadlessWindow& window, platform::TVirtualClock& clock,
                const TDriverOptions& options) {
  orlix::TApplication& app = orlix::Application();
  TScriptRunner runner(options.Script, window);
  const std::int64_t frameTicks = platform::TVirtualClock::kFrequency / 120;
  bool firstDump = true;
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
    if (options.AfterFrame) options.AfterFrame();
    if (options.DumpEvery > 0 && form.FrameCounter % options.DumpEvery == 0 && !options.DumpPath.empty()) {
      if (!WriteDump(options.DumpPath, (firstDump ? "" : "\n") + DumpState(form), !firstDump)) return kExitError;
      firstDump = false;
    }
  }
  if (options.DumpEvery <= 0 && !options.DumpPath.empty() && !WriteDump(options.DumpPath, DumpState(form), false))
    return kExitError;
  return kExitOk;
}

}  // namespace quenrax
