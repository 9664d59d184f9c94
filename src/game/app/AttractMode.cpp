/*
 * Runs a self-playing demo after the main menu has stood idle, and hands the menu back on a key,
 * button or mouse press or when the demo's game ends. Events come in through Preview, which resets
 * the idle count or asks for the end, and through Swallow, which keeps demo input from going
 * further. BeforeMessages does the actual starting, steering and ending, at most once per frame
 * number. The player's settings and scores are copied before the demo and put back after it. With
 * autoplay or pilotFlies set, the same hook only drives the pilot and no demo starts.
 */
#include "game/app/AttractMode.h"

#include "engine/OrlixApplication.h"
#include "engine/OrlixFont.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixSprite.h"
#include "game/app/PanelLook.h"
#include "game/app/Unit_space.h"

namespace quenrax {

namespace {

using platform::TEvent;

const char* const kLabelName = "demo";

// "DEMO" over the demo, on a small panel in the menus' look, blinking slowly. A sprite, so that
// every screen of a game draws it with its sprites and it leaves with them.
class TDemoLabel : public orlix::TSprite {
 public:
  TDemoLabel(orlix::TOrlixSprite* engine, orlix::TOrlixScreen& screen) : TSprite(engine), Screen_(screen) {
    SetName(kLabelName);
    SetZ(1000);
    Collide = false;
    NoScroll = true;
  }
  void DoMove(float) override { ++Tick_; }
  void DoDraw() override {
    // Shown for ticks 0 to 89 and hidden for 90 to 119 of each 120 moves.
    if (Tick_ % 120 >= 90) return;
    const std::string text = "DEMO";
    orlix::TOrlixFont& font = PanelFont(Screen_, TPanelFace::Headline, 24);
    const std::int32_t width = font.TextWidth(text), height = font.TextHeight(text);
    // Centred on x = 400: a text 100 wide starts at 350, and its panel runs from 324 to 476.
    const std::int32_t x = 400 - width / 2;
    DrawPanel(Screen_, {float(x - 26), 50.0f - 9.0f, float(width + 52), float(height + 18)}, kPanelAmber, 230);
    HeadlineText(font, x, 50, text, kPanelAmber);
  }

