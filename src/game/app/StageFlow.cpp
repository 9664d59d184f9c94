// A game's way through its stages: new game, stage intro, play, stage complete, game over,
// and the per-stage tuning values.
#include <algorithm>
#include <string>

#include "engine/OrlixFont.h"
#include "engine/OrlixGUI.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixSprite.h"
#include "engine/OrlixTimer.h"
#include "game/app/Config.h"
#include "game/app/GameKeys.h"
#include "game/app/HiScores.h"
#include "game/app/PanelLook.h"
#include "game/app/Random.h"
#include "game/app/ScoreProof.h"
#include "game/app/Unit_space.h"
#include "game/effects/Explosion.h"
#include "game/effects/Scenery.h"
#include "game/enemies/EnemySeries.h"
#include "game/enemies/Island.h"
#include "game/enemies/Meteor.h"
#include "game/player/Player.h"
#include "game/player/PlayerShots.h"
#include "game/player/Prizes.h"
#include "online/ScoreSubmission.h"

namespace quenrax {

namespace {

void SetFontLook(orlix::TOrlixFont& font, const std::string& face, int size, int r, int g, int b) {
  font.SetFont(face, size, 0);
  font.Red = std::uint8_t(r);
  font.Green = std::uint8_t(g);
  font.Blue = std::uint8_t(b);
}

// Each stage after the first makes the formation patterns harder; s counts from 1 (stage 2).
void LowerPatternLimits(std::int32_t s, std::int32_t& limit1, std::int32_t& limit2) {
  // The steps add up from stage to stage: starting at 600, s of 1, 2, 3 and 4 leave limit1 at 575,
  // 525, 450 and 350.
  if (s < 5) {
    limit1 -= 25 * s;
  } else if (s <= 10) {
    limit1 -= 5 * s;
    // At s = 5 this term is zero, so limit2 first falls at s = 6, from 960 to 935. After s = 10
    // the pair stands at 125 and 585.
    limit2 -= 25 * (s - 5);
  } else {
    // The test comes before the subtraction, so a limit can end below its bound: limit1 goes 65,
    // 45 and rests there, limit2 goes 105, 85.
    if (limit1 > 60) limit1 -= 20;
    if (limit2 > 100) limit2 -= 20;
  }
}

void SetIndicatorsVisible(TForm1& form, bool visible) {
  for (std::int32_t i = 0; i < form.IndicatorCount; ++i)
    if (form.Indicators[i].Sprite) form.Indicators[i].Sprite->Visible = visible;
}

// The stage banner as the menus letter their panels: a headline on a panel, fading in and out
// over its first and last frames. The text keeps the banner's place, (330, 260).
void DrawStageBanner(orlix::TOrlixScreen& screen, const std::string& text, std::int32_t frame, std::int32_t frames) {
  constexpr std::int32_t kFade = 16;
  // Counts frames from the nearer end, starting at 1. With 199 frames, frame 0 gives 1 and alpha
  // 255 * 1 / 16 = 15, frame 15 reaches 255, and frame 198 is back at 15.
  const std::int32_t edge = std::min(frame + 1, frames - frame);
  const auto alpha = std::uint8_t(255 * std::clamp(edge, 0, kFade) / kFade);
  orlix::TOrlixFont& font = PanelFont(screen, TPanelFace::Headline, 28);
  const float width = float(font.TextWidth(text)), height = float(font.TextHeight(text));
  DrawPanel(screen, {330.0f - 34.0f, 260.0f - 14.0f, width + 68.0f, height + 28.0f}, kPanelCyan, alpha);
  HeadlineText(font, 330, 260, text, kPanelCyan, alpha);
}

}  // namespace

// Works in two passes: each sprite is marked dead, then the engine's own Dead drops the marked
// ones. Variables that name these sprites are not cleared here.
void TForm1::KillAllSprites() {
  for (std::int32_t i = 0; i < OrlixSprite1->Count(); ++i) OrlixSprite1->Items(i)->Dead();
  OrlixSprite1->Dead();
}

void TForm1::LoadingScreen(const std::string& dataFile) {
  OrlixScreen1->Clear(0, 0, 0, 0);
  OrlixScreen1->BeginScene();
  // Drawn from the old image list, so this has to happen before the list is cleared. Without a
  // "loading" picture the screen just stays black.
  if (orlix::TImageListItem* loading = OrlixImageList1->Find("loading"))
    loading->Draw(0, 0, 0);
  // Ending the scene here leaves the finished picture standing while the file below is read.
  OrlixScreen1->EndScene();
  // No sprite may outlive the images it draws.
  for (std::int32_t i = 0; i < OrlixSprite1->Count(); ++i)
    if (OrlixSprite1->Items(i)->Image) OrlixSprite1->Items(i)->Dead();
  OrlixSprite1->Dead();
  // The "loading" picture goes with the rest, so the next call finds one only if the file read now
  // brings it.
  OrlixImageList1->ImageList.Clear();
  OrlixImageList1->ImageList.LoadFromFile(platform::ResolveGamePath(Options.GameFolder, dataFile).string());
  OrlixImageList1->Init();
}

// Expects the menus' pictures to be loaded already. planetFirst decides whether the planet or the
// running text line is created first; the rest is the same.
void TForm1::BuildMenuBackdrop(bool planetFirst) {
  orlix::TOrlixSprite* engine = OrlixSprite1.get();
  for (std::int32_t kind = 0; kind <= 1; ++kind)
    for (const float y : {0.0f, -599.0f, -1198.0f}) new TTitleSpace(engine, -209, y, kind);
  MakeMenuLights();
  auto makePlanet = [&] {
    // x and y are drawn in separate statements because C++ leaves the order of argument evaluation
    // open, and the random sequence has to come out the same each time.
    const std::int32_t x = Random(700);
    const std::int32_t y = Random(500);
    new TMenuPlanet(engine, x, -y);
  };
  if (planetFirst) makePlanet();
  OrlixFont2->SetFont("DS Crystal", 18, 0);
  RunningString = new TRunningString(engine);
  if (!planetFirst) makePlanet();
}

// ---- New game and the stage intro ---------------------------------------------------------

void TForm1::NewGame() {
  // Comes before the intro is entered, where EnterStageIntro already draws random numbers to place
  // its planets.
  ScoreProof->NewGame();
  // The step passed to GoTo runs after the old screen is left and before the intro is entered, so
  // the menu's sprites are gone and the new game's values set when EnterStageIntro builds the
  // ship.
  GoTo(ssStageIntro, [this] {
    KeyReleased.fill(false);
    PlaySound("check");
    if (MusicOn) {
      StopMusic("menumusic");
      StartMusic("gamemusic");
    }
    for (std::int32_t i = 0; i < OrlixSprite1->Count(); ++i) {
      orlix::TSprite* s = OrlixSprite1->Items(i);
      if (s->Name == "titlespace" || s->Name == "planet") s->Dead();
    }
    for (TLight* light : Lights)
      if (light) light->Dead();
    if (RunningString) RunningString->Dead();
    // Drops the sprites marked above before their pictures are replaced by LoadingScreen.
    OrlixSprite1->Dead();
    CarriedHealth = 100;
    Lives = 3;
    Score = 0;
    PatternLimit1 = 600;
    PatternLimit2 = 960;
    LoadingScreen("Data\\data1.rlx");
  });
}

void TForm1::StartAtStage(std::int32_t stage) {
  GoTo(ssMainMenu);
  // Has to precede NewGame, which tells ScoreProof that a game begins.
  ScoreProof->SkipNextGame();  // a game that skips stages proves nothing
  // NewGame puts the pattern limits back to 600 and 960, so the stepping has to follow it. For
  // stage 4 the loop runs s = 1 and 2, leaving limit1 at 525, and SetupStage takes the step for s
  // = 3 to 450.
  NewGame();
  // The stage's own step comes when its play starts (SetupStage).
  for (std::int32_t s = 1; s < stage - 1; ++s) LowerPatternLimits(s, PatternLimit1, PatternLimit2);
  // A stage of 1 or less skips the loop above and starts at stage 1.
  Stage = std::max(stage, 1);
}

void TForm1::StartRecordedGame(std::uint32_t randomState, std::int32_t stateTick) {
  GoTo(ssMainMenu);
  // Set after the menu is entered and before NewGame, so that nothing the menu does to the random
  // state or the tick can shift the replay.
  RandSeed = randomState;
  StateTick = stateTick;
  NewGame();
}

void TForm1::EnterStageIntro() {
  orlix::TOrlixSprite* engine = OrlixSprite1.get();
  for (const auto& [x, y] : {std::pair{-209.0, 0.0}, {-209.0, -599.0}, {-209.0, -1198.0}}) new TMore(engine, x, y, 0);
  for (const auto& [x, y] : {std::pair{-309.0, 0.0}, {-239.0, -599.0}, {-239.0, -1198.0}}) new TMore(engine, x, y, 2);
  SetFontLook(*OrlixFont1, "DS Crystal", 35, 255, 255, 255);
  Blood = new TBlood(engine);
  // The health bar exists from here on but stays hidden until EnterPlay shows it.
  Blood->Visible = false;
  Blood->Back->Visible = false;
  // Y 600 is just below the 600-pixel screen; StageIntroFrame flies the ship up from there while
  // it fades in.
  Player = new TPlayer(engine, 350, 600);
  Player->SetAlpha(0);
  if (Player->Gun) Player->Gun->SetAlpha(0);
  if (Player->Trail) Player->Trail->SetAlpha(0);
  // The bar is 1.03 pixels wide per health point, so 100 health gives 103. The ship has to exist
  // first, since its health is read here.
  if (Blood->Image) Blood->Image->TileWidth = orlix::NearestRound(Player->Health * 1.03);
  Hyper = new THyper(engine, Player->CenterX, 400);
  for (int i = 0; i < 2; ++i) {
    const std::int32_t x = Random(900);
    const std::int32_t y = Random(600);
    new TPlanet(engine, x - 100, -y - 600);
  }
  // Counts as if 300 frames had passed since the last shot.
  ShotTick = 300;
  AlternateBarrel = true;
  IntroTick = 0;
  KeyReleased.fill(false);
  // A close request held back until now opens the quit dialog. This comes last so that the dialog
  // lies over a fully built intro, and the flag is cleared first so that it opens once.
  if (CloseDeferred) {
    CloseDeferred = false;
    Overlay(ssQuitDialog);
  }
}

void TForm1::StageIntroFrame() {
  if (IntroTick > 0 && IntroTick < 127) Hyper->SetAlpha(Hyper->Alpha + 1);
  // Ticks 151 to 404 make 254 steps: the ship ends at alpha 254 and climbs from Y 600 to 346. The
  // trail gains alpha on even ticks alone, 127 steps, so it stays half as opaque.
  if (IntroTick > 150 && IntroTick < 405) {
    Player->SetAlpha(Player->Alpha + 1);
    if (Player->Gun) Player->Gun->SetAlpha(Player->Gun->Alpha + 1);
    if (Player->Trail && IntroTick % 2 == 0) Player->Trail->SetAlpha(Player->Trail->Alpha + 1);
    Player->SetY(Player->Y - 1);
  }
  OrlixScreen1->Clear(0, 0, 0, 0);
  OrlixScreen1->BeginScene();
  // Drops sprites marked dead in the last frame before anything is drawn.
  OrlixSprite1->Dead();
  OrlixSprite1->Draw();
  OrlixSprite1->Move(1.0f);
  if (IntroTick == 540) PlaySound("begin");
  // The intro frames that show "Stage N": the first after the "begin" sound, up to the last.
  constexpr std::int32_t kBannerFirst = 541, kBannerEnd = 740;
  if (IntroTick >= kBannerFirst && IntroTick < kBannerEnd) {
    // Ticks 544 to 669 are 126 steps down, the same number as the 126 steps up at ticks 1 to 126,
    // so the warp returns to the alpha it began with.
    if (IntroTick > 543 && IntroTick < 670) Hyper->SetAlpha(Hyper->Alpha - 1);
    DrawStageBanner(*OrlixScreen1, "Stage " + std::to_string(Stage), IntroTick - kBannerFirst, kBannerEnd - kBannerFirst);
  }
  OrlixScreen1->EndScene();
  ++IntroTick;
  // Tested after the increment, so the intro lasts 750 frames. GoTo is the last act, because it
  // replaces the screen this frame belongs to.
  if (IntroTick == 750) {
    Hyper->Dead();
    GoTo(ssPlay);
  }
}

// ---- Play ----------------------------------------------------------------------------------

void TForm1::EnterPlay() {
  KeyReleased.fill(false);
  SetFontLook(*OrlixFont1, "DS Crystal", 16, 200, 200, 200);
  Player->StageDistance = 0;
  IndicatorCount = 0;
  ShotTick = 300;
  AlternateBarrel = true;
  LastWall = new TLastWall(OrlixSprite1.get(), 850);
  Blood->Visible = true;
  Blood->Back->Visible = true;
  // The ship made by EnterStageIntro is carried on into play; the wall and the formation
  // controller are new for each stage.
  Series = new TEnemySeries(OrlixSprite1.get());
  SetupStage();
  LaunchMeteors();
}

// Stage 1 has fixed values; later stages derive theirs from s = Stage - 1. Most values live on the
// ship, which each intro makes anew, so a value not set here keeps what the new ship holds.
void TForm1::SetupStage() {
  TPlayer& p = *Player;
  // The whole island record: a stale gun reference would be fired or freed later.
  IslandGroup = TIslandGroup{};
  if (Stage == 1) {
    p.StageDistance = 0;
    p.MaxBirds = 0;
    p.MeteorCount = 2;
    p.IslandsAllowed = 1;
    p.IslandGunMode = 4;
    p.StationInterval = 30;
    p.StationCount = 1;
    p.NextStationAt = 30;
    StationFireInterval = 100;
    MegaStationFireInterval = 100;
    p.IslandGunCount = 1;
    IslandFireInterval = 150;
    // Agrees with the formula used for later stages: one station at interval 30, plus 20, is 50.
    p.StageLength = 50.0;
    p.StationsSpawned = 0;
    p.MegaStationDue = false;
    p.MegaStationAt = 0;
    p.VariantCount = 2;
    p.ShipKindCount = 1;
    p.FormationCount = 8;
    return;
  }
  const std::int32_t s = Stage - 1;
  p.StationOnField = false;
  p.StageDistance = 0;
  p.StationsSpawned = 0;
  LowerPatternLimits(s, PatternLimit1, PatternLimit2);
  p.MaxBirds = 0;
  // Adds to the count the ship already holds, up to 20; stage 3 (s = 2) adds 6.
  p.MeteorCount = std::min(p.MeteorCount + 2 * (s + 1), 20);
  p.IslandsAllowed = s < 3 ? 1 : 2;
  if (s > 4) Random(4);  // drawn and not used; later draws depend on it
  if (s == 3) p.IslandGunCount = 1;
  else if (s == 4) p.IslandGunCount = 2;
  else if (s == 5) p.IslandGunCount = 3;
  else if (s > 5) p.IslandGunCount = Random(3) + 1;
  // Stages 4, 5 and 6 use modes 2, 3 and 4; from stage 7 the mode is drawn at random from 1 to 4.
  if (s == 3) p.IslandGunMode = 2;
  else if (s == 4) p.IslandGunMode = 3;
  else if (s == 5) p.IslandGunMode = 4;
  else if (s > 5) p.IslandGunMode = Random(4) + 1;
  p.StationInterval = 30;
  p.NextStationAt = 30;
  // Cycles with the stage: 2 stations on stage 2, 3 on stage 3, 1 on stage 4, then 2 again.
  p.StationCount = s % 3 + 1;
  StationFireInterval = s <= 3 ? 100 : s <= 6 ? 80 : s <= 9 ? 70 : 50;
  MegaStationFireInterval = s <= 2 ? 100 : s <= 7 ? 80 : s <= 10 ? 70 : 50;
  // These lines have the last word on the gun count: 1 on stages 4 and 5, 2 on stage 6 and 3 from
  // stage 7. The draw above still advances the random sequence.
  if (s > 3) p.IslandGunCount = 1;
  if (s > 4) p.IslandGunCount = 2;
  if (s > 5) p.IslandGunCount = 3;
  IslandFireInterval = 150;
  // s + 1 is the stage number, so this holds on stages 3, 6, 9 and so on.
  const bool megaStage = (s + 1) % 3 == 0;
  const std::int32_t k = (s > 1 && megaStage) ? 1 : 0;
  // A mega-station adds one more interval. Stage 3 has 3 stations, so its length is (3 + 1) * 30 +
  // 20 = 140 with the mega-station at 120; stage 2 has 2 and a length of 80.
  p.StageLength = double((p.StationCount + k) * p.StationInterval + 20);
  p.MegaStationDue = s > 1 && megaStage;
  if (megaStage) p.MegaStationAt = double((p.StationCount + 1) * p.StationInterval);
  p.VariantCount = s == 1 ? 2 : s <= 3 ? 3 : s <= 5 ? 4 : 5;
  if (s == 1) p.ShipKindCount = 2;
  else if (s >= 3 && s <= 5) p.ShipKindCount = 3;
  else if (s >= 6) p.ShipKindCount = 4;
  p.FormationCount = s <= 2 ? 11 : s <= 4 ? 15 : 20;
}

void TForm1::PlayFrame() {
  // Both early returns come before anything is moved or drawn, so the field stands still from the
  // moment the dialog or the pause opens.
  if (EscapeReleased()) {
    Overlay(ssQuitDialog);
    return;
  }
  if (TakeRelease(platform::VK_P)) {
    TogglePause();
    return;
  }
  TPlayer& p = *Player;
  if (RightReleased() && p.X + p.Width < 800) p.SideScroll = 0;
  if (LeftReleased() && p.X > 0) p.SideScroll = 0;
  const std::int32_t tileWidth = p.Image ? p.Image->TileWidth : p.Width;
  if (RightHeld() && p.X + p.Width < 800 && p.X < 800 - tileWidth) p.SteerRight();
  if (LeftHeld() && p.X > 0) p.SteerLeft();
  if (UpHeld() && p.Y > 0) p.SetY(p.Y - 1);
  // Y stops where the ship's lower edge reaches 570, near the health line at the bottom of the
  // screen.
  if (DownHeld() && p.Y + p.Height < 570) p.SetY(p.Y + 1);
  if (FireHeld()) p.Fire();
  SpawnComet();
  SpawnFish();
  ++ShotTick;
  OrlixScreen1->Clear(0, 0, 0, 0);
  OrlixSprite1->Dead();
  OrlixScreen1->BeginScene();
  // Drawing and collision both come before Move, so hits are tested at the positions the player
  // sees in this frame.
  OrlixSprite1->Draw();
  OrlixSprite1->Collision();
  // The last life may be lost inside the collision pass: the game-over screen takes over.
  if (ScreenState != ssPlay) {
    // The frame is still finished, because the scene opened above has to be closed; the island
    // volley and the HUD are skipped.
    OrlixSprite1->Move(1.0f);
    OrlixScreen1->EndScene();
    return;
  }
  OrlixSprite1->Move(1.0f);
  if (IslandGroup.Active) {
    ++IslandGroup.FireTick;
    // The zero test guards the remainder against division by zero. At an interval of 150 the guns
    // fire on every 150th frame that the island is active.
    if (IslandFireInterval != 0 && IslandGroup.FireTick % IslandFireInterval == 0) {
      IslandVolley(IslandGroup);
      IslandGroup.FireTick = 0;
    }
  }
  DrawIndicatorFigures();
  DrawHud();
  OrlixScreen1->EndScene();
}

namespace {

// Left edge of the health bar's frame and the gap kept between the label and it.
constexpr std::int32_t kHealthBarLeft = 681;
constexpr std::int32_t kHealthLabelGap = 6;

}  // namespace

void TForm1::DrawHud() {
  orlix::TOrlixFont& font = *OrlixFont1;
  const std::string stage = "Stage: " + std::to_string(Stage);
  const std::string score = "Score: " + std::to_string(Score);
  const std::string lives = "Lives: " + std::to_string(Lives);
  // Fonts differ in width: the top labels stay centred on their spots but inside the screen,
  // and the health label ends before the bar instead of running under it.
  const std::int32_t stageWidth = font.TextWidth(stage);
  // A label 80 wide is centred at 705; one 120 wide would start at 685 and pass the margin, so it
  // is moved to 675.
  const std::int32_t stageX = std::min(745 - stageWidth / 2, 795 - stageWidth);
  OutlinedText(font, stageX, 5, stage);
  OutlinedText(font, 400 - font.TextWidth(score) / 2, 5, score);
  OutlinedText(font, 20, 5, lives);
  const std::string health = "Health:";
  // The label starts at 610 unless it is wider than 65; at 80 wide it starts at 681 - 6 - 80 =
  // 595.
  OutlinedText(font, std::min(610, kHealthBarLeft - kHealthLabelGap - font.TextWidth(health)), 568, health);
}

void TForm1::ClearPlayField() {
  KillAllSprites();
  IslandGroup = TIslandGroup{};  // no gun reference may outlive its island
}

// ---- Stage complete ------------------------------------------------------------------------

void TForm1::EnterStageComplete() {
  KeyReleased.fill(false);
  KeyHeld.fill(false);
  SetIndicatorsVisible(*this, false);
  PlayerBlinking = false;
  TPlayer& p = *Player;
  // A blinking ship may be in its hidden phase when the stage ends, so it is shown again
  // explicitly.
  p.Visible = true;
  p.ScrollSpeed = 1.0;
  if (p.Shield) p.Shield->Visible = false;
  Blood->Visible = false;
  Blood->Back->Visible = false;
  // Saved now because the next intro makes a new ship, and this one is freed on the way there.
  CarriedHealth = p.Health;
  ShieldActive = false;
  Hyper = new THyper(OrlixSprite1.get(), p.CenterX, 0);
  if (p.Trail) TakeImage(*p.Trail, "shleifnitro");
  PlaySound("stagecompl");
  MenuScreen = new TMenuScreen(OrlixSprite1.get(), 120, -400, 2000, "scr_levcompl", "levelcompl", 255, true);
  StateTick = 0;
  p.SideScroll = 0;
}

// The banner panels of game_over and stage_complete slide down by 25 to rest at Y 180.
static void SlidePanel(TMenuScreen& panel) {
  // From -400 the panel takes 23 steps to reach 175; the 24th overshoots to 200 and is set back to
  // 180.
  if (panel.Y < 180) panel.SetY(panel.Y + 25);
  if (panel.Y > 180) panel.SetY(180);
}

void TForm1::StageCompleteFrame() {
  TPlayer& p = *Player;
  p.SetY(p.Y - 1);
  if (StateTick >= -1 && StateTick < 300) {
    SlidePanel(*MenuScreen);
    if (Hyper->Alpha < 128) Hyper->SetAlpha(Hyper->Alpha + 1);
    ++StateTick;
  }
  // The fade runs while the ship crosses Y 119 down to 2, about 118 frames and 236 alpha at most.
  // The test on Alpha stops the ship's own value before it would pass below zero.
  if (p.Y > 1 && p.Y < 120 && p.Alpha > 2) {
    p.SetAlpha(p.Alpha - 2);
    if (p.Gun) p.Gun->SetAlpha(p.Gun->Alpha - 2);
    if (p.Trail) p.Trail->SetAlpha(p.Trail->Alpha - 1);
  }
  OrlixSprite1->Dead();
  OrlixSprite1->Move(1.0f);
  OrlixScreen1->Clear(0, 0, 0, 0);
  OrlixScreen1->BeginScene();
  OrlixSprite1->Draw();
  OrlixScreen1->EndScene();
  // The panel goes at tick 300; the ship flies on into the next stage's intro.
  if (StateTick == 300) {
    LeaveStageComplete();
    // Moves the tick to 301 so that this block runs once. It has to follow the call, since
    // LeaveStageComplete does nothing once the tick is past 300.
    ++StateTick;
  }
  // The ship sets the pace here: the next stage waits until it is well above the screen, however
  // long after the panel that is.
  if (StateTick > 300 && p.Y < -150) {
    Hyper->Dead();
    ++Stage;
    // The old field is freed between leaving this screen and entering the intro, so the new ship
    // and warp are not swept away with it.
    GoTo(ssStageIntro, [this] { ClearPlayField(); });
  }
}

void TForm1::LeaveStageComplete() {
  // Runs both from the frame at tick 300 and on leaving the screen; this test keeps the second
  // call off a panel that is already dead.
  if (StateTick > 300) return;  // the panel has gone already
  MenuScreen->Dead();
  OrlixSprite1->Dead();
}

// ---- Game over -----------------------------------------------------------------------------

void TForm1::EnterGameOver() {
  ScoreProof->SendUnsentScore();
  KeyReleased.fill(false);
  if (MusicOn) {
    StopMusic("gamemusic");
    StartMusic("losemusic");
  }
  HiScoreName = UnpadName(HiScoreName);
  // A first game over offers the name the player gave in Options.
  if (HiScoreName.empty()) HiScoreName = UnpadName(PlayerName);
  CaretTick = 0;
  EnterGameOverWidgets();
  Cursor = new TCursor(OrlixSprite1.get());
  Cursor->Visible = false;
  SetFontLook(*OrlixFont1, "DS Crystal", 27, 30, 30, 30);
  MakeMenuLights();
  SetLightLayout(true);
  SetIndicatorsVisible(*this, false);
  TPlayer& p = *Player;
  // The ship and its parts are hidden, not freed, since this can run inside the collision pass of
  // PlayFrame. ClearPlayField frees them on the way to the menus.
  p.Visible = false;
  if (p.Shield) p.Shield->Visible = false;
  if (p.Gun) p.Gun->Visible = false;
  if (p.Trail) p.Trail->Visible = false;
  p.Collide = false;
  Blood->Visible = false;
  Blood->Back->Visible = false;
  MenuScreen = new TMenuScreen(OrlixSprite1.get(), 120, -400, 2000, "scr_gameover", "yourscoreis", 255, true);
  StateTick = 0;
  Edit->Visible = false;
  GameOverBanner = true;
}

// Runs in phases: the banner slides in for 300 ticks, then the name is typed, then the send
// question is put or skipped.
void TForm1::GameOverFrame() {
  if (GameOverBanner && StateTick >= -1 && StateTick < 300) {
    for (TLight* light : Lights)
      if (light) light->Visible = false;
    SlidePanel(*MenuScreen);
    ++StateTick;
  }
  // Clearing GameOverBanner makes this switch happen once, although the tick may stay at 300.
  if (StateTick == 300 && GameOverBanner) {
    MenuScreen->SetY(140);
    MenuScreen->SetImage(FindImage("scr_youlose"));
    GameOverBanner = false;
    Edit->Visible = true;
    OrlixGUI1->FocusID = Edit->ID;
    NameEntryActive = true;
  }
  bool keepScore = false;
  if (NameEntryActive && !GameOverBanner) {
    CaretBlink();
    if (StateTick == 0) StateTick = 1;
    NameEntryKeys();
    if (TakeRelease(platform::VK_RETURN)) {
      // Enter on an empty name is used up without effect, and typing goes on.
      if (!Edit->Text.empty()) {
        NameEntryActive = false;
        HiScoreName = Edit->Text;
        Edit->Unfocus();
        // Without a score server there is nothing to ask: the answer can only be No.
        keepScore = !Options.AlwaysAskToSend && LoadOnlineSettings(Options.ConfigFolder).Server.empty();
        ScoreProof->QuestionAsked(!keepScore);
        if (!keepScore) AskToSendScore();
      }
    }
  }
  // After a click the screen and its widgets may be gone, so nothing below may touch them.
  if (AnswerYesNoKeys(Buttons[0], Buttons[1])) return;
  OrlixScreen1->Clear(0, 0, 0, 0);
  OrlixScreen1->BeginScene();
  // The sprite engine's Move is not called on this screen, so the field stands still and the
  // pointer needs its own call.
  Cursor->DoMove(1.0f);
  OrlixSprite1->Draw();
  if (!GameOverBanner) DrawLights(true);
  OrlixGUI1->Draw();
  Cursor->DoDraw();
  if (NameEntryActive && !GameOverBanner) {
    const std::string score = std::to_string(Score);
    OrlixFont1->TextOut(400 - OrlixFont1->TextWidth(score) / 2, 225, score);  // the panel's middle
  }
  OrlixScreen1->EndScene();
  // Put off until the scene is closed: the answer leads to the menus and frees the pointer and
  // widgets used above.
  if (keepScore) AnswerKeepScore();
}

void TForm1::AskToSendScore() {
  Buttons[0]->Visible = Buttons[1]->Visible = true;
  Edit->Visible = false;
  Cursor->Visible = true;
  MenuScreen->SetImage(FindImage("scr_send"));
  MenuScreen->SetName("yourscoreis");
}

void TForm1::LeaveGameOver() {
  MenuScreen->Dead();
  for (TLight*& light : Lights)
    if (light) light->Dead();
  // Cleared so that the null tests in later loops skip the freed lights.
  Lights.fill(nullptr);
  Cursor->Dead();
  OrlixSprite1->Dead();
  FreeGuiList();
}

// ---- Back to the menus ---------------------------------------------------------------------

void TForm1::ReturnToMenus(std::uint8_t state) {
  // Otherwise a close request still pending would open the quit dialog in the next game's intro.
  CloseDeferred = false;
  ScoreProof->GameLeft();
  if (MusicOn) {
    // The game may be left from play or from the game-over screen, so both songs are stopped.
    StopMusic("gamemusic");
    StopMusic("losemusic");
    StartMusic("menumusic");
  }
  GoTo(state, [this] {
    // The order matters: the field goes before its pictures do, and the backdrop needs the menus'
    // pictures that LoadingScreen brings.
    ClearPlayField();
    LoadingScreen("Data\\data.rlx");
    BuildMenuBackdrop(true);
  });
}

void TForm1::AnswerSendScore() { AnswerGameOver(true); }
void TForm1::AnswerKeepScore() { AnswerGameOver(false); }

void TForm1::AnswerGameOver(bool send) {
  ScoreProof->Answer(send);
  // A negative result means the score did not make the table; then nothing is saved and the main
  // menu follows instead of the high scores.
  const bool entered = InsertHiScore(HiScores, UnpadName(HiScoreName), Score) >= 0;
  if (entered) SaveConfig(false);
  ReturnToMenus(entered ? ssHiScores : ssMainMenu);
  if (send) PlaySound("check");
  // Sent after the move to the menus; Score still holds the finished game's points, as NewGame is
  // what zeroes it.
  if (send) SubmitScore();
}

}  // namespace quenrax
