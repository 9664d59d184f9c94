#include "game/app/ScreenStates.h"

#include "game/app/Unit_space.h"

namespace quenrax {

std::span<const TScreenState> ScreenStates() {
  using T = TForm1;
  constexpr TFrameTimer Menu = TFrameTimer::Menu, Game = TFrameTimer::Game;
  static constexpr TScreenState kTable[] = {
    // state          name               timer enter                   frame                   leave
    {ssQuitDialog,    "quit_dialog",     Game, &T::EnterQuitDialog,    &T::DialogFrame,        &T::LeaveQuitDialog},
    {ssLogo,          "logo",            Menu, &T::EnterLogo,          &T::LogoFrame,          &T::LeaveLogo},
    {ssMainMenu,      "main_menu",       Menu, &T::EnterMainMenu,      &T::MainMenuFrame,      &T::LeaveMainMenu},
    {ssHelp,          "help",            Menu, &T::EnterHelp,          &T::HelpFrame,          &T::LeaveHelp},
    {ssOptions,       "options",         Menu, &T::EnterOptions,       &T::OptionsFrame,       &T::LeaveOptions},
    {ssHiScores,      "hi_scores",       Menu, &T::EnterHiScoreScreen, &T::HiScoreFrame,       &T::LeaveHiScoreScreen},
    {ssClearHiScores, "clear_hi_scores", Menu, &T::EnterClearDialog,   &T::DialogFrame,        &T::LeaveClearDialog},
    {ssExitDialog,    "exit_dialog",     Menu, &T::EnterExitDialog,    &T::DialogFrame,        &T::LeaveExitDialog},
    {ssPlay,          "play",            Game, &T::EnterPlay,          &T::PlayFrame,          &T::LeavePlay},
    {ssGameOver,      "game_over",       Game, &T::EnterGameOver,      &T::GameOverFrame,      &T::LeaveGameOver},
    {ssStageIntro,    "stage_intro",     Game, &T::EnterStageIntro,    &T::StageIntroFrame,    nullptr},
    {ssStageComplete, "stage_complete",  Game, &T::EnterStageComplete, &T::StageCompleteFrame, &T::LeaveStageComplete},
    {ssPublisher,     "publisher",       Menu, &T::EnterPublisher,     &T::PublisherFrame,     nullptr},
    {ssPause,         "pause",           Game, &T::EnterPause,         &T::PauseFrame,         &T::LeavePause},
  };
  return kTable;
}

const TScreenState* FindScreenState(std::uint8_t state) {
  for (const TScreenState& row : ScreenStates())
    if (row.State == state) return &row;
  return nullptr;
}

const TScreenState* FindScreenState(std::string_view name) {
  for (const TScreenState& row : ScreenStates())
    if (row.Name == name) return &row;
  return nullptr;
}

std::string_view ScreenStateName(std::uint8_t state) {
  const TScreenState* row = FindScreenState(state);
  return row ? row->Name : "";
}

}  // namespace quenrax
