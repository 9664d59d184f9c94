// The main form with its components and private fields. The unit variables live in
// UnitVariables.h; the game's objects reach both only through ObjectServices.h.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/app/Config.h"
#include "game/app/Driver.h"
#include "game/app/ScreenStates.h"
#include "game/app/UnitVariables.h"
#include "game/enemies/WaveSlots.h"
#include "game/player/PrizeIndicator.h"
#include "platform/Platform.h"

namespace orlix {
class TOrlixScreen;
class TOrlixFont;
class TOrlixTimer;
class TOrlixSprite;
class TOrlixGUI;
class TOrlixGUIList;
class TOrlixButton;
class TOrlixEdit;
class TOrlixMusic;
class TOrlixSound3D;
class TOrlixImageList;
class TOrlixInput;
class TOrlixBitmapFont;
class TImageListItem;
}  // namespace orlix

namespace quenrax {

class THyper;
class TEnemySeries;
class TMenuScreen;
class TLight;
class TRunningString;
class TShareScreen;
class THttpClient;
class TAttractMode;
class TScoreProof;

// Screen states.
enum : std::uint8_t {
  ssQuitDialog = 0,
  ssLogo = 2,
  ssMainMenu = 3,
  ssHelp = 5,
  ssOptions = 6,
  ssHiScores = 7,
  ssClearHiScores = 8,
  ssExitDialog = 9,
  ssPlay = 12,
  ssGameOver = 13,
  ssStageIntro = 14,
  ssStageComplete = 15,
  ssPublisher = 19,
  ssPause = 20,
};

// How this run was started: folders, devices, and the headless driver's wishes.
struct TStartOptions {
  std::filesystem::path GameFolder;    // Data/, Sounds/, wdata/, *.url
  std::filesystem::path ConfigFolder;  // Config.cfg
  bool Headless = false;
  std::string Renderer;  // "", "gl" or "software"
  int WindowScale = 0;  // 0: the largest that fits the desktop
  bool ForceWindowed = false;
  bool AudioOff = false;
  bool Screenshots = false;  // headless runs then draw with the software device
  bool GamepadOff = false;   // pad events are ignored
  bool Autoplay = false;     // the built-in pilot plays, menus and all
  // Where each game's recording is written at the send-score question's answer; empty: none.
  std::filesystem::path GameRecordPath;
  // The send-score question is asked with no server named (the replay of a game that asked it).
  bool AlwaysAskToSend = false;
};

class TForm1 {
 public:
  TForm1(const TStartOptions& options, platform::IWindow& window, platform::IClock& clock);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  static constexpr const char* kDataFile = "Data\\data.rlx";  // the menus' pictures, read at start

  // Components, in declaration order.
  std::unique_ptr<orlix::TOrlixScreen> OrlixScreen1;          // the rendering device, 800 x 600
  std::unique_ptr<orlix::TOrlixFont> OrlixFont1;              // font of the HUD, the stage banner and the high scores
  std::unique_ptr<orlix::TOrlixTimer> OrlixTimer1;            // frame timer of the menus and the static screens
  std::unique_ptr<orlix::TOrlixSprite> OrlixSprite1;          // the sprite engine that holds every sprite
  std::unique_ptr<orlix::TOrlixGUI> OrlixGUI1;                // manager of the buttons and edit fields
  std::unique_ptr<orlix::TOrlixMusic> OrlixMusic1;            // streamed songs; serviced each menu frame, never played
  std::unique_ptr<THttpClient> IdHTTP1;                       // HTTP client of the online score submission
  std::unique_ptr<orlix::TOrlixTimer> GameTimer;              // frame timer of play and the in-game screens
  std::unique_ptr<orlix::TOrlixTimer> AnimTimer;              // a third frame timer, never enabled
  std::unique_ptr<orlix::TOrlixSound3D> Sound3D;              // sound effects and module music
  std::unique_ptr<orlix::TOrlixImageList> OrlixImageList1;    // the game's images, loaded from the data files
  std::unique_ptr<orlix::TOrlixFont> OrlixFont2;              // font of the menus' running text line
  std::unique_ptr<orlix::TOrlixInput> OrlixInput1;            // keyboard and mouse; updated once per GameTimer frame
  std::unique_ptr<orlix::TOrlixImageList> ShareList;          // images of the publisher screen
  std::unique_ptr<orlix::TOrlixBitmapFont> OrlixBitmapFont1;  // bitmap font of the edit fields
  std::unique_ptr<orlix::TOrlixFont> OrlixFont3;              // font of the publisher screen's countdown
  std::unique_ptr<TAttractMode> Attract;                      // the built-in pilot: --autoplay, or the menu's demo
  std::unique_ptr<TScoreProof> ScoreProof;                    // the recording of each game, for proof of its score

