/*
 * Moves the form between its screens by looking up a row of one constant table and calling the
 * member functions it names. GoTo leaves everything now showing and enters another state, Overlay
 * enters a state on top of the current one, and Back uncovers what lies beneath. They share
 * ScreenState, the StatesBelow stack and FlowStarted, and reach Enter through Show. The window's
 * close request is answered by state, mostly with these same moves.
 */
#include "game/app/ScreenStates.h"

#include "engine/OrlixApplication.h"
#include "engine/OrlixGUI.h"
#include "engine/OrlixTimer.h"
#include "game/app/AttractMode.h"
#include "game/app/Unit_space.h"

namespace quenrax {

std::uint8_t ScreenState = ssLogo;

// Sets the number alone: no Leave function runs, and the timers and the form's StatesBelow and
// FlowStarted stay as they are.
void ResetScreenState() { ScreenState = ssLogo; }

bool ScreenIs(std::uint8_t state) { return ScreenState == state; }

std::span<const TScreenState> ScreenStates() {
  using T = TForm1;
  constexpr TFrameTimer Menu = TFrameTimer::Menu, Game = TFrameTimer::Game;
  // Static, because the span returned here and the row pointers from FindScreenState refer to it
  // after the call has ended.
  static constexpr TScreenState kTable[] = {
    // state          name               timer enter                   frame                   leave
    {ssQuitDialog,    "quit_dialog",     Game, &T::EnterQuitDialog,    &T::DialogFrame,        &T::LeaveDialog},
    {ssLogo,          "logo",            Menu, &T::EnterLogo,          &T::LogoFrame,          &T::LeaveLogo},
    {ssMainMenu,      "main_menu",       Menu, &T::EnterMainMenu,      &T::MainMenuFrame,      &T::LeaveMainMenu},
    {ssHelp,          "help",            Menu, &T::EnterHelp,          &T::HelpFrame,          &T::LeaveHelp},
    {ssOptions,       "options",         Menu, &T::EnterOptions,       &T::OptionsFrame,       &T::LeaveOptions},
    {ssHiScores,      "hi_scores",       Menu, &T::EnterHiScoreScreen, &T::HiScoreFrame,       &T::LeaveHiScoreScreen},
    {ssClearHiScores, "clear_hi_scores", Menu, &T::EnterClearDialog,   &T::DialogFrame,        &T::LeaveDialog},
    {ssExitDialog,    "exit_dialog",     Menu, &T::EnterExitDialog,    &T::DialogFrame,        &T::LeaveDialog},
    {ssPlay,          "play",            Game, &T::EnterPlay,          &T::PlayFrame,          nullptr},
    {ssGameOver,      "game_over",       Game, &T::EnterGameOver,      &T::GameOverFrame,      &T::LeaveGameOver},
    {ssStageIntro,    "stage_intro",     Game, &T::EnterStageIntro,    &T::StageIntroFrame,    nullptr},
    {ssStageComplete, "stage_complete",  Game, &T::EnterStageComplete, &T::StageCompleteFrame, &T::LeaveStageComplete},
    {ssPublisher,     "publisher",       Menu, &T::EnterPublisher,     &T::PublisherFrame,     nullptr},
    {ssPause,         "pause",           Game, &T::EnterPause,         &T::PauseFrame,         &T::LeavePause},
  };
  return kTable;
}

const TScreenState* FindScreenState(std::uint8_t state) {
  // Rows are matched by their State field, not by position, so their order does not matter to this
  // lookup.
  for (const TScreenState& row : ScreenStates())
    if (row.State == state) return &row;
  return nullptr;
}

const TScreenState* FindScreenState(std::string_view name) {
  // The text is compared exactly, case included, so "Play" finds no row while "play" does.
  for (const TScreenState& row : ScreenStates())
    if (row.Name == name) return &row;
  return nullptr;
}

std::string_view ScreenStateName(std::uint8_t state) {
  const TScreenState* row = FindScreenState(state);
  return row ? row->Name : "";
}

// ---- Moves between states ------------------------------------------------------------------

void TForm1::UseTimer(TFrameTimer timer) {
  // The running one stops first: the two never give frames together.
  orlix::TOrlixTimer& on = timer == TFrameTimer::Menu ? *OrlixTimer1 : *GameTimer;
  orlix::TOrlixTimer& off = timer == TFrameTimer::Menu ? *GameTimer : *OrlixTimer1;
  off.SetEnabled(false);
  on.SetEnabled(true);
}

// Does nothing for a number without a row or a row whose Leave is null, such as ssPlay.
void TForm1::LeaveScreen(std::uint8_t state) {
  const TScreenState* row = FindScreenState(state);
  if (row && row->Leave) (this->*row->Leave)();
}

void TForm1::Show(const TScreenState& row) {
  UseTimer(row.Timer);
  // Set before Enter runs, so a ScreenIs call or a further move made inside Enter already sees the
  // new state.
  ScreenState = row.State;
  (this->*row.Enter)();
}

// An unknown state returns before anything is undone. With ssQuitDialog over ssPause, the order is
// LeaveDialog, LeavePause, onTheWay, then the new state's Enter.
void TForm1::GoTo(std::uint8_t state, const std::function<void()>& onTheWay) {
  const TScreenState* row = FindScreenState(state);
  if (!row) return;
  // Until the first move, ScreenState holds ssLogo without EnterLogo having run, so there is
  // nothing to leave.
  if (FlowStarted) {
    LeaveScreen(ScreenState);
    // Covered states are left from the top down. Their Enter ran without a matching Leave, which
    // is made up for here.
    for (; !StatesBelow.empty(); StatesBelow.pop_back()) LeaveScreen(StatesBelow.back());
  }
  FlowStarted = true;
  // Runs when the old screens are gone and the new one is not yet entered; the options' close
  // request restores its values at this point.
  if (onTheWay) onTheWay();
  Show(*row);
}

void TForm1::Overlay(std::uint8_t state) {
  const TScreenState* row = FindScreenState(state);
  if (!row) return;
  // The covered state is remembered, not left: its Leave waits until it is itself left.
  StatesBelow.push_back(ScreenState);
  Show(*row);
}

// Does nothing when no state is covered. The state returned to is not entered again; it goes on as
// it was.
void TForm1::Back() {
  if (StatesBelow.empty()) return;
  LeaveScreen(ScreenState);
  const std::uint8_t below = StatesBelow.back();
  StatesBelow.pop_back();
  // The covered state may use the other timer, and since its Enter is not called, its timer has to
  // be switched on here.
  if (const TScreenState* row = FindScreenState(below)) UseTimer(row->Timer);
  ScreenState = below;
}

// ---- The window's close request --------------------------------------------------------------

void TForm1::OnCloseRequest() {
  // A demo is the menu's: it ends, and the menu's way out opens.
  if (Attract->DemoActive()) Attract->End();
  // Read after a demo has ended, so the case chosen is that of the state the demo leaves behind.
  switch (ScreenState) {
    case ssPublisher:
      // A refusal here keeps the program running, with nothing closed yet.
      if (!FormCloseQuery()) break;
      FormClose();
      Closed = true;
      orlix::Application().Terminate();
      break;
    // A second request says yes to the way out it opened.
    case ssExitDialog:
    case ssQuitDialog: Dialog.Yes(); break;
    case ssOptions: GoTo(ssExitDialog, [this] { RestoreOptions(); }); break;  // as Esc, unapplied
    case ssLogo:
    case ssMainMenu:
    case ssHelp:
    case ssHiScores:
    case ssClearHiScores: GoTo(ssExitDialog); break;
    case ssPlay:
    case ssPause:
    case ssStageIntro: Overlay(ssQuitDialog); break;
    // The name entry's panel and widgets cannot stand under a dialog: the score is kept under
    // the name in the field, as Enter and No would keep it.
    case ssGameOver:
      // An empty or absent field leaves HiScoreName as it was.
      if (Edit && !Edit->Text.empty()) HiScoreName = Edit->Text;
      AnswerKeepScore();
      break;
    case ssStageComplete: CloseDeferred = true; break;
    default: break;
  }
}

}  // namespace quenrax