 private:
  orlix::TOrlixScreen& Screen_;
  std::int32_t Tick_ = 0;
};

// Compares addresses before reading anything through the pointer, since the sprite may already be
// gone. The name check covers a new sprite that got the same address.
bool Alive(const orlix::TOrlixSprite& engine, const orlix::TSprite* sprite) {
  for (std::int32_t i = 0; i < engine.Count(); ++i) {
    const orlix::TSprite* s = engine.Items(i);
    if (s == sprite) return !s->Deaded && s->Name == kLabelName;
  }
  return false;
}

}  // namespace

TAttractMode::TAttractMode(TForm1& form, bool autoplay, bool pilotFlies)
    : Form_(form), Pilot_(form), Autoplay_(autoplay), PilotFlies_(pilotFlies) {
  // The hook captures this, so the destructor has to clear it.
  orlix::Application().OnBeforeMessages = [this] { BeforeMessages(); };
}

TAttractMode::~TAttractMode() { orlix::Application().OnBeforeMessages = nullptr; }

void TAttractMode::Preview(const TEvent& event) {
  // Input the pilot sends itself must not count as the player's, or the demo would end itself.
  if (Pilot_.Sending()) return;
  using Kind = TEvent::Kind;
  const bool pad = event.Type == Kind::PadButtonDown || event.Type == Kind::PadButtonUp || event.Type == Kind::PadAxis;
  if (pad && Form_.Options.GamepadOff) return;
  switch (event.Type) {
    case Kind::KeyDown:
    case Kind::MouseDown:
    case Kind::MouseDoubleClick:
    case Kind::PadButtonDown:
      // Only a request: BeforeMessages ends the demo later, outside event handling.
      if (Demo_) EndRequested_ = true;
      IdleFrames_ = 0;
      break;
    case Kind::KeyUp:
    case Kind::MouseMove:
    case Kind::MouseUp:
    case Kind::Text:
    case Kind::PadButtonUp:
    case Kind::PadAxis:
      IdleFrames_ = 0;
      break;
    case Kind::Terminate:
      // The way out saves the settings: the ones from before the demo.
      if (Demo_) RestoreSettings();
      break;
    default:
      break;
  }
}

// A press swallowed in the demo is remembered so that its release is swallowed too, even once the
// demo is over. The release of a key held since before the demo isn't in the set and passes
// through.
bool TAttractMode::Swallow(const TEvent& event) {
  if (Pilot_.Sending()) return false;
  using Kind = TEvent::Kind;
  if (Demo_) {
    switch (event.Type) {
      case Kind::KeyDown: SwallowedKeys_.insert(event.Key); return true;
      case Kind::PadButtonDown: SwallowedPadButtons_.insert(event.Pad); return true;
      case Kind::Text:
      case Kind::PadAxis: return true;
      default: break;
    }
  }
  if (event.Type == Kind::KeyUp) return SwallowedKeys_.erase(event.Key) > 0;
  if (event.Type == Kind::PadButtonUp) return SwallowedPadButtons_.erase(event.Pad) > 0;
  return false;
}

// Gives the answer Swallow would, but leaves the remembered keys and buttons as they are.
bool TAttractMode::Swallows(const TEvent& event) const {
  if (Pilot_.Sending()) return false;
  using Kind = TEvent::Kind;
  if (Demo_ && (event.Type == Kind::KeyDown || event.Type == Kind::PadButtonDown || event.Type == Kind::Text ||
                event.Type == Kind::PadAxis))
    return true;
  if (event.Type == Kind::KeyUp) return SwallowedKeys_.count(event.Key) > 0;
  if (event.Type == Kind::PadButtonUp) return SwallowedPadButtons_.count(event.Pad) > 0;
  return false;
}

void TAttractMode::BeforeMessages() {
  // The hook can run again within one frame; without this the idle count and the pilot would run
  // ahead.
  if (Form_.FrameCounter == LastFrame_) return;
  LastFrame_ = Form_.FrameCounter;
  if (Autoplay_) {
    Pilot_.Step(TAutopilot::TMode::Full);
    return;
  }
  if (PilotFlies_) {
    if (ScreenIs(ssPlay)) Pilot_.Step(TAutopilot::TMode::Flight);
    return;
  }
  if (Demo_) {
    // A demo ends at its game-over banner: the name entry and the table are a player's.
    const bool over = ScreenIs(ssGameOver) && !GameOverBanner;
    if (EndRequested_ || over) {
      EndDemo();
      return;
    }
    ShowLabel();
    Pilot_.Step(TAutopilot::TMode::Flight);
    return;
  }
  if (ScreenState != ssMainMenu) {
    IdleFrames_ = 0;
    return;
  }
  // Counts first, so the demo starts on frame kIdleFrames + 1 of unbroken idling.
  if (++IdleFrames_ > kIdleFrames) StartDemo();
}

void TAttractMode::StartDemo() {
  // Must come before NewGame, so the copy holds the player's values.
  Before_ = {FullScreen, MusicOn, SoundOn, PlayerName, HiScoreName, HiScores};
  Demo_ = true;
  EndRequested_ = false;
  Label_ = nullptr;
  Form_.NewGame();
}

void TAttractMode::ShowLabel() {
  // Checked every demo frame, so a label lost with its sprites is made anew.
  if (Alive(*Form_.OrlixSprite1, Label_)) return;
  Label_ = new TDemoLabel(Form_.OrlixSprite1.get(), *Form_.OrlixScreen1);
}

void TAttractMode::RestoreSettings() {
  FullScreen = Before_.FullScreen;
  MusicOn = Before_.MusicOn;
  SoundOn = Before_.SoundOn;
  PlayerName = Before_.PlayerName;
  HiScoreName = Before_.HiScoreName;
  HiScores = Before_.HiScores;
}

void TAttractMode::EndDemo() {
  Pilot_.ReleaseKeys();
  // Comes before RestoreSettings, so anything the return changes in the saved values is undone as
  // well.
  Form_.ReturnToMenus(ssMainMenu);
  RestoreSettings();
  Demo_ = false;
  EndRequested_ = false;
  Label_ = nullptr;
  IdleFrames_ = 0;
}

}  // namespace quenrax
