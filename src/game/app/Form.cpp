// The main form: its components, start-up and shutdown, key and mouse events, the two frame
// handlers and the state dispatch (the states themselves are in ScreenStates.cpp).
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "engine/AudioDevice.h"
#include "engine/DeviceFactory.h"
#include "engine/OrlixApplication.h"
#include "engine/OrlixBitmapFont.h"
#include "engine/OrlixFont.h"
#include "engine/OrlixGUI.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixInput.h"
#include "engine/OrlixMusic.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixSound3D.h"
#include "engine/OrlixSprite.h"
#include "engine/OrlixTimer.h"
#include "game/app/AttractMode.h"
#include "game/app/Config.h"
#include "game/app/GameKeys.h"
#include "game/app/GameSounds.h"
#include "game/app/Random.h"
#include "game/app/ScoreProof.h"
#include "game/app/ScreenStates.h"
#include "game/app/StateProbe.h"
#include "game/app/Unit_space.h"
#include "game/effects/Scenery.h"
#include "game/player/Pointer.h"
#include "online/HttpClient.h"
#include "online/ScoreSubmission.h"
#include "online/ShareScreen.h"
#include "platform/VirtualKeys.h"

namespace quenrax {

namespace {

// All three frame timers carry the same settings: TargetFPS 0, MinFPS 10, MaxFPS 120.
std::unique_ptr<orlix::TOrlixTimer> MakeTimer(platform::IClock& clock) {
  return std::make_unique<orlix::TOrlixTimer>(orlix::Application(), clock);
}

}  // namespace

// Builds and wires every component, then installs the callbacks; no game data is read here, which
// is left to FormCreate. The raw pointers handed between components are borrowed: the form's
// unique_ptr members own the objects, so the destructor has to take them apart in a fixed order.
TForm1::TForm1(const TStartOptions& options, platform::IWindow& window, platform::IClock& clock)
    : Options(options), Window(window), Clock(clock) {
  Form1 = this;
  OrlixScreen1 = std::make_unique<orlix::TOrlixScreen>();
  OrlixScreen1->CenterX = 400;
  OrlixScreen1->CenterY = 300;
  OrlixScreen1->ShowMouseCursor = false;
  OrlixScreen1->Window = &window;
  OrlixFont1 = std::make_unique<orlix::TOrlixFont>();
  OrlixTimer1 = MakeTimer(clock);
  OrlixSprite1 = std::make_unique<orlix::TOrlixSprite>();
  OrlixGUI1 = std::make_unique<orlix::TOrlixGUI>();
  OrlixMusic1 = std::make_unique<orlix::TOrlixMusic>();
  FillGameSongList(*OrlixMusic1);
  IdHTTP1 = std::make_unique<THttpClient>();
  GameTimer = MakeTimer(clock);
  AnimTimer = MakeTimer(clock);
  Sound3D = std::make_unique<orlix::TOrlixSound3D>();
  Sound3D->GameFolder = options.GameFolder.string();
  Sound3D->SetClock(&clock);
  // With AudioOff the null device goes in before the lists are filled and the audio paths created,
  // so the rest of the code calls Sound3D the same way with or without sound.
  if (options.AudioOff) Sound3D->SetDevice(orlix::CreateNullAudioDevice());
  FillGameSoundLists(*Sound3D);
  OrlixImageList1 = std::make_unique<orlix::TOrlixImageList>();
  OrlixImageList1->OrlixScreen = OrlixScreen1.get();
  OrlixImageList1->GameFolder = options.GameFolder.string();
  OrlixFont2 = std::make_unique<orlix::TOrlixFont>();
  OrlixInput1 = std::make_unique<orlix::TOrlixInput>();
  // The share screen's pictures have a list of their own; ShareScreen->Load fills it in FormCreate
  // and PublisherFrame draws from it.
  ShareList = std::make_unique<orlix::TOrlixImageList>();
  ShareList->OrlixScreen = OrlixScreen1.get();
  ShareList->GameFolder = options.GameFolder.string();
  OrlixBitmapFont1 = std::make_unique<orlix::TOrlixBitmapFont>();
  OrlixFont3 = std::make_unique<orlix::TOrlixFont>();
  OrlixFont1->OrlixScreen = OrlixFont2->OrlixScreen = OrlixFont3->OrlixScreen = OrlixScreen1.get();
  OrlixBitmapFont1->OrlixScreen = OrlixScreen1.get();
  OrlixGUI1->OrlixScreen = OrlixScreen1.get();
  OrlixGUI1->OrlixBitmapFont = OrlixBitmapFont1.get();
  // Device clients in the form's component order.
  OrlixScreen1->Components = {OrlixFont1.get(),  OrlixGUI1.get(),  OrlixImageList1.get(), OrlixFont2.get(),
                              OrlixInput1.get(), ShareList.get(), OrlixBitmapFont1.get(), OrlixFont3.get()};
  // Headless outranks the Renderer option. Screenshots need real pixels, so they get the software
  // renderer; a headless run without them gets the null one. A Renderer text other than "software"
  // or "gl" leaves the choice at Auto.
  orlix::TRendererChoice choice = orlix::TRendererChoice::Auto;
  if (options.Headless) choice = options.Screenshots ? orlix::TRendererChoice::Software : orlix::TRendererChoice::Null;
  else if (options.Renderer == "software") choice = orlix::TRendererChoice::Software;
  else if (options.Renderer == "gl") choice = orlix::TRendererChoice::GL;
  OrlixScreen1->DeviceFactory = orlix::MakeDeviceFactory(&window, choice);

  ScoreProof = std::make_unique<TScoreProof>(*this);
  // One frame of the timer that drives the menus. InFrame is true just while the state's handler
  // runs. The screenshot gets the frame's number before the increment and AfterFrame runs after
  // it: in the very first frame TakeScreenshots sees 0, while FrameCounter already reads 1 in
  // AfterFrame.
  OrlixTimer1->OnTimer = [this](orlix::TOrlixTimer& timer) {
    OrlixScreen1->SetDrawingSkipped(timer.DrawSkipped());
    ScoreProof->BeforeFrame();
    InFrame = true;
    OrlixTimer1Timer();
    InFrame = false;
    TakeScreenshots(*this, Screenshots, FrameCounter++);
    ScoreProof->AfterFrame();
  };
  // The same bracket around the play frames. Both timers raise the one FrameCounter, so frame
  // numbers run on without a gap when a game starts or ends; a change to one handler's order
  // belongs in the other too.
  GameTimer->OnTimer = [this](orlix::TOrlixTimer& timer) {
    OrlixScreen1->SetDrawingSkipped(timer.DrawSkipped());
    ScoreProof->BeforeFrame();
    InFrame = true;
    GameTimerTimer();
    InFrame = false;
    TakeScreenshots(*this, Screenshots, FrameCounter++);
    ScoreProof->AfterFrame();
  };
  // Outside the bracket: an animation tick is not counted as a frame, takes no screenshot and does
  // not reach ScoreProof.
  AnimTimer->OnTimer = [this](orlix::TOrlixTimer&) { AnimTimerTimer(); };

  orlix::TApplication& app = orlix::Application();
  app.OnEvent = [this](const platform::TEvent& e) { HandleEvent(e); };
  Attract = std::make_unique<TAttractMode>(*this, options.Autoplay);
  // The stored pointer position is updated last, so ScoreProof and Attract still read the previous
  // one while they handle a mouse event.
  app.OnPreview = [this](const platform::TEvent& e) {
    ScoreProof->Event(e);
    Attract->Preview(e);
    using Kind = platform::TEvent::Kind;
    if (e.Type == Kind::MouseMove || e.Type == Kind::MouseDown || e.Type == Kind::MouseUp ||
        e.Type == Kind::MouseDoubleClick)
      SetPointerPosition(e.X, e.Y);
  };
}

TForm1::~TForm1() {
  // Sprites go before the image lists they draw from; widget lists before the GUI.
  OrlixSprite1.reset();
  // FreeGuiList merely puts the current list on the retired pile; the call after it does the
  // deleting. Both are needed, in this order, while OrlixGUI1 still exists.
  FreeGuiList();
  FreeRetiredGuiLists();
  // The screen lets go of its device while the components it tells about that still exist.
  OrlixScreen1->Release();
  OrlixScreen1->Components.clear();
  // Both callbacks capture this form and the preview also uses Attract, so they are cleared before
  // Attract goes.
  orlix::Application().OnEvent = nullptr;
  orlix::Application().OnPreview = nullptr;
  Attract.reset();
  // The global is cleared only if it still points here, so a form created later keeps its own
  // pointer.
  if (Form1 == this) Form1 = nullptr;
}

// Returns null for an unknown name, so callers must test the result. A missing image is reported
// once per name, not once per lookup, as the static set remembers the names already printed.
orlix::TImageListItem* TForm1::FindImage(const std::string& name) {
  orlix::TImageListItem* item = OrlixImageList1->Find(name);
  if (!item) {
    static std::set<std::string> reported;
    if (reported.insert(name).second) std::fprintf(stderr, "quenrax: missing image \"%s\"\n", name.c_str());
  }
  return item;
}

namespace {

// The audio layer reports failures as exceptions; the game goes on without that sound.
template <class TAction>
void Audio(const std::string& name, TAction action) {
  // Only exceptions derived from std::exception are held back; others pass through to the caller.
  try {
    action();
  } catch (const std::exception& e) {
    // The set is static in a template, and each lambda passed in has its own type, so there is one
    // set per call site. A module that fails both in StartMusic and in StopMusic is therefore
    // reported twice, but not again at each later attempt.
    static std::set<std::string> reported;
    if (reported.insert(name).second) std::fprintf(stderr, "quenrax: %s: %s\n", name.c_str(), e.what());
  }
}

}  // namespace

// Does nothing when sound is off or the name is not in the list, so callers need not test SoundOn.
void TForm1::PlaySound(const std::string& name) {
  if (!SoundOn) return;
  if (orlix::TSoundListItem* sound = Sound3D->SoundList.Find(name)) Audio(name, [sound] { sound->Play(); });
}

// Unlike PlaySound this does not look at MusicOn: the callers decide, either by testing it first
// or by stopping the module again straight after.
void TForm1::StartMusic(const std::string& name) {
  if (orlix::TModListItem* module = Sound3D->ModList.Find(name)) Audio(name, [module] { module->Play(); });
}

void TForm1::StopMusic(const std::string& name) {
  if (orlix::TModListItem* module = Sound3D->ModList.Find(name)) Audio(name, [module] { module->Stop(); });
}

// ---- Start-up ----------------------------------------------------------------------------

void TForm1::FormCreate() {
  CursorOffset = true;
  // Provisional values: the switches, the name and the table are all overwritten from the
  // configuration further down.
  FullScreen = AppliedFullScreen = MusicOn = SoundOn = true;
  PlayerName.clear();
  ResetHiScores(HiScores);
  for (int i = 1; i < 256; ++i) KeyReleased[i] = false;
  const std::filesystem::path dataFile = platform::ResolveGamePath(Options.GameFolder, kDataFile);
  if (!std::filesystem::exists(dataFile)) {
    // Without its data the game would only show a black window: say what to do and stop.
    platform::MessageBox("The game data is missing: no Data/data.rlx in\n" +
                             std::filesystem::absolute(Options.GameFolder).string() +
                             "\n\nGenerate it with scripts/play, or build the \"content\" target\n"
                             "(cmake --build build --target content) and start the game from there.",
                         "Quenrax", platform::TMsgButtons::Ok, platform::TMsgIcon::Error);
    // The exception leaves FormCreate before the image list is read or the screen initialised, so
    // nothing later has to cope with absent data.
    throw std::runtime_error("no game data in " + std::filesystem::absolute(Options.GameFolder).string());
  }
  OrlixImageList1->ImageList.LoadFromFile(dataFile.string());
  OrlixGUI1->Hook();
  OrlixImageList1->Init();
  BirdCount = 0;
  Score = 0;
  Stage = 3;
  OrlixFont1->SetFont("verdana", 10, 0);

  TConfigData defaults;
  const TConfigData config = ConfigFile.Load(Options.ConfigFolder / ConfigFileName, defaults);
  FullScreen = AppliedFullScreen = config.FullScreen;
  MusicOn = config.MusicOn;
  SoundOn = config.SoundOn;
  PlayerName = config.PlayerName;
  HiScoreName = config.HiScoreName;
  HiScores = config.HiScores;
  // ForceWindowed holds for this run and must not alter the player's setting. If the file says
  // full screen, FullScreen becomes false here, but StoredFullScreen stays true and ConfigData
  // writes that value back until ApplyFullScreen records a new choice.
  StoredFullScreen = config.FullScreen;
  KeepStoredFullScreen = Options.ForceWindowed;
  if (Options.ForceWindowed) FullScreen = AppliedFullScreen = false;

  OrlixScreen1->Width = 800;
  OrlixScreen1->Height = 600;
  OrlixScreen1->Initialize();
  // The screen is toggled directly, and only if its mode differs. ApplyFullScreen would not do:
  // the applied flag already equals FullScreen here, so it would return at once.
  if (OrlixScreen1->FullScreen != FullScreen) OrlixScreen1->ToggleFullScreen();
  OrlixScreen1->SetLinearFilter(true);
  OrlixFont1->SetFont("Friday13", 30, 0);
  StateTick = 0;
  IslandGroup.Active = false;
  Audio("audio paths", [this] { Sound3D->CreateAudioPaths(); });
  StartMusic("menumusic");
  if (!MusicOn) StopMusic("menumusic");
  ShareScreenOwner = std::make_unique<TShareScreen>();
  // ShareScreen is a borrowed pointer to the object ShareScreenOwner holds; the event and frame
  // code uses this one and tests it for null where the object may not exist yet.
  ShareScreen = ShareScreenOwner.get();
  ShareScreen->Load(Options.GameFolder, *ShareList, *OrlixFont3);
  AppliedFullScreen = FullScreen;
}

// The first state is entered here rather than in FormCreate, when the components, the settings and
// the share screen are all ready.
void TForm1::FormShow() {
  StartMusic("menumusic");
  if (!MusicOn) StopMusic("menumusic");
  GoTo(ssLogo);
}

// The settings as they should go to the file, which may differ from the running ones in the
// full-screen flag.
TConfigData TForm1::ConfigData() const {
  TConfigData data;
  data.FullScreen = KeepStoredFullScreen ? StoredFullScreen : FullScreen;
  data.MusicOn = MusicOn;
  data.SoundOn = SoundOn;
  data.PlayerName = PlayerName;
  data.HiScoreName = HiScoreName;
  data.HiScores = HiScores;
  return data;
}

// With padNameVariables the two name members themselves are padded, not just the saved copy, so
// code that shows or edits a name afterwards has to unpad it, as EnterOptions does.
void TForm1::SaveConfig(bool padNameVariables) {
  if (padNameVariables) {
    PlayerName = PadName(PlayerName);
    HiScoreName = PadName(HiScoreName);
  }
  ConfigFile.Save(Options.ConfigFolder / ConfigFileName, ConfigData());
}

// Brings the screen into line with FullScreen; a second call without a change does nothing. The
// keep flag must fall before SaveConfig, or ConfigData would write the old stored mode instead of
// the new one.
void TForm1::ApplyFullScreen() {
  if (AppliedFullScreen == FullScreen) return;
  OrlixScreen1->ToggleFullScreen();
  AppliedFullScreen = FullScreen;
  KeepStoredFullScreen = false;  // the player's own choice from now on
  SaveConfig(false);
}

// ---- Events ------------------------------------------------------------------------------

void TForm1::FormKeyDown(int key) {
  // Codes outside 0 to 255 are ignored, as they would index past the key array. A repeated
  // key-down just sets the flag again.
  if (key >= 0 && key < 256) KeyHeld[key] = true;
}

// A release is latched: it stays set, however many frames pass, until TakeRelease takes it or a
// screen clears the array on entry. The held flag falls at once.
void TForm1::FormKeyUp(int key) {
  if (key < 0 || key >= 256) return;
  KeyReleased[key] = true;
  KeyHeld[key] = false;
}

// Clicks matter here only on the way out; the menu buttons get theirs through the GUI. Click
// returning true means the screen is done with and the window should close.
void TForm1::FormMouseDown(platform::TMouseButton button, int, int) {
  if (ScreenState != ssPublisher || button != platform::TMouseButton::Left || !ShareScreen) return;
  if (ShareScreen->Click(Options.GameFolder)) OnCloseRequest();
}

// Closing is granted only in the publisher state, once its countdown has reached 0 or when there
// is no share screen to count. PublisherFrame does the counting, and EnterPublisher sets 0 when
// the screen is not valid.
bool TForm1::FormCloseQuery() {
  return ScreenIs(ssPublisher) && (!ShareScreen || ShareScreen->Countdown == 0);
}

void TForm1::FormClose() {
  const auto url = platform::ResolveGamePath(Options.GameFolder, "play.url");
  if (std::filesystem::exists(url)) platform::OpenShortcut(url);
}

void TForm1::FormDestroy() {
  ConfigFile.ReportAtExit();
  for (const char* name : {"losemusic", "gamemusic", "menumusic"}) {
    // Each module has its own lookup and its own guarded call, so one that is absent or fails does
    // not keep the loop from the next.
    if (orlix::TModListItem* module = Sound3D->ModList.Find(name)) {
      Audio(name, [module] {
        module->Play();
        module->Unload();
      });
    }
  }
}

// F11, or Enter while Alt is held.
bool TForm1::IsFullScreenKey(int key) const {
  return key == platform::VK_F11 || (key == platform::VK_RETURN && KeyHeld[platform::VK_MENU]);
}

// Events pass through filters before they count: a switched-off pad, then the attract mode, then
// the input component. Only what is left reaches the key and mouse handlers, so key arrays never
// see a swallowed key.
void TForm1::HandleEvent(const platform::TEvent& event) {
  using Kind = platform::TEvent::Kind;
  const bool pad = event.Type == Kind::PadButtonDown || event.Type == Kind::PadButtonUp || event.Type == Kind::PadAxis;
  if (pad && Options.GamepadOff) return;
  if (Attract->Swallow(event)) return;  // a key that ends a demo is not the game's
  // Takes the devices again when the window is activated, and keeps the pad's state.
  const bool padChanged = OrlixInput1->WindowMessage(event);
  switch (event.Type) {
    case Kind::KeyDown:
      if (IsFullScreenKey(event.Key)) {
        FullScreenKeyDown = event.Key;  // the key belongs to the window, not to the menus
        // Without this test, holding the key down would flip the mode at every repeat.
        if (event.Repeat) break;
        // The new value is the opposite of the mode on screen, not of FullScreen, which may hold
        // an unapplied choice on the options screen. SavedFullScreen follows as well, so
        // cancelling the options afterwards does not bring the old mode back.
        FullScreen = SavedFullScreen = !AppliedFullScreen;
        ApplyFullScreen();
        break;
      }
      FormKeyDown(event.Key);
      break;
    case Kind::KeyUp:
      // The matching key-up is dropped too, even if Alt was let go first. Otherwise FormKeyUp
      // would latch a release of a key whose press the game never saw.
      if (event.Key == FullScreenKeyDown) {
        FullScreenKeyDown = 0;
        break;
      }
      FormKeyUp(event.Key);
      break;
    case Kind::MouseDown: FormMouseDown(event.Button, event.X, event.Y); break;
    case Kind::PadButtonDown:
    case Kind::PadButtonUp:
    case Kind::PadAxis:
      // The pad's keys go where the keyboard's go: the menus first, then play.
      if (!padChanged) break;
      // One pad change can give several key events, each delivered as if typed; the context is
      // asked for anew each time, because it depends on the current state.
      for (const platform::TEvent& key : PadKeys.Update(OrlixInput1->Pad(), PadContext()))
        orlix::Application().Deliver(key);
      break;
    case Kind::Deactivated:
      // Play must not go on unseen; getting the focus back leaves the pause to the player.
      if (ScreenIs(ssPlay)) TogglePause();
      break;
    case Kind::CloseQuery: OnCloseRequest(); break;
    case Kind::Terminate:
      // A clean way out that keeps the settings; never refused. It may arrive twice.
      if (!Closed) SaveConfig(false);
      Closed = true;
      break;
    default: break;
  }
  if (Closed) orlix::Application().Terminate();
}

// ---- Frames ------------------------------------------------------------------------------

namespace {

// Runs the current state's frame when `timer` is the one that drives it.
void RunStateFrame(TForm1& form, TFrameTimer timer) {
  // The row is looked up once, so a frame that changes the state does not also run the new state's
  // frame in the same tick. A state without a row, or one that belongs to the other timer, simply
  // has no frame here.
  const TScreenState* row = FindScreenState(ScreenState);
  if (row && row->Timer == timer) (form.*row->Frame)();
}

}  // namespace

// The retired lists go first, when no button click is in progress. The sprites are moved before
// the state draws them; the game timer's handler leaves moving them to the state's frame.
void TForm1::OrlixTimer1Timer() {
  FreeRetiredGuiLists();
  OrlixGUI1->Refresh();
  if (MusicOn) OrlixMusic1->Update();
  OrlixSprite1->Move(orlix::kFirstMoveCount);
  RunStateFrame(*this, TFrameTimer::Menu);
}

// The play counterpart: it polls the input component before the state's frame, so the frame works
// with fresh input, and it does not update the streamed songs.
void TForm1::GameTimerTimer() {
  FreeRetiredGuiLists();
  OrlixGUI1->Refresh();
  OrlixInput1->Update();
  RunStateFrame(*this, TFrameTimer::Game);
}

void TForm1::SubmitScore() {
  const TOnlineSettings settings = LoadOnlineSettings(Options.ConfigFolder);
  if (settings.Server.empty()) return;  // a replay asks the question, and sends nothing
  // The quenrax:: prefix is needed: inside this member the plain name would find the member
  // itself, not the free function that sends. ScoreProof keeps the outcome and turns it into the
  // message that DrawConfigNotice shows.
  ScoreProof->ScoreSent(quenrax::SubmitScore(*IdHTTP1, settings, HiScoreName, Score, PlayerName));
  // Said at the foot of the screens that follow, not in a box over the game.
  if (!ScoreProof->OnlineMessage().empty())
    std::fprintf(stderr, "quenrax: %s\n", ScoreProof->OnlineMessage().c_str());
}

void TForm1::EnterLogo() {
  orlix::TImageListItem* logo = FindImage("logo");
  // The picture is centred on the 800 by 600 screen: a logo 200 wide starts at x 300. A missing
  // image counts as size 0, so the sprite still exists for LogoFrame to fade.
  const std::int32_t w = logo ? logo->ImageWidth : 0, h = logo ? logo->ImageHeight : 0;
  MenuScreen = new TMenuScreen(OrlixSprite1.get(), 400 - w / 2, 300 - h / 2, 20, "logo", "logo", 0, true);
  OrlixSprite1->Move(orlix::kFirstMoveCount);
}

void TForm1::LogoFrame() {
  // The fade-in covers ticks 31 to 114, 84 steps of 3, which takes alpha from 0 to 252; the
  // fade-out covers ticks 291 to 339, 49 steps of 5, and leaves 7. Both stay within 0 to 255, so
  // longer ranges or bigger steps would need a clamp.
  if (StateTick > 30 && StateTick < 115) MenuScreen->SetAlpha(MenuScreen->Alpha + 3);
  if (StateTick > 290 && StateTick < 340) MenuScreen->SetAlpha(MenuScreen->Alpha - 5);
  OrlixScreen1->Clear(0, 0, 0, 0);
  OrlixScreen1->BeginScene();
  OrlixSprite1->Draw();
  OrlixScreen1->EndScene();
  ++StateTick;
  // Tested for equality after the increment, so the menu is entered exactly once.
  if (StateTick == 385) GoTo(ssMainMenu);
}

// The logo has to go before the backdrop is built, since KillAllSprites would take the new
// backdrop with it.
void TForm1::LeaveLogo() {
  KillAllSprites();
  BuildMenuBackdrop(false);
}

}  // namespace quenrax