  // Private fields of the form (public here: every part of the game reaches them).
  std::int32_t HelpPage = 0;                      // page 1..4 of the help screen
  orlix::TOrlixGUIList* GuiList = nullptr;        // the current menu screen's widgets, freed on leaving it
  std::array<orlix::TOrlixButton*, 7> Buttons{};  // the current menu screen's buttons, from slot 0 up
  orlix::TOrlixEdit* Edit = nullptr;              // the current screen's edit field (name in Options, at game over)
  std::array<TPrizeIndicator, 4> Indicators{};    // the weapon-indicator row at the bottom of the play screen
  std::int32_t IndicatorCount = 0;                // entries of Indicators in use
  std::int32_t StationFireInterval = 0;           // frames between station volleys; per stage
  std::int32_t MegaStationFireInterval = 0;       // frames between mega-station volleys; per stage
  std::int32_t IslandGunTurn = 0;                 // which island gun (1..3) fires next
  std::int32_t IslandFireInterval = 0;            // frames between island volleys
  THyper* Hyper = nullptr;                        // the warp of the stage intro and the stage exit
  TEnemySeries* Series = nullptr;                 // the stage's formation controller, made when play starts
  TMenuScreen* MenuScreen = nullptr;              // the panel or backdrop sprite of the current screen
  std::array<TLight*, 5> Lights{};                // the five lights of the menu backdrop
  std::array<TWaveSlot, 11> WaveSlots{};          // movement values of the formation being launched, one per ship
  TRunningString* RunningString = nullptr;        // the menus' running text line
  std::int32_t PatternLimit1 = 0;                 // 600 at a new game, lowered each stage; picks formation patterns
  std::int32_t PatternLimit2 = 0;                 // 960 at a new game, lowered each stage
  std::int32_t CarriedHealth = 0;                 // the next stage's starting health: 100, then what was left
  bool CursorOffset = false;                      // set at creation; unused: the menu pointer follows the mouse

  // Events of the form.
  void FormCreate();
  void FormShow();
  void FormKeyDown(int key);
  void FormKeyUp(int key);
  void FormMouseDown(platform::TMouseButton button, int x, int y);
  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();
  // Routes one window event to the handlers above; pad events arrive as the keys they press.
  void HandleEvent(const platform::TEvent& event);
  platform::TPadKeys PadKeys;  // the keys the gamepad holds down

  // Frame handlers and the state machine.
  void OrlixTimer1Timer();
  void GameTimerTimer();
  void AnimTimerTimer() {}
  // The moves between screen states (ScreenStates.cpp). GoTo leaves the current screen and
  // every screen it lies over, runs `onTheWay` (loading pictures, a backdrop), switches to the
  // new row's timer, sets the state and enters it.
  void GoTo(std::uint8_t state, const std::function<void()>& onTheWay = {});
  // Opens a dialog, the pause or a game's end screen over the current screen, which stands
  // still under it until Back().
  void Overlay(std::uint8_t state);
  // Leaves the overlay on top and goes on with the screen under it, without entering it again.
  void Back();
  // Pauses play, or resumes a paused game; elsewhere it does nothing. P and other devices'
  // pause buttons come here.
  void TogglePause();
  // The window's close button, Alt+F4 or the desktop asking the window to close: opens the
  // way out of the screen showing (the exit dialog in the menus, the quit dialog in a game);
  // a request while that dialog is open is its Yes.
  void OnCloseRequest();
  friend std::span<const TScreenState> ScreenStates();  // the table names the private handlers
  // Writes Config.cfg. The original save points pad the two name variables themselves;
  // the added saves (table changes, the way out) pad copies only.
  void SaveConfig(bool padNameVariables = true);
  // Config.cfg on disk and what the player must be told about it.
  TConfigFile ConfigFile;
  // Brings the screen mode in force to the FullScreen option and stores it: the Options
  // apply button and the full-screen keys (Alt+Enter, F11) both come here.
  void ApplyFullScreen();
  // Sends the score to the publisher's web script (Yes on the game-over screen).
  void SubmitScore();

  // Play sound S when SoundOn; start or stop module M.
  void PlaySound(const std::string& name);
  void StartMusic(const std::string& name);
  void StopMusic(const std::string& name);

  // Looks an image up by name and reports a missing one once.
  orlix::TImageListItem* FindImage(const std::string& name);

  const TStartOptions Options;
  platform::IWindow& Window;
  platform::IClock& Clock;
  // Set by the clean way out (SIGTERM, SIGINT) and by a permitted close.
  bool Closed = false;
  // Frames delivered by either timer since start-up (the headless driver counts them).
  std::int64_t FrameCounter = 0;
  bool InFrame = false;  // a timer's frame is running
  // Pictures to write after the frame they name.
  std::vector<TScreenshotRequest> Screenshots;

