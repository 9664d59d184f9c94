// The built-in player's place in the run: with --autoplay the pilot plays game after game,
// menus and all; otherwise, after a minute without input in the main menu, it plays a demo
// under a DEMO label until a key, a click or a pad button brings the menu back as it was.
// A demo saves nothing: no score, no high-score entry, no setting.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "game/app/Autopilot.h"
#include "game/app/HiScores.h"

namespace orlix {
class TSprite;
}

namespace platform {
struct TEvent;
}

namespace quenrax {

class TForm1;

class TAttractMode {
 public:
  // One minute of frames at the frame timers' 120 a second: the same in a window and
  // headless.
  static constexpr std::int64_t kIdleFrames = 60 * 120;

  TAttractMode(TForm1& form, bool autoplay);
  ~TAttractMode();
  TAttractMode(const TAttractMode&) = delete;
  TAttractMode& operator=(const TAttractMode&) = delete;

  // Sees every event first: a human's input resets the idle count, and ends a demo.
  void Preview(const platform::TEvent& event);
  // True for a human's key or pad button pressed during a demo, and for its release even
  // after the demo: the demo's end takes them, the game never sees them.
  bool Swallow(const platform::TEvent& event);
  // What Swallow would say, without taking the event.
  bool Swallows(const platform::TEvent& event) const;
  bool DemoActive() const { return Demo_; }
  // Ends a demo now, back in the main menu as it was.
  void End() {
    if (Demo_) EndDemo();
  }
  bool PilotSending() const { return Pilot_.Sending(); }

 private:
  // Runs before each frame's events: counts the menu's idle frames, starts and ends the
  // demo, and lets the pilot send its keys.
  void BeforeMessages();
  void StartDemo();
  void EndDemo();
  void ShowLabel();
  void RestoreSettings();

  // What a demo must leave as it found it.
  struct TSettings {
    bool FullScreen, MusicOn, SoundOn;
    std::string PlayerName, HiScoreName;
    THiScoreTable HiScores;
  };

  TForm1& Form_;
  TAutopilot Pilot_;
  const bool Autoplay_;
  bool Demo_ = false;
  bool EndRequested_ = false;
  std::int64_t IdleFrames_ = 0;
  std::int64_t LastFrame_ = -1;
  orlix::TSprite* Label_ = nullptr;
  TSettings Before_{};
  std::set<int> SwallowedKeys_, SwallowedPadButtons_;
};

}  // namespace quenrax
