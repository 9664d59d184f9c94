/*
 * Runs the form frame by frame, feeding it a timed input script, showing its events to a listener
 * and writing its state as text, as the options ask. In a turn of RunGameLoop, TScriptRunner
 * pushes the events that are due, the application hands them to the game, an idle step may run a
 * frame, and then the hooks and dumps see the result. The form's FrameCounter is the clock that
 * script, hooks and dumps share. TReplayWindow stands in front of a real window and serves pushed
 * events before it looks at the player's.
 */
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

TStateFields StateFields(const TForm1& form) {
  TStateFields fields = {
      {"frame", std::to_string(form.FrameCounter)},
      {"screen_state", std::to_string(int(ScreenState))},
      {"screen_state_name", std::string(ScreenStateName(ScreenState))},
      {"state_tick", std::to_string(StateTick)},
      {"stage", std::to_string(Stage)},
      {"score", std::to_string(Score)},
      {"lives", std::to_string(Lives)},
  };
  const TPlayerProbe player = ProbePlayer();
  fields.push_back({"health", player.Health});
  fields.push_back({"player_x", player.X});
  fields.push_back({"player_y", player.Y});
  fields.push_back({"weapon_kind", std::to_string(WeaponKind)});
  fields.push_back({"random_seed", std::to_string(RandSeed)});
  const orlix::TOrlixSprite& engine = *form.OrlixSprite1;
  fields.push_back({"sprites", std::to_string(engine.Count())});
  std::map<std::string, int> names;
  // Counts sprites by name; the map sorts them, so the dump does not depend on the engine's order.
  // Three "blood" and one without a name give sprite.<unnamed>=1, then sprite.blood=3.
  for (std::int32_t i = 0; i < engine.Count(); ++i) ++names[engine.Items(i)->Name];
  for (const auto& [name, count] : names)
    fields.push_back({"sprite." + (name.empty() ? std::string("<unnamed>") : name), std::to_string(count)});
  return fields;
}

std::string DumpState(const TForm1& form) {
  std::string dump;
  for (const auto& [key, value] : StateFields(form)) dump += key + "=" + value + "\n";
  return dump;
}

namespace {

// Plays the script strictly in order: a line not yet due, or a wait, holds back the lines after
// it. Relative lines count from Base_: after a wait that ends at frame 100, two lines of +5 go out
// at 105 and 110. Feed may be called again for the same frame, as Next_ has moved past what was
// delivered.
class TScriptRunner {
 public:
  using TPush = std::function<void(const platform::TEvent&)>;
  TScriptRunner(const std::vector<TScriptLine>& script, TPush push) : Script_(script), Push_(std::move(push)) {}

  bool Stopped() const { return Stopped_; }

  // Feeds every line due at `frame`; false when a wait timed out.
  bool Feed(std::int64_t frame) {
    // Releases go out before new lines, so a key pressed in two successive frames goes up before
    // it goes down again.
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
        // -1 means no wait is running; the limit counts from the frame in which the wait was first
        // reached.
        if (WaitStart_ < 0) WaitStart_ = frame;
        if (ScreenIs(line.State)) {
          Base_ = frame;
          WaitStart_ = -1;
          ++Next_;
          continue;
        }
        // The state is tested first, so reaching it in the very last frame still passes. With a
        // limit of 10, a wait begun at frame 50 fails at frame 60; a negative limit waits without
        // end.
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
      // The due frame, not the current one, so a late delivery does not shift what follows: a line
      // due at 10 but sent at 12 puts a following +5 at 15, not 17.
      Base_ = due;
      ++Next_;
    }
    return true;
  }

 private:
  // An event line's event now; a press's release (the same event, going up) a frame later.
  void Deliver(const TScriptLine& line, std::int64_t frame) {
    using Kind = platform::TEvent::Kind;
    if (line.Type == TScriptLine::Kind::Press) {
      platform::TEvent release = line.Event;
      release.Type = line.Event.Type == Kind::PadButtonDown ? Kind::PadButtonUp : Kind::KeyUp;
      Pending_.push_back({frame + 1, release});
    }
    Push_(line.Event);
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
    // The handler holds this object and references to form and options, so both must outlive the
    // tap, and the tap cannot be copied.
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
  // Whatever the player did, the game gets a blank event of kind Terminate, so no key or other
  // detail leaks into the replay.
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
  // A dropped event also gives false, so false can come before timeoutMs has passed.
  return Real_.WaitEvent(event, timeoutMs) && Stops(event);
}

int RunGameLoop(TForm1& form, const TGameLoop& loop, const TDriverOptions& options) {
  orlix::TApplication& app = orlix::Application();
  TScriptRunner runner(options.Script, loop.Push);
  TEventTap tap(form, options);
  // A window plays on until the player quits, a replay in one to its last frame.
  const bool limited = loop.VirtualClock || (loop.Push && options.Frames > 0);
  bool firstDump = true;
  int code = kExitOk;
  while (!app.Terminated) {
    const std::int64_t frame = form.FrameCounter;
    // Under the virtual clock Frames 0 ends the run here before a first frame; a window replay
    // with Frames 0 is not limited.
    if (limited && frame >= options.Frames) break;
    if (loop.Push) {
      // Leaves the loop rather than the function, so AtEnd and the closing dump still run after a
      // timeout.
      if (!runner.Feed(frame)) {
        code = kExitWaitTimeout;
        break;
      }
      if (runner.Stopped()) break;
    }
    // FrameCounter still equals the frame given to Feed here, so OnEvent sees a scripted event
    // under the frame in which the script sent it.
    app.ProcessMessages();
    if (app.Terminated) break;
    if (!loop.VirtualClock) {
      app.Idle();  // waits for the real clock; a frame may or may not run
    } else if (!app.OnIdle) {
      // No timer runs: time passes, the frame is empty.
      loop.VirtualClock->Advance(platform::TVirtualClock::kFrequency / 120);
      // Without a timer nothing else here moves the counter, and the run would never reach Frames.
      ++form.FrameCounter;
    } else {
      while (form.FrameCounter == frame && app.OnIdle && !app.Terminated) app.Idle();
    }
    // No frame ran, so the hooks and dumps must not see the old one a second time.
    if (form.FrameCounter == frame) continue;
    if ((code = AfterFrame(form, options)) != kExitOk) break;
    // With DumpEvery 10, dumps follow frames 10, 20 and so on. The first replaces an old file,
    // later ones are appended after an empty line; a failed write returns at once, without AtEnd.
    if (options.DumpEvery > 0 && form.FrameCounter % options.DumpEvery == 0 && !options.DumpPath.empty()) {
      if (!WriteDump(options.DumpPath, (firstDump ? "" : "\n") + DumpState(form), !firstDump)) return kExitError;
      firstDump = false;
    }
  }
  if (options.AtEnd && code == kExitOk) code = options.AtEnd(form.FrameCounter);
  else if (options.AtEnd) options.AtEnd(form.FrameCounter);
  // Also written when the run ended with a code of its own, which a failed write here replaces
  // with kExitError.
  if (options.DumpEvery <= 0 && !options.DumpPath.empty() && !WriteDump(options.DumpPath, DumpState(form), false))
    return kExitError;
  return code;
}

}  // namespace quenrax
