// The built-in pilot: plays the game through the same key events a player makes. It reads
// only the game's state (the sprites, the screen state, the menus' focus), never the random
// generator or the clock, so a seeded run with the pilot is as repeatable as a scripted one.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orlix {
class TSprite;
}

namespace platform {
struct TEvent;
}

namespace quenrax {

class TForm1;

class TAutopilot {
 public:
  // Full: menus, name entry and play, game after game. Flight: play only (the attract
  // mode's demo, which ends before any menu).
  enum class TMode { Full, Flight };

  explicit TAutopilot(TForm1& form) : Form_(form) {}

  // Looks at the game and sends this frame's keys; call once per frame, before the
  // frame's events are delivered.
  void Step(TMode mode);
  // Lets go of every key the pilot holds.
  void ReleaseKeys();
  // The flying keys (kPilot... bits) the pilot would hold in this play frame, sending nothing
  // and changing nothing of the game; call before the frame's events, once per play frame.
  std::uint8_t Advise();
  static constexpr std::uint8_t kPilotLeft = 1, kPilotRight = 2, kPilotUp = 4, kPilotDown = 8, kPilotFire = 16;
  // True while the pilot's own events are being delivered: they are no human's input.
  bool Sending() const { return Sending_; }

 private:
  // One body in the path: a box moving at a known or measured speed (world pixels per frame,
  // without the field's sideways scroll).
  struct TBody {
    float X, Y, W, H;
    float Vx, Vy;
    std::int32_t Damage;  // what touching it costs the ship; 0: harmless
    enum class TKind { Bullet, Meteor, Ship, Deck, Station, Prize } Kind;
  };
  // A steering choice: -1, 0 or +1 on each axis, held for Hold frames, then let go.
  struct TPlan {
    std::int32_t Dx, Dy, Hold;
  };

  void Send(const platform::TEvent& event);
  void Hold(int key, bool down);
  void Press(int key);
  void Type(const std::string& text);
  void ReleasePending();

  // The ship's way under a plan, frame 0 (now) to the horizon.
  static constexpr std::int32_t kTraceFrames = 65;
  struct TTrace {
    float X[kTraceFrames], Y[kTraceFrames], ScreenX[kTraceFrames];
  };

  void Fly();
  TPlan Decide();
  void Menus();
  void NameEntry();
  void SeeBodies();
  void ChooseGoal();
  void Trace(const TPlan& plan, TTrace& trace) const;
  // The damage the plan runs into, sooner weighing more.
  // Stops early, with the danger so far, once giveUp(danger) says the plan has lost already.
  // A template: it is asked once per body in the pilot's hottest loop.
  template <typename TGiveUp>
  double Danger(const TTrace& trace, std::int32_t safeFrames, const TGiveUp& giveUp) const;
  // How far the plan leaves the ship from where it wants to be.
  double GoalCost(const TTrace& trace) const;
  float RestY() const;

  TForm1& Form_;
  bool Sending_ = false;
  std::int64_t LastFrame_ = -1;
  std::int64_t NextMenuAction_ = 0;  // frame from which the next menu key may go
  std::vector<int> PendingReleases_;  // keys pressed last frame, let go this frame
  std::vector<TBody> Bodies_;
  // Last frame's place of the bodies whose speed is measured (ships, decks).
  std::map<const orlix::TSprite*, std::pair<float, float>> LastPlace_;
  TPlan LastPlan_{0, 0, 0};
  bool HasGoalX_ = false;  // without a goal across, the ship keeps its place
  float GoalX_ = 400, GoalY_ = 400, GoalVx_ = 0, GoalVy_ = 0;
  std::int32_t PauseFrames_ = 0;
  std::int32_t NameTries_ = 0;
};

}  // namespace quenrax
