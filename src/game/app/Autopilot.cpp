#include "game/app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/OrlixApplication.h"
#include "engine/OrlixGUI.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixSprite.h"
#include "game/app/Unit_space.h"
#include "game/enemies/EnemyCommon.h"
#include "game/enemies/EnemyShip.h"
#include "game/enemies/Island.h"
#include "game/enemies/Meteor.h"
#include "game/enemies/Station.h"
#include "game/player/Player.h"
#include "game/player/Prizes.h"
#include "platform/VirtualKeys.h"

namespace quenrax {

namespace {

using platform::TEvent;

// How far ahead the pilot looks, and how often inside that time it checks.
constexpr std::int32_t kHorizon = 64;
constexpr std::int32_t kCheckStep = 2;
// A short hold: step aside, then let go.
constexpr std::int32_t kShortHold = 12;
// The bottom of the field the ship may reach (the play frame's limit) and where it waits.
constexpr float kFieldBottom = 570;
constexpr float kRestGap = 40;
// A near miss closer than this costs a little, so the pilot keeps some room.
constexpr float kRoom = 14;
// Frames between two menu keys: screens get time to answer.
constexpr std::int64_t kMenuPace = 6;
// A paused game goes on after this many frames (a human's pause stands for a while).
constexpr std::int32_t kPauseFrames = 600;
// Backspaces tried on the name field before the pilot takes the name as it is.
constexpr std::int32_t kNameTries = 40;
const std::string kPilotName = "PILOT";

// The gap between two boxes; 0 or less when they touch.
float Gap(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh) {
  const float dx = std::max(bx - (ax + aw), ax - (bx + bw));
  const float dy = std::max(by - (ay + ah), ay - (by + bh));
  if (dx <= 0 && dy <= 0) return std::max(dx, dy);
  return std::max(dx, 0.0f) + std::max(dy, 0.0f);
}

// The least gap between a w x h box whose corner lies anywhere in [ax0, ax1] x [ay0, ay1] and
// a bw x bh box with its corner in [bx0, bx1] x [by0, by1]: no pair of places comes closer.
// Worked out with Gap's own sums, so that rounding cannot make a pair closer than this.
float LeastGap(float ax0, float ax1, float ay0, float ay1, float w, float h, float bx0, float bx1, float by0,
               float by1, float bw, float bh) {
  const float dx = std::max(bx0 - (ax1 + w), ax0 - (bx1 + bw));
  const float dy = std::max(by0 - (ay1 + h), ay0 - (by1 + bh));
  if (dx <= 0 && dy <= 0) return std::max(dx, dy);
  return std::max(dx, 0.0f) + std::max(dy, 0.0f);
}

// A hit soon counts fully; a far one may never come.
double TimeWeight(std::int32_t t) { return t <= 24 ? 1.0 : 24.0 / double(t); }

}  // namespace

// ---- Keys ----------------------------------------------------------------------------------

void TAutopilot::Send(const TEvent& event) {
  Sending_ = true;
  orlix::Application().Dispatch(event);
  Sending_ = false;
}

void TAutopilot::Hold(int key, bool down) {
  if (KeyHeld[std::size_t(key)] == down) return;
  TEvent event;
  event.Type = down ? TEvent::Kind::KeyDown : TEvent::Kind::KeyUp;
  event.Key = key;
  Send(event);
}

void TAutopilot::Press(int key) {
  TEvent event;
  event.Type = TEvent::Kind::KeyDown;
  event.Key = key;
  Send(event);
  PendingReleases_.push_back(key);
}

void TAutopilot::Type(const std::string& text) {
  TEvent event;
  event.Type = TEvent::Kind::Text;
  event.Text = text;
  Send(event);
}

void TAutopilot::ReleasePending() {
  const std::vector<int> keys = std::move(PendingReleases_);
  PendingReleases_.clear();
  for (const int key : keys) {
    TEvent event;
    event.Type = TEvent::Kind::KeyUp;
    event.Key = key;
    Send(event);
  }
}

void TAutopilot::ReleaseKeys() {
  ReleasePending();
  for (const int key : {platform::VK_LEFT, platform::VK_RIGHT, platform::VK_UP, platform::VK_DOWN, platform::VK_SPACE})
    Hold(key, false);
}

// ---- Each frame ------------------------------------------------------------------------------

void TAutopilot::Step(TMode mode) {
  if (Form_.FrameCounter == LastFrame_) return;
  LastFrame_ = Form_.FrameCounter;
  ReleasePending();
  if (ScreenState != ssPause) PauseFrames_ = 0;
  switch (ScreenState) {
    case ssPlay:
      Fly();
      return;
    case ssPause:
      ReleaseKeys();
      if (++PauseFrames_ >= kPauseFrames) {
        Press(platform::VK_P);
        PauseFrames_ = 0;
      }
      return;
    default:
      ReleaseKeys();
      if (mode == TMode::Full) Menus();
      return;
  }
}

// ---- Menus -------------------------------------------------------------------------------

void TAutopilot::Menus() {
  if (Form_.FrameCounter < NextMenuAction_) return;
  auto visible = [](const orlix::TOrlixButton* b) { return b && b->Visible; };
  switch (ScreenState) {
    case ssMainMenu: {
      if (StateTick < 60) return;
      const orlix::TOrlixButton* newGame = Form_.Buttons[0];
      if (!newGame) return;
      Press(Form_.OrlixGUI1->FocusID == newGame->ID ? platform::VK_RETURN : platform::VK_DOWN);
      break;
    }
    case ssOptions:
    case ssHelp:
      if (StateTick < 30) return;
      Press(platform::VK_ESCAPE);
      break;
    case ssHiScores:
      if (StateTick < 150) return;  // the table shows a while
      Press(platform::VK_ESCAPE);
      break;
    case ssClearHiScores:
    case ssExitDialog:
    case ssQuitDialog:
      // N counts only once the buttons show; until then it is taken and forgotten.
      if (!visible(Form_.Buttons[0]) && !visible(Form_.Buttons[1])) return;
      Press(platform::VK_N);
      break;
    case ssGameOver:
      NameEntry();
      break;
    default:
      return;  // the logo, the stage screens and the way out go on by themselves
  }
  NextMenuAction_ = Form_.FrameCounter + kMenuPace;
}

void TAutopilot::NameEntry() {
  if (GameOverBanner) return;
  // The send-score question: No.
  if (Form_.Buttons[0] && Form_.Buttons[0]->Visible) {
    Press(platform::VK_N);
    return;
  }
  const orlix::TOrlixEdit* edit = Form_.Edit;
  if (!NameEntryActive || !edit || !edit->Visible) return;
  if (edit->Text == kPilotName || NameTries_ >= kNameTries) {
    Press(platform::VK_RETURN);
    NameTries_ = 0;
  } else if (!edit->Text.empty()) {
    Press(platform::VK_BACK);
    ++NameTries_;
  } else {
    Type(kPilotName);
    ++NameTries_;
  }
}

// ---- Flying ------------------------------------------------------------------------------

void TAutopilot::SeeBodies() {
  Bodies_.clear();
  std::map<const orlix::TSprite*, std::pair<float, float>> place;
  const float side = Player ? float(Player->SideScroll) : 0.0f;
  const float scroll = Player ? float(Player->ScrollSpeed) : 0.0f;
  orlix::TOrlixSprite& engine = *Form_.OrlixSprite1;
  // Measured speed: last frame's place against this one, less the sideways scroll.
  auto measured = [&](const orlix::TSprite* s, float& vx, float& vy) {
    place[s] = {s->X, s->Y};
    vx = vy = 0;
    const auto it = LastPlace_.find(s);
    if (it == LastPlace_.end()) return;
    const float dx = s->X - it->second.first - side, dy = s->Y - it->second.second;
    if (std::fabs(dx) < 20 && std::fabs(dy) < 20) {
      vx = dx;
      vy = dy;
    }
  };
  for (std::int32_t i = 0; i < engine.Count(); ++i) {
    orlix::TSprite* s = engine.Items(i);
    if (s->Deaded) continue;
    const float x = s->X, y = s->Y, w = float(s->Width), h = float(s->Height);
    if (auto* bullet = dynamic_cast<TFortPula*>(s)) {
      const std::int32_t kind = std::clamp(bullet->Kind, 0, 2);
      Bodies_.push_back({x, y, w, h, float(CosDeg(bullet->Heading) * bullet->Speed),
                         float(-SinDeg(bullet->Heading) * bullet->Speed) + scroll, BulletKinds[std::size_t(kind)].Damage,
                         TBody::TKind::Bullet});
    } else if (auto* meteor = dynamic_cast<TBomb*>(s)) {
      Bodies_.push_back({x, y, w, h, float(meteor->SpeedX), float(meteor->SpeedY), 10, TBody::TKind::Meteor});
    } else if (dynamic_cast<TEnemyShip*>(s)) {
      float vx, vy;
      measured(s, vx, vy);
      Bodies_.push_back({x, y, w, h, vx, vy, 30, TBody::TKind::Ship});
    } else if (auto* island = dynamic_cast<TIslandRound*>(s)) {
      const TIslandBack* back = island->Own ? island->Own->Back : nullptr;
      if (!s->Collide || (back && back->Crashed)) continue;
      float vx, vy;
      measured(s, vx, vy);
      Bodies_.push_back({x, y, w, h, vx, vy, 30, TBody::TKind::Deck});
    } else if (auto* deck = dynamic_cast<TStationDeck*>(s)) {
      if (!s->Collide || (deck->Owner && deck->Owner->Crashed)) continue;
      float vx, vy;
      measured(s, vx, vy);
      Bodies_.push_back({x, y, w, h, vx, vy, 30, TBody::TKind::Deck});
    } else if (auto* station = dynamic_cast<TStationBase*>(s)) {
      if (station->Destroyed) continue;
      float vx, vy;
      measured(s, vx, vy);
      Bodies_.push_back({x, y, w, h, vx, vy, 0, TBody::TKind::Station});
    } else if (dynamic_cast<TPriz*>(s)) {
      Bodies_.push_back({x, y, w, h, 0.0f, 0.4f, 0, TBody::TKind::Prize});
    }
  }
  LastPlace_ = std::move(place);
}

// The ship's way under a plan, frame by frame: its place against the field (which the
// sideways scroll moves with it) and on the screen, as the play frame steers it.
void TAutopilot::Trace(const TPlan& plan, TTrace& trace) const {
  const TPlayer& p = *Player;
  const std::int32_t tileWidth = p.Image ? p.Image->TileWidth : p.Width;
  const float band = float(p.ScrollBand);
  float screenX = p.X, y = p.Y, field = float(p.FieldX), worldX = p.X;
  trace.X[0] = worldX;
  trace.Y[0] = y;
  trace.ScreenX[0] = screenX;
  for (std::int32_t t = 1; t <= kHorizon; ++t) {
    const bool held = t <= plan.Hold;
    const std::int32_t dx = held ? plan.Dx : 0, dy = held ? plan.Dy : 0;
    if (dx > 0 && screenX + float(p.Width) < 800 && screenX < float(800 - tileWidth)) {
      if (field <= -band || field > band) screenX += 2;
      field += 2;
      worldX += 2;
    } else if (dx < 0 && screenX > 0) {
      if (field >= band || field < -band) screenX -= 2;
      field -= 2;
      worldX -= 2;
    }
    if (dy < 0 && y > 0) y -= 1;
    if (dy > 0 && y + float(p.Height) < kFieldBottom) y += 1;
    if (y + float(p.Height) < kFieldBottom) y += 0.07f;
    trace.X[t] = worldX;
    trace.Y[t] = y;
    trace.ScreenX[t] = screenX;
  }
}

template <typename TGiveUp>
double TAutopilot::Danger(const TTrace& trace, std::int32_t safeFrames, const TGiveUp& giveUp) const {
  const TPlayer& p = *Player;
  // The wings reach nearly across the ship's box: only a thin rim is spared.
  const float insetX = float(p.Width) * 0.03f, insetY = float(p.Height) * 0.06f;
  const float pw = float(p.Width) - 2 * insetX, ph = float(p.Height) - 2 * insetY;
  // Where the ship's box goes over the checked frames, to pass over bodies it never nears.
  float ax0 = 1e9f, ax1 = -1e9f, ay0 = 1e9f, ay1 = -1e9f;
  for (std::int32_t t = kCheckStep; t <= kHorizon; t += kCheckStep) {
    ax0 = std::min(ax0, trace.X[t] + insetX);
    ax1 = std::max(ax1, trace.X[t] + insetX);
    ay0 = std::min(ay0, trace.Y[t] + insetY);
    ay1 = std::max(ay1, trace.Y[t] + insetY);
  }
  double cost = 0;
  for (const TBody& b : Bodies_) {
    if (b.Damage == 0) continue;
    // Bullets fill their boxes; the rounder bodies leave their corners empty.
    const bool bullet = b.Kind == TBody::TKind::Bullet;
    const float bInsetX = bullet ? 0.0f : b.W * 0.1f, bInsetY = bullet ? 0.0f : b.H * 0.1f;
    const float bw = b.W - 2 * bInsetX, bh = b.H - 2 * bInsetY;
    // A body moves in a straight line, so its first and last checked places bound the rest. One
    // that stays a room's width away from everywhere the ship goes costs nothing.
    const float bxFirst = b.X + b.Vx * float(kCheckStep) + bInsetX, bxLast = b.X + b.Vx * float(kHorizon) + bInsetX;
    const float byFirst = b.Y + b.Vy * float(kCheckStep) + bInsetY, byLast = b.Y + b.Vy * float(kHorizon) + bInsetY;
    if (LeastGap(ax0, ax1, ay0, ay1, pw, ph, std::min(bxFirst, bxLast), std::max(bxFirst, bxLast),
                 std::min(byFirst, byLast), std::max(byFirst, byLast), bw, bh) >= kRoom)
      continue;
    float closest = 1e9f;
    for (std::int32_t t = kCheckStep; t <= kHorizon; t += kCheckStep) {
      const float bx = b.X + b.Vx * float(t) + bInsetX, by = b.Y + b.Vy * float(t) + bInsetY;
      const float gap = Gap(trace.X[t] + insetX, trace.Y[t] + insetY, pw, ph, bx, by, bw, bh);
      if (t <= safeFrames) continue;
      if (gap <= 0) {
        cost += double(b.Damage) * TimeWeight(t);
        closest = 1e9f;
        break;
      }
      closest = std::min(closest, gap);
    }
    if (closest < kRoom) cost += double(b.Damage) * 0.05 * double(kRoom - closest) / double(kRoom);
    // Danger only grows: once the plan has lost, the rest cannot save it.
    if (giveUp(cost)) return cost;
  }
  return cost;
}

double TAutopilot::GoalCost(const TTrace& trace) const {
  const TPlayer& p = *Player;
  double cost = 0;
  for (const std::int32_t t : {16, 40}) {
    const float centre = trace.X[t] + float(p.Width) / 2;
    if (HasGoalX_) cost += std::fabs(double(centre - (GoalX_ + GoalVx_ * float(t))));
    cost += 0.6 * std::fabs(double(trace.Y[t] - std::min(GoalY_ + GoalVy_ * float(t), RestY())));
    // Near the screen's sides the ship has no room left to step aside.
    const float left = trace.ScreenX[t], right = 800 - (trace.ScreenX[t] + float(p.Width));
    if (left < 60) cost += 2.0 * double(60 - left);
    if (right < 60) cost += 2.0 * double(60 - right);
  }
  return cost;
}

float TAutopilot::RestY() const { return kFieldBottom - float(Player->Height) - kRestGap; }

void TAutopilot::ChooseGoal() {
  const TPlayer& p = *Player;
  const float centre = p.X + float(p.Width) / 2;
  HasGoalX_ = false;
  GoalY_ = RestY();
  GoalVx_ = GoalVy_ = 0;
  double best = 1e9;
  // A prize first: the ship waits under it or rises to meet it.
  for (const TBody& b : Bodies_) {
    if (b.Kind != TBody::TKind::Prize || b.Y > p.Y + float(p.Height) || b.Y < 40) continue;
    const double d = std::fabs(double(b.X + b.W / 2 - centre)) + 0.5 * std::fabs(double(b.Y - p.Y));
    if (d < best) {
      best = d;
      HasGoalX_ = true;
      GoalX_ = b.X + b.W / 2;
      GoalVx_ = b.Vx;
      GoalY_ = std::max(b.Y, 220.0f);
    }
  }
  if (HasGoalX_) return;
  // Else something to shoot above the ship: ships, then stations, then meteorites.
  for (const TBody& b : Bodies_) {
    const bool ship = b.Kind == TBody::TKind::Ship;
    const bool meteor = b.Kind == TBody::TKind::Meteor;
    const bool station = b.Kind == TBody::TKind::Station;
    if ((!ship && !meteor && !station) || b.Y + b.H > p.Y || b.Y < -b.H) continue;
    const double weight = ship ? 1.0 : station ? 1.5 : 2.0;
    const double d = weight * std::fabs(double(b.X + b.W / 2 - centre));
    if (d < best) {
      best = d;
      HasGoalX_ = true;
      GoalX_ = b.X + b.W / 2;
      GoalVx_ = b.Vx;
    }
  }
}

TAutopilot::TPlan TAutopilot::Decide() {
  SeeBodies();
  ChooseGoal();
  // Frames in which nothing can hurt the ship: blinking after a hit, or the shield.
  std::int32_t safeFrames = 0;
  if (PlayerBlinking) safeFrames = std::max(0, 299 - Player->BlinkTick - 4);
  if (ShieldActive) safeFrames = std::max(safeFrames, std::int32_t(ShieldTime / 0.1) - 4);
  TPlan best{0, 0, 0};
  double bestCost = 1e18;
  TTrace trace;
  for (const std::int32_t hold : {kHorizon, kShortHold}) {
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
      for (std::int32_t dx = -1; dx <= 1; ++dx) {
        const TPlan plan{dx, dy, hold};
        Trace(plan, trace);
        const double goal = GoalCost(trace);
        // A little loyalty to the last choice keeps the ship from trembling.
        const bool loyal = dx == LastPlan_.Dx && dy == LastPlan_.Dy;
        auto total = [&](double danger) {
          double sum = 60.0 * danger + goal;
          if (loyal) sum -= 3.0;
          return sum;
        };
        const double cost = total(Danger(trace, safeFrames, [&](double danger) { return total(danger) >= bestCost; }));
        if (cost < bestCost) {
          bestCost = cost;
          best = plan;
        }
      }
    }
  }
  LastPlan_ = best;
  return best;
}

void TAutopilot::Fly() {
  if (!Player) return;
  const TPlan best = Decide();
  Hold(platform::VK_LEFT, best.Dx < 0);
  Hold(platform::VK_RIGHT, best.Dx > 0);
  Hold(platform::VK_UP, best.Dy < 0);
  Hold(platform::VK_DOWN, best.Dy > 0);
  Hold(platform::VK_SPACE, true);
}

std::uint8_t TAutopilot::Advise() {
  if (!Player) return 0;
  const TPlan plan = Decide();
  return std::uint8_t((plan.Dx < 0 ? kPilotLeft : 0) | (plan.Dx > 0 ? kPilotRight : 0) | (plan.Dy < 0 ? kPilotUp : 0) |
                      (plan.Dy > 0 ? kPilotDown : 0) | kPilotFire);
}

}  // namespace quenrax
