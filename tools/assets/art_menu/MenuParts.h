// The menu file's larger pictures, split by kind.
#pragma once
#include "AssetTypes.h"

namespace artmenu {

// Backdrop and decoration: "logo", "mainback", "before", "name", "more1".
assets::TArtImage StudioLogo();
assets::TArtImage MainFrame();
assets::TArtImage Foreground();
assets::TArtImage GameName();
assets::TArtImage StarWisps();

// Panels: "scr_opt", "scr_help".."scr_help4", "scr_hiscr", "scr_ExitTheGame", "scr_clearhiscr".
assets::TArtImage OptionsPanel();
assets::TArtImage HelpMission();
assets::TArtImage HelpControls();
assets::TArtImage HelpPrizes();
assets::TArtImage HelpScoring();
assets::TArtImage HiScorePanel();
enum class TDialogIcon { Power, Erase };
assets::TArtImage DialogPanel(const char* name, const char* headline, const char* subline, TDialogIcon icon);

}  // namespace artmenu
