// The menu screens and dialogs: main menu, options, help, high scores, the yes/no dialogs,
// the game-over name entry and the way out.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/Cp1251.h"
#include "engine/OrlixBitmapFont.h"
#include "engine/OrlixFont.h"
#include "engine/OrlixGUI.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixSprite.h"
#include "engine/OrlixTimer.h"
#include "game/app/Config.h"
#include "game/app/GameKeys.h"
#include "game/app/ScoreProof.h"
#include "game/app/Unit_space.h"
#include "game/effects/Explosion.h"
#include "game/effects/Scenery.h"
#include "game/player/Player.h"
#include "game/player/Pointer.h"
#include "game/player/PlayerShots.h"
#include "game/player/Prizes.h"
#include "online/ScoreSubmission.h"
#include "online/ShareScreen.h"

namespace quenrax {

namespace {

// The name fields' characters: space to "@", the Cyrillic capitals in keyboard order, "[" to
// "`", the Cyrillic small letters, "{" to "~"; and the Latin letters, which an English game's
// name field must take. Names stay code page 1251 bytes.
std::string EditCharacters() {
  // The letters are appended here because the edit can only show characters its font was built
  // with.
  std::string set = orlix::DefaultBitmapFontCharacters();
  for (int c = 'A'; c <= 'Z'; ++c) set += char(c);
  for (int c = 'a'; c <= 'z'; ++c) set += char(c);
  return set;
}

// Parallel tables: index i in each belongs to Lights[i], the light created with number i + 1.
// SetLightLayout switches between the menu set and the dialog set, so a further light needs an
// entry in every table.
const double kMenuLightX[5] = {730, 748, 295, 740, -11};
const double kMenuLightY[5] = {40, 40, -5, 111, 52};
const double kDialogLightX[5] = {597, 608, 322, 605, 134};
const double kDialogLightY[5] = {167, 167, 140, 199, 173};
const float kDialogScaleX[5] = {0.5f, 0.5f, 0.623f, 0.62f, 0.6f};
const float kDialogScaleY[5] = {0.5f, 0.5f, 0.54f, 0.5f, 0.6f};

}  // namespace

// ---- Shared pieces ------------------------------------------------------------------------

void TForm1::NewGuiList() {
  // MakeButton and MakeEdit attach to the current GuiList, so each screen calls this before making
  // its widgets.
  FreeGuiList();
  GuiList = new orlix::TOrlixGUIList(OrlixGUI1.get());
  GuiList->Name = "GUI2";
  Buttons.fill(nullptr);
  Edit = nullptr;
}

// A screen's list is usually freed by one of its own buttons' actions, while the GUI is still
// inside that button's click: the list is put away hidden and freed before the next frame.
void TForm1::FreeGuiList() {
  if (GuiList) {
    GuiList->Visible = false;
    GuiList->Enabled = false;
    RetiredGuiLists.push_back(GuiList);
  }
  // The widget pointers are dropped along with the list, so frame code that runs later finds null
  // instead of a widget about to be deleted. With no current list the call only clears them.
  GuiList = nullptr;
  Buttons.fill(nullptr);
  Edit = nullptr;
}

// Takes the size from the image's tile and records the button in its slot, which must be free and
// within Buttons. A missing image leaves the default size but the button still works.
orlix::TOrlixButton* TForm1::MakeButton(std::int32_t slot, const std::string& image, std::int32_t x, std::int32_t y,
                                        std::function<void()> action, bool toggle) {
  auto* button = new orlix::TOrlixButton(GuiList);
  button->Caption.clear();
  button->TextColor = 0xFF000000;
  button->Name = std::to_string(slot);
  if (orlix::TImageListItem* item = FindImage(image)) {
    button->SetWidth(item->TileWidth);
    button->SetHeight(item->TileHeight);
    button->SetStateImage(orlix::gsNormal, item);
    button->SetStatePattern(orlix::gsNormal, 0);
    // An ordinary button shows pattern 1 under the pointer. For a toggle pattern 1 means "off", so
    // it gets no hover image; the options screen sets its pattern instead.
    if (!toggle) {
      button->SetStateImage(orlix::gsHover, item);
      button->SetStatePattern(orlix::gsHover, 1);
    }
  }
  button->SetX(x);
  button->SetY(y);
  button->OnClick = [action = std::move(action)](orlix::TOrlixGUIComponent*) { action(); };
  Buttons[slot] = button;
  return button;
}

namespace {

// A button whose target is missing: greyed out and deaf to the pointer.
constexpr orlix::TColor32 kDimmedButton = 0xFF5A5A5A;

}  // namespace

// The colour is set in every state record, so no state can show the button as live.
void TForm1::DimButton(orlix::TOrlixButton& button) {
  button.Enabled = false;
  for (orlix::TGUIStateRecord& record : button.StateRecords) record.Color = kDimmedButton;
}

bool TForm1::GameShortcutExists(const std::string& name) const {
  return std::filesystem::exists(platform::ResolveGamePath(Options.GameFolder, name));
}

// The test is repeated at the click, as the shortcut may have gone since the screen was built; in
// that case there is no click sound either.
void TForm1::OpenGameShortcut(const std::string& name) {
  if (!GameShortcutExists(name)) return;
  PlaySound("check");
  platform::OpenShortcut(platform::ResolveGamePath(Options.GameFolder, name));
}

orlix::TOrlixEdit* TForm1::MakeEdit(const std::string& image, const std::string& name, std::int32_t x, std::int32_t y,
                                    const std::string& text) {
  // The font is built before its colours are read. TextColor is a packed copy of them, so callers
  // set red, green and blue before this call: white for the options, black for the name at game
  // over.
  OrlixBitmapFont1->BuildFromSystemFont("DS Crystal", EditCharacters(), 20, 0);
  auto* edit = new orlix::TOrlixEdit(GuiList);
  edit->Font = OrlixBitmapFont1.get();
  edit->TextColor = orlix::PackColor(OrlixBitmapFont1->Alpha, OrlixBitmapFont1->Red, OrlixBitmapFont1->Green,
                                     OrlixBitmapFont1->Blue);
  // Limits the typed text to the length of the name fields.
  edit->MaxLength = std::int32_t(NameFieldLength);
  edit->TextMargin = 3;
  if (orlix::TImageListItem* item = FindImage(image)) {
    edit->SetWidth(item->TileWidth);
    edit->SetHeight(item->TileHeight);
    edit->SetStateImage(orlix::gsNormal, item);
    edit->SetStatePattern(orlix::gsNormal, 0);
  }
  edit->Name = name;
  edit->Caret = ".";
  edit->SetX(x);
  edit->SetY(y);
  edit->Text = text;
  Edit = edit;
  return edit;
}

// Options and help: sprites, the frame, lights, the panel again over the frame, widgets,
// running text and pointer.
void TForm1::DrawPanelScreen() {
  OrlixScreen1->Clear(0, 0, 0, 0);
  OrlixScreen1->BeginScene();
  OrlixSprite1->Draw();
  DrawPicture("mainback", 0, 0);
  DrawLights(false);
  MenuScreen->DoDraw();
  OrlixGUI1->Draw();
  DrawRunningText();
  if (Cursor) Cursor->DoDraw();
  OrlixScreen1->EndScene();
}

// Runs at the start of both timers' frames, before the GUI is refreshed, and once more when the
// form is destroyed.
void TForm1::FreeRetiredGuiLists() {
  for (orlix::TOrlixGUIList* list : RetiredGuiLists) delete list;
  RetiredGuiLists.clear();
}

void TForm1::DrawPicture(const std::string& name, float x, float y) {
  // Uses Find rather than FindImage, so a missing picture is passed over without a report, as is
  // one that has no texture.
  if (orlix::TImageListItem* item = OrlixImageList1->Find(name); item && item->Texture)
    item->DrawAlpha({.X = x, .Y = y, .PatternIndex = 1}, false);
}

// A null entry is a light that does not exist at the moment, as between games' dialogs and the
// menus, and is skipped. With move each light takes one step before it is drawn.
void TForm1::DrawLights(bool move) {
  for (TLight* light : Lights) {
    if (!light) continue;
    if (move) light->DoMove(1.0f);
    light->DoDraw();
  }
}

void TForm1::DrawRunningText() {
  if (RunningString) OrlixFont2->TextOut(330, 18, RunningString->Window);
  DrawConfigNotice();  // every menu screen draws the running text, so none can miss the notice
}

// A failed save or a damaged Config.cfg, at the foot of the screen.
void TForm1::DrawConfigNotice() {
  // Gathers the file notices and puts the online message in front of them, so index 0 is the only
  // line that can be good news.
  std::vector<std::string> lines = ConfigFile.NoticeLines();
  // What became of the score sent last: the old request's failure, then the upload's verdict.
  const std::string online = ScoreProof->OnlineMessage();
  const bool goodNews = !online.empty() && ScoreProof->OnlineMessageIsGood();
  if (!online.empty()) lines.insert(lines.begin(), online);
  orlix::TOrlixFont& font = *OrlixFont2;
  const std::int32_t height = font.TextHeight("Ag");
  // The block is placed so that its last line ends at 598: two lines of height 16 start at 566 and
  // 582. More lines grow upwards.
  std::int32_t y = 598 - height * std::int32_t(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The messages are UTF-8 while the font takes code page 1251 bytes; converting first makes the
    // measured width match the drawn text.
    const std::string text = orlix::Utf8ToCp1251(lines[i]);
    // Centred on x 400, but never further left than 2: a text 300 wide starts at 250, and one 900
    // wide at 2 instead of -50.
    const std::int32_t x = std::max(2, 400 - font.TextWidth(text) / 2);
    font.TextOutColor(x + 2, y + 2, text, 0, 0, 0, 255);  // the shadow keeps it legible on any picture
    if (i == 0 && goodNews) font.TextOutColor(x, y, text, 120, 220, 255, 255);  // the panels' label blue
    else font.TextOutColor(x, y, text, 255, 90, 60, 255);
    y += height;
  }
}

// Keeps the insertion point after the last character and blinks the caret in a cycle of 63 frames.
// It is cleared at tick 31, again at 62 without effect, and shown at 63, where the counter
// restarts. That makes 32 frames hidden and 31 shown.
void TForm1::CaretBlink() {
  if (!Edit) return;
  Edit->CursorPos = Edit->TextLength() + 1;
  if (CaretTick % 31 == 0) {
    Edit->Caret.clear();
  } else if (CaretTick % 63 == 0) {
    Edit->Caret = "_";
    CaretTick = 0;
  }
  ++CaretTick;
}

void TForm1::MakeMenuLights() {
  for (int i = 0; i < 5; ++i) Lights[i] = new TLight(OrlixSprite1.get(), kMenuLightX[i], kMenuLightY[i], i + 1);
}

// Moves and scales the existing lights rather than making new ones. The menu layout sets the scale
// back to 1, which undoes what the dialog layout did.
void TForm1::SetLightLayout(bool dialog) {
  for (int i = 0; i < 5; ++i) {
    TLight* light = Lights[i];
    if (!light) continue;
    light->SetX(float(dialog ? kDialogLightX[i] : kMenuLightX[i]));
    light->SetY(float(dialog ? kDialogLightY[i] : kMenuLightY[i]));
    light->ScaleX = dialog ? kDialogScaleX[i] : 1.0f;
    light->ScaleY = dialog ? kDialogScaleY[i] : 1.0f;
  }
}

void TForm1::RetirePrizePictures() {
  // The pictures are found by their sprite name, because ShowHelpPage creates them without keeping
  // pointers. They are marked during the walk, and the engine's own Dead follows once the walk is
  // over.
  for (std::int32_t i = 0; i < OrlixSprite1->Count(); ++i)
    if (OrlixSprite1->Items(i)->Name == "priz") OrlixSprite1->Items(i)->Dead();
  OrlixSprite1->Dead();
}

// Takes the release and plays the sound itself, so callers add no sound of their own for Escape.
bool TForm1::EscapeReleased() {
  if (!TakeRelease(platform::VK_ESCAPE)) return false;
  PlaySound("check2");
  return true;
}

bool TForm1::AnswerYesNoKeys(orlix::TOrlixButton* yes, orlix::TOrlixButton* no) {
  // Both are taken every frame, so that letters typed before the question cannot answer it.
  const bool y = TakeRelease(platform::VK_Y);
  const bool n = TakeRelease(platform::VK_N);
  // If both were released in the same frame, yes wins.
  orlix::TOrlixButton* answer = y ? yes : n ? no : nullptr;
  // While the panel is still sliding the buttons are hidden and the answer is dropped for good, as
  // its release has already been taken.
  if (!answer || !answer->Visible) return false;
  // Clicking the button runs the same action and sound as the pointer would. The action may change
  // the state, so on true the caller must return without touching the dialog again.
  answer->Click();
  return true;
}

// The dialog panels slide down 25 a frame to rest at Y 140, then show their two buttons.
bool TForm1::SlidePanelDown() {
  // Starting from -400, 21 steps reach 125 and the 22nd gives 150, which is pulled back to 140 and
  // brings up the buttons. They appear only on an overshoot, so a start height must not lie a
  // whole number of 25s above 140.
  if (StateTick < 0 || StateTick >= 200) return false;
  for (TLight* light : Lights)
    if (light) light->Visible = false;
  if (MenuScreen->Y < 140) MenuScreen->SetY(MenuScreen->Y + 25);
  if (MenuScreen->Y > 140) {
    MenuScreen->SetY(140);
    if (Buttons[0]) Buttons[0]->Visible = true;
    if (Buttons[1]) Buttons[1]->Visible = true;
  }
  ++StateTick;
  return true;
}

constexpr std::int32_t kHelpPages = 4;

// ---- Main menu -----------------------------------------------------------------------------

void TForm1::EnterMainMenu() {
  MenuScreen = new TMenuScreen(OrlixSprite1.get(), 70, 60, 400, "name", "title", 255, true);
  StateTick = 0;
  Cursor = new TCursor(OrlixSprite1.get());
  OrlixSprite1->Move(orlix::kFirstMoveCount);
  // Releases left over from the previous screen are dropped, so the Escape that led here does not
  // also open the exit dialog.
  KeyReleased.fill(false);
  NewGuiList();
  const char* images[6] = {"b_stgame", "b_opt", "b_hiscr", "b_help", "b_visit", "b_exit"};
  const std::function<void()> actions[6] = {
      [this] { NewGame(); },
      [this] { PlaySound("check"); GoTo(ssOptions); },
      [this] { PlaySound("check"); GoTo(ssHiScores); },
      [this] { PlaySound("check"); GoTo(ssHelp); },
      [this] { OpenGameShortcut("moregames.url"); },
      [this] { SaveConfig(); PlaySound("check"); GoTo(ssExitDialog); },
  };
  for (int slot = 0; slot < 6; ++slot) {
    const orlix::TImageListItem* item = FindImage(images[slot]);
    const std::int32_t width = item ? item->TileWidth : 0;
    // Each button starts with its right edge at 1100, beyond the 800 wide screen, and
    // MainMenuFrame slides it in. A missing image gives width 0.
    MakeButton(slot, images[slot], 1100 - width, 185 + 60 * slot, actions[slot]);
  }
  // Enter starts a game from the first frame; the focus shows on the first key (Down lands
  // on New Game), so the pointer's menu looks as before.
  OrlixGUI1->RestingFocusID = Buttons[0]->ID;
  MakeButton(6, "b_logo", -3, 516, [this] { OpenGameShortcut("website.url"); });
  Buttons[6]->Name = "0";
  if (!GameShortcutExists("moregames.url")) DimButton(*Buttons[4]);
  if (!GameShortcutExists("website.url")) DimButton(*Buttons[6]);
  // Entering the menu resets the stage, score and lives, so whatever needs the last game's values
  // must have read them by now.
  Stage = 1;
  Score = 0;
  Lives = 3;
}

void TForm1::MainMenuFrame() {
  struct TSlide { std::int32_t From, To, Step; };
  // The windows open 10 ticks apart, so the buttons arrive one after another. Each has 400 to
  // travel: slot 0 in steps of 15 needs 27 moves, and its window of 79 ticks leaves plenty. A
  // smaller step must still fit its window, or the button stops short.
  static const TSlide slides[6] = {{1, 79, 15}, {11, 109, 25}, {21, 139, 25}, {31, 179, 25}, {41, 209, 30}, {51, 239, 25}};
  for (int slot = 0; slot < 6; ++slot) {
    orlix::TOrlixButton* b = Buttons[slot];
    if (!b || StateTick < slides[slot].From || StateTick > slides[slot].To) continue;
    const std::int32_t rest = 700 - b->Width;
    if (b->X > rest) b->SetX(b->X - slides[slot].Step);
    // The last step may overshoot: slot 0 passes its place by 5 and is set back, so the right
    // edges line up at 700.
    if (b->X < rest) b->SetX(rest);
  }
  // The counter stops at 510, well after the last window, instead of growing for as long as the
  // menu is open.
  if (StateTick >= 0 && StateTick < 510) ++StateTick;
  if (EscapeReleased()) {
    GoTo(ssExitDialog);
    // GoTo has already run the leave routine, so the pointers used for drawing below no longer
    // belong to this screen. The other frames return here for the same reason.
    return;
  }
  OrlixScreen1->Clear(0, 0, 0, 0);
  OrlixScreen1->BeginScene();
  OrlixSprite1->Draw();
  DrawPicture("mainback", 0, 0);
  DrawPicture("before", 0, 200);
  DrawLights(false);
  OrlixGUI1->Draw();
  if (Cursor) Cursor->DoDraw();
  DrawRunningText();
  OrlixScreen1->EndScene();
}

void TForm1::LeaveMainMenu() {
  FreeGuiList();
  Cursor->Dead();
  MenuScreen->Dead();
  OrlixSprite1->Dead();
}

// ---- Options -------------------------------------------------------------------------------

void TForm1::EnterOptions() {
  KeyReleased.fill(false);
  NewGuiList();
  MakeButton(0, "b_apply", 94, 600, [this] {
    // Applying comes in the follow-up of GoTo, after LeaveOptions has taken the name from the
    // edit. ApplyFullScreen compares FullScreen with the applied mode, so the assignment of
    // AppliedFullScreen has to stay below this call; placed above, the mode would never switch.
    GoTo(ssMainMenu, [this] {
      ApplyFullScreen();
      PlaySound("check");
    });
    AppliedFullScreen = FullScreen;
    SavedSoundOn = SoundOn;
    SavedMusicOn = MusicOn;
    SavedFullScreen = FullScreen;
    SavedPlayerName = PlayerName;
  });
  MakeButton(4, "b_cancel", 345, 600, [this] {
    PlaySound("check");
    GoTo(ssMainMenu);
    // Must follow GoTo: LeaveOptions copies the edited name into PlayerName and saves it, and
    // restoring earlier would be undone by that.
    RestoreOptions();
  });
  // Pattern 0 is the "on" picture and 1 the "off" one. The helper captures only the form, so the
  // button actions can keep copies of it after this function has returned.
  auto setTile = [this](std::int32_t slot, const char* image, bool on) {
    if (orlix::TImageListItem* item = FindImage(image)) {
      Buttons[slot]->SetStateImage(orlix::gsNormal, item);
      Buttons[slot]->SetWidth(item->TileWidth);
      Buttons[slot]->SetHeight(item->TileHeight);
    }
    Buttons[slot]->SetStatePattern(orlix::gsNormal, on ? 0 : 1);
  };
  MakeButton(1, "b_scrmode", 440, 230, [this, setTile] {
    // Only the wish changes here; the window keeps its mode until Apply. Music, by contrast,
    // starts or stops at once, which is why RestoreOptions may have to reverse it.
    FullScreen = !FullScreen;
    PlaySound("check");
    setTile(1, "b_scrmode", FullScreen);
  }, true);
  MakeButton(2, "b_on", 530, 293, [this, setTile] {
    MusicOn = !MusicOn;
    if (MusicOn) StartMusic("menumusic");
    else StopMusic("menumusic");
    PlaySound("check");
    setTile(2, "b_on", MusicOn);
  }, true);
  MakeButton(3, "b_on", 530, 356, [this, setTile] {
    // The flag flips before the click sound, so switching on is heard and switching off is silent.
    SoundOn = !SoundOn;
    PlaySound("check");
    setTile(3, "b_on", SoundOn);
  }, true);
  setTile(1, "b_scrmode", FullScreen);
  setTile(2, "b_on", MusicOn);
  setTile(3, "b_on", SoundOn);
  OrlixBitmapFont1->SetRed(255);
  OrlixBitmapFont1->SetGreen(255);
  OrlixBitmapFont1->SetBlue(255);
  // Unpadded before the field and SavedPlayerName take it, so padding neither fills up the field
  // nor comes back on Cancel.
  PlayerName = UnpadName(PlayerName);
  MakeEdit("Edit", "Edit", 451, 417, PlayerName);
  MenuScreen = new TMenuScreen(OrlixSprite1.get(), 70, 60, 20, "scr_opt", "scrOptions", 255, true);
  StateTick = 0;
  // The values Cancel returns to, taken after the name has been unpadded.
  SavedSoundOn = SoundOn;
  SavedMusicOn = MusicOn;
  SavedFullScreen = FullScreen;
  SavedPlayerName = PlayerName;
  Cursor = new TCursor(OrlixSprite1.get());
}

void TForm1::OptionsFrame() {
  if (StateTick >= 0 && StateTick < 200) {
    for (int slot : {0, 4}) {
      orlix::TOrlixButton* b = Buttons[slot];
      // The two buttons rise from 600 in steps of 10: nine steps give 510, and the tenth gives
      // 500, which is set to 508.
      if (b && b->Y > 508) b->SetY(b->Y - 10);
      if (b && b->Y < 508) b->SetY(508);
    }
    ++StateTick;
  }
  CaretBlink();
  NameEntryKeys();
  if (EscapeReleased()) {
    GoTo(ssMainMenu, [this] { RestoreOptions(); });
    return;
  }
  DrawPanelScreen();
}

// One Backspace press removes one character: a focused edit has already taken it.
void TForm1::NameEntryKeys() {
  // The release is taken even when the edit has the focus; left in place, it would delete a
  // character later, once the focus had moved away.
  if (!TakeRelease(platform::VK_BACK)) return;
  // Names hold one byte per character, so removing the last byte removes a whole one.
  if (Edit && !Edit->Focused() && !Edit->Text.empty()) Edit->Text.pop_back();
}

void TForm1::LeaveOptions() {
  // Read before FreeGuiList, which sets Edit to null.
  PlayerName = Edit ? Edit->Text : PlayerName;
  if (Edit) Edit->Unfocus();
  SaveConfig();
  FreeGuiList();
  Cursor->Dead();
  MenuScreen->Dead();
  OrlixSprite1->Dead();
}

void TForm1::RestoreOptions() {
  // The order matters: FullScreen goes back to the mode on screen before the applied flag itself
  // is overwritten.
  FullScreen = AppliedFullScreen;
  SoundOn = SavedSoundOn;
  // The music is touched only if its state really changed, so an untouched tune does not restart.
  // Both tests need the current MusicOn, hence they stand before its assignment.
  if (!SavedMusicOn && MusicOn) StopMusic("menumusic");
  if (SavedMusicOn && !MusicOn) StartMusic("menumusic");
  MusicOn = SavedMusicOn;
  AppliedFullScreen = SavedFullScreen;
  PlayerName = SavedPlayerName;
  // The leave routine saved the cancelled values; the file keeps the restored ones.
  SaveConfig(false);
}

// ---- Help ----------------------------------------------------------------------------------

void TForm1::EnterHelp() {
  KeyReleased.fill(false);
  HelpPage = 1;
  NewGuiList();
  MakeButton(0, "b_back", 585, 650, [this] {
    PlaySound("check");
    GoTo(ssMainMenu);
  });
  MakeButton(1, "b_next", 350, 650, [this] {
    // On the last page the button is dimmed but still clickable, so the action itself has to
    // refuse, and does so silently.
    if (HelpPage >= kHelpPages) return;
    PlaySound("check");
    ShowHelpPage(HelpPage + 1);
  });
  MakeButton(2, "b_prev", 80, 650, [this] {
    if (HelpPage > 1) ShowHelpPage(HelpPage - 1);
    PlaySound("check");
  });
  MenuScreen = new TMenuScreen(OrlixSprite1.get(), 50, 20, 20, "scr_help", "scr_Help", 255, true);
  Cursor = new TCursor(OrlixSprite1.get());
  StateTick = 0;
  OrlixSprite1->Move(orlix::kFirstMoveCount);
}

void TForm1::ShowHelpPage(std::int32_t page) {
  // The empty entry at index 0 lets page numbers 1 to 4 be used directly.
  static const char* pictures[kHelpPages + 1] = {"", "scr_help", "scr_help2", "scr_help3", "scr_help4"};
  // The prize pictures belong to page 3 alone; this tests the old page number, so it has to stand
  // before HelpPage is changed.
  if (HelpPage == 3) RetirePrizePictures();
  HelpPage = page;
  MenuScreen->SetImage(FindImage(pictures[page]));
  // Next stays in the focus order on the last page, so the keys' way to Back does not change.
  for (orlix::TGUIStateRecord& record : Buttons[1]->StateRecords)
    record.Color = page == kHelpPages ? kDimmedButton : orlix::TColor32(0xFFFFFFFF);
  if (page == 3) {
    static const std::pair<double, double> places[7] = {{125, 198}, {125, 263}, {125, 330}, {410, 190},
                                                         {410, 263}, {410, 330}, {240, 416}};
    // Types count from 1 and places from 0: type 7 stands at 240, 416.
    for (int type = 1; type <= 7; ++type)
      new TMenuPriz(OrlixSprite1.get(), places[type - 1].first, places[type - 1].second, type);
  }
}

void TForm1::HelpFrame() {
  if (StateTick >= 0 && StateTick < 200) {
    for (int slot = 0; slot < 3; ++slot) {
      orlix::TOrlixButton* b = Buttons[slot];
      // From 650 nine steps of 15 land exactly on 515; the line after it only matters if the start
      // or the step is changed.
      if (b && b->Y > 515) b->SetY(b->Y - 15);
      if (b && b->Y < 515) b->SetY(515);
    }
    ++StateTick;
  }
  if (EscapeReleased()) {
    GoTo(ssMainMenu);
    return;
  }
  DrawPanelScreen();
}

void TForm1::LeaveHelp() {
  FreeGuiList();
  Cursor->Dead();
  MenuScreen->Dead();
  OrlixSprite1->Dead();
  // Leaving from page 3 does not pass through ShowHelpPage, so its pictures are removed here; on
  // other pages none are found.
  RetirePrizePictures();
}

// ---- High scores ---------------------------------------------------------------------------

void TForm1::EnterHiScoreScreen() {
  KeyReleased.fill(false);
  NewGuiList();
  MakeButton(0, "b_clrhiscr", -200, 480, [this] {
    PlaySound("check");
    GoTo(ssClearHiScores);
  });
  // The address is worked out once on entry and copied into the action. When it is empty the
  // button is dimmed and its action does nothing.
  const std::string tableUrl = OnlineTableUrl(LoadOnlineSettings(Options.ConfigFolder));
  MakeButton(1, "b_viewwhiscr", -200, 520, [tableUrl] {
    if (!tableUrl.empty()) platform::OpenUrl(tableUrl);
  });
  if (tableUrl.empty()) DimButton(*Buttons[1]);
  MakeButton(2, "b_back1", 1000, 515, [this] {
    PlaySound("check");
    GoTo(ssMainMenu);
  });
  OrlixFont1->SetFont("Impact", 45, 0);
  // The panel is not kept in MenuScreen, so LeaveHiScoreScreen has to find it by its name
  // "scrHiscr"; the two texts must stay the same.
  new TMenuScreen(OrlixSprite1.get(), 75, 62, 20, "scr_hiscr", "scrHiscr", 255, true);
  Cursor = new TCursor(OrlixSprite1.get());
  StateTick = 0;
  OrlixSprite1->Move(orlix::kFirstMoveCount);
}

void TForm1::HiScoreFrame() {
  if (StateTick >= 0 && StateTick < 200) {
    const std::int32_t targets[2] = {138, 90};
    for (int slot = 0; slot < 2; ++slot) {
      orlix::TOrlixButton* b = Buttons[slot];
      // Both slide in from -200 by 25 a frame. Slot 0 reaches 150 in 14 steps and is set to 138;
      // slot 1 reaches 100 in 12 and is set to 90.
      if (b && b->X < targets[slot]) b->SetX(b->X + 25);
      if (b && b->X > targets[slot]) b->SetX(targets[slot]);
    }
    if (orlix::TOrlixButton* b = Buttons[2]) {
      if (b->X > 585) b->SetX(b->X - 35);
      if (b->X < 585) b->SetX(585);
    }
    ++StateTick;
  }
  if (EscapeReleased()) {
    GoTo(ssMainMenu);
    return;
  }
  OrlixScreen1->Clear(0, 0, 0, 0);
  OrlixScreen1->BeginScene();
  OrlixSprite1->Draw();
  DrawPicture("mainback", 0, 0);
  DrawLights(false);
  OrlixGUI1->Draw();
  DrawHiScores();
  DrawRunningText();
  if (Cursor) Cursor->DoDraw();
  OrlixScreen1->EndScene();
}

void TForm1::DrawHiScores() {
  orlix::TOrlixFont& font = *OrlixFont1;
  font.SetFont("DS Crystal", 16, 0);
  auto centred = [&font](std::int32_t x, std::int32_t y, const std::string& text) {
    font.TextOut(x - font.TextWidth(text) / 2, y, text);
  };
  for (int i = 1; i <= 10; ++i) {
    // The rows appear one by one, every second tick: row 1 once StateTick is 3, row 10 once it is
    // 21. With the row height of 23 they stand at y 203 to 410.
    if (2 * i >= StateTick) break;
    const std::int32_t y = 23 * i + 180;
    const THiScoreEntry& entry = HiScores[i - 1];
    centred(177, y, entry.Place);
    centred(390, y, entry.Name);
    centred(608, y, entry.Points);
  }
}

void TForm1::LeaveHiScoreScreen() {
  FreeGuiList();
  for (std::int32_t i = 0; i < OrlixSprite1->Count(); ++i)
    if (OrlixSprite1->Items(i)->Name == "scrHiscr") OrlixSprite1->Items(i)->Dead();
  Cursor->Dead();
  OrlixSprite1->Dead();
}

// ---- The yes/no dialog: exit_dialog, clear_hi_scores, quit_dialog -----------------------

void TForm1::EnterExitDialog() {
  OpenDialog({"scr_ExitTheGame", "exitthegame", 20, false, nullptr, true,
              [this] {
                // The way out keeps the settings however it was reached.
                SaveConfig(false);
                GoTo(ssPublisher);
              },
              [this] { GoTo(ssMainMenu); }});
}

// The score panel is named as the picture under the question, so the table's background stays in
// view. Yes saves the reset table before going back, so the file and the screen agree.
void TForm1::EnterClearDialog() {
  OpenDialog({"scr_clearhiscr", "clearhiscr", 30, false, "scr_hiscr", false,
              [this] {
                ResetHiScores(HiScores);
                SaveConfig(false);
                PlaySound("check");
                GoTo(ssHiScores);
              },
              [this] { GoTo(ssHiScores); }});
}

// Asked over a running game: No returns with Back to the state that was interrupted, while Yes
// gives the game up. The high Z of 2000 belongs to this case; the menu dialogs use 20 and 30.
void TForm1::EnterQuitDialog() {
  OpenDialog({"scr_exitgame", "menuexitgame", 2000, true, nullptr, false, [this] { ReturnToMenus(ssMainMenu); },
              [this] { Back(); }});
}

// The one set-up for all three questions. The description is kept in the Dialog member because the
// button actions, DialogFrame and LeaveDialog all read it later; it must not be replaced while a
// dialog is open.
void TForm1::OpenDialog(TYesNoDialog dialog) {
  Dialog = std::move(dialog);
  KeyReleased.fill(false);
  NewGuiList();
  orlix::TOrlixSprite* engine = OrlixSprite1.get();
  MenuScreen = new TMenuScreen(engine, 120, -400, Dialog.Z, Dialog.Picture, Dialog.SpriteName, 255, true);
  auto yes = [this] { Dialog.Yes(); };
  auto no = [this] {
    PlaySound("check");
    Dialog.No();
  };
  // Over a game No comes first, so that a stray Enter keeps the game.
  if (Dialog.OverPlay) {
    MakeButton(0, "b_no", 528, 445, no);
    MakeButton(1, "b_yes", 458, 444, yes);
    // A running game has no menu lights, so they are made here, before SetLightLayout places them;
    // the menu dialogs just move the lights that are already there.
    MakeMenuLights();
  } else {
    MakeButton(0, "b_yes", 458, 444, yes);
    MakeButton(1, "b_no", 528, 445, no);
  }
  // Hidden until SlidePanelDown has the panel at rest, which also keeps the Y and N keys from
  // answering early.
  Buttons[0]->Visible = Buttons[1]->Visible = false;
  SetLightLayout(true);
  Cursor = new TCursor(engine);
  StateTick = 0;
  OrlixSprite1->Move(orlix::kFirstMoveCount);
}

void TForm1::DialogFrame() {
  SlidePanelDown();
  // Mirrors the slot order chosen in OpenDialog; the two must change together, or the Y key would
  // press No.
  orlix::TOrlixButton* yes = Buttons[Dialog.OverPlay ? 1 : 0];
  orlix::TOrlixButton* no = Buttons[Dialog.OverPlay ? 0 : 1];
  if (AnswerYesNoKeys(yes, no)) return;
  if (EscapeReleased()) {
    // Calls the answer directly instead of clicking No, because EscapeReleased has already played
    // its sound.
    Dialog.No();
    return;
  }
  OrlixScreen1->Clear(0, 0, 0, 0);
  OrlixScreen1->BeginScene();
  if (Dialog.OverPlay) {
    if (Cursor) Cursor->DoMove(1.0f);
    OrlixSprite1->Draw();
    DrawLights(true);
    OrlixGUI1->Draw();
    if (Cursor) Cursor->DoDraw();
    DrawHud();
  } else {
    OrlixSprite1->Draw();
    if (Dialog.Under) DrawPicture(Dialog.Under, 75, 62);
    DrawPicture("mainback", 0, 0);
    // The frame picture has just been drawn over everything, so with a picture underneath the
    // question is drawn again on top.
    if (Dialog.Under) MenuScreen->DoDraw();
    DrawLights(false);
    OrlixGUI1->Draw();
    if (Cursor) Cursor->DoDraw();
  }
  OrlixScreen1->EndScene();
}

void TForm1::LeaveDialog() {
  FreeGuiList();
  MenuScreen->Dead();
  if (Dialog.OverPlay) {
    // The lights were the dialog's own.
    for (TLight* light : Lights)
      if (light) light->Dead();
  }
  // When PointerStays is set the pointer is marked only after the engine's Dead call. The exit
  // dialog uses this, as PublisherFrame goes on drawing Cursor and EnterPublisher makes no new
  // one.
  if (!Dialog.PointerStays) Cursor->Dead();
  OrlixSprite1->Dead();
  if (Dialog.PointerStays) Cursor->Dead();
  // The dialog's own lights have been marked above, so their pointers are cleared; the menu's
  // lights live on and go back to their places.
  if (Dialog.OverPlay) Lights.fill(nullptr);
  else SetLightLayout(false);
}

// ---- The way out (publisher) ---------------------------------------------------------------

void TForm1::EnterPublisher() {
  OrlixScreen1->ShowMouseCursor = true;
  Window.ShowCursor(true);
  // The GUI stops listening, since from here on clicks go through FormMouseDown to the share
  // screen.
  OrlixGUI1->Unhook();
  if (ShareScreen && ShareScreen->Valid) return;
  // Without a valid screen there is nothing to wait for: a countdown of 0 lets FormCloseQuery
  // agree at once, so it is set before the request.
  if (ShareScreen) ShareScreen->Countdown = 0;
  OnCloseRequest();
}

void TForm1::PublisherFrame() {
  // Reaching 0 does not close anything; it only makes FormCloseQuery accept the next request.
  if (ShareScreen->Countdown > 0) --ShareScreen->Countdown;
  OrlixScreen1->Clear(0, 0, 0, 0);
  OrlixScreen1->BeginScene();
  int x = 0, y = 0;
  PointerPosition(x, y);
  ShareScreen->UpdateHover(x, y);
  ShareScreen->Draw(*ShareList, *OrlixFont3);
  if (Cursor) Cursor->DoDraw();
  OrlixScreen1->EndScene();
}

// ---- Game over -----------------------------------------------------------------------------

void TForm1::EnterGameOverWidgets() {
  NewGuiList();
  MakeButton(0, "b_yes", 458, 444, [this] { AnswerSendScore(); });
  MakeButton(1, "b_no", 528, 445, [this] { AnswerKeepScore(); });
  Buttons[0]->Visible = Buttons[1]->Visible = false;
  // Black for the name field; set before MakeEdit, which copies the font's colours. The field
  // starts with the name entered last time.
  OrlixBitmapFont1->SetRed(0);
  OrlixBitmapFont1->SetGreen(0);
  OrlixBitmapFont1->SetBlue(0);
  MakeEdit("editname", "NameEdit", 268, 388, HiScoreName);
}

}  // namespace quenrax