  // Stage flow.
  void NewGame();
  // From a game, any of its screens and overlays, back to the menus at `state`: the menus'
  // music, pictures and backdrop.
  void ReturnToMenus(std::uint8_t state);
  // From the screen the game starts on, a new game at `stage`, with the per-stage tuning the
  // stages before it would have left (--stage).
  void StartAtStage(std::int32_t stage);
  // From the screen the game starts on, the New Game of a game's recording, with the random
  // state and the screen's frame count its header names.
  void StartRecordedGame(std::uint32_t randomState, std::int32_t stateTick);
  // The settings as Config.cfg would store them now.
  TConfigData ConfigData() const;
  void LoadingScreen(const std::string& dataFile);
  void SetupStage();
  void AskToSendScore();
  void AnswerSendScore();
  void AnswerKeepScore();
  void BuildMenuBackdrop(bool planetFirst);
  void DrawHud();

 private:
  // The flow's own bookkeeping: the screens an overlay lies over, bottom first, and whether a
  // screen has been entered yet (before that there is nothing to leave).
  std::vector<std::uint8_t> StatesBelow;
  bool FlowStarted = false;
  void UseTimer(TFrameTimer timer);
  void LeaveScreen(std::uint8_t state);
  void Show(const TScreenState& row);
  // The game's field (play's sprites and islands) goes at the next stage and at the game's end.
  void ClearPlayField();
  // The screen mode Config.cfg holds. A mode forced for this run (--windowed, headless)
  // leaves it alone until the player chooses one.
  bool StoredFullScreen = true;
  bool KeepStoredFullScreen = false;
  int FullScreenKeyDown = 0;  // the full-screen key being held, so its release is not a menu key
  bool IsFullScreenKey(int key) const;
  void LogoFrame();
  void EnterLogo();
  void LeaveLogo();
  void EnterStageIntro();
  void StageIntroFrame();
  void EnterPlay();
  void PlayFrame();
  void EnterStageComplete();
  void StageCompleteFrame();
  void LeaveStageComplete();
  void EnterGameOver();
  void EnterPause();
  void PauseFrame();
  void LeavePause();
  void GameOverFrame();
  void LeaveGameOver();
  void AnswerGameOver(bool send);
  void KillAllSprites();

  // Menus and dialogs (Menus.cpp).
  void EnterMainMenu();
  void MainMenuFrame();
  void LeaveMainMenu();
  void EnterOptions();
  void OptionsFrame();
  void LeaveOptions();
  void RestoreOptions();
  void EnterHelp();
  void HelpFrame();
  void LeaveHelp();
  void ShowHelpPage(std::int32_t page);
  void EnterHiScoreScreen();
  void HiScoreFrame();
  void LeaveHiScoreScreen();
  void DrawHiScores();
  // The one yes/no dialog: a panel picture that asks, and what Yes and No do. Y and N click
  // its buttons, Esc is No without the click's sound.
  struct TYesNoDialog {
    const char* Picture;     // the panel image
    const char* SpriteName;  // the panel sprite's name
    std::int32_t Z;
    bool OverPlay;  // over a standing game: its own lights, the HUD under it, No first in the focus order
    const char* Under;  // a panel drawn under it (the high scores'), or null
    // The pointer lives on into the next screen (the way out draws it) and dies with the
    // screen after.
    bool PointerStays;
    std::function<void()> Yes, No;
  };
  void OpenDialog(TYesNoDialog dialog);
  void EnterQuitDialog();
  void EnterClearDialog();
  void EnterExitDialog();
  void DialogFrame();
  void LeaveDialog();
  TYesNoDialog Dialog{};
  void EnterPublisher();
  void PublisherFrame();
  void EnterGameOverWidgets();
  void NameEntryKeys();
  // Shared pieces of the menu screens.
  orlix::TOrlixButton* MakeButton(std::int32_t slot, const std::string& image, std::int32_t x, std::int32_t y,
                                  std::function<void()> action, bool toggle = false);
  // Buttons whose target (a web shortcut, the online table) is missing stay but do nothing.
  void DimButton(orlix::TOrlixButton& button);
  bool GameShortcutExists(const std::string& name) const;
  void OpenGameShortcut(const std::string& name);
  orlix::TOrlixEdit* MakeEdit(const std::string& image, const std::string& name, std::int32_t x, std::int32_t y,
                              const std::string& text);
  void NewGuiList();
  void FreeGuiList();
  void FreeRetiredGuiLists();
  std::vector<orlix::TOrlixGUIList*> RetiredGuiLists;
  void DrawPicture(const std::string& name, float x, float y);
  void DrawPanelScreen();
  void DrawLights(bool move);
  void DrawRunningText();
  void DrawConfigNotice();
  void CaretBlink();
  void MakeMenuLights();  // the five lights at their menu places
  void SetLightLayout(bool dialog);
  void RetirePrizePictures();
  bool SlidePanelDown();
  bool EscapeReleased();
  // Y and N answer a yes/no question by clicking its buttons (when they show); true when one
  // was clicked, and the screen may be gone.
  bool AnswerYesNoKeys(orlix::TOrlixButton* yes, orlix::TOrlixButton* no);
  std::unique_ptr<TShareScreen> ShareScreenOwner;
};

// The one form, from start-up to shutdown.
extern TForm1* Form1;

}  // namespace quenrax
