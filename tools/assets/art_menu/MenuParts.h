// The menu file's larger pictures, split by kind.
#pragma once
#include "AssetTypes.h"

namespace assets::artmenu {

// Backdrop and decoration: "logo", "mainback", "before", "name", "more1".
TArtImage StudioLogo();
TArtImage MainFrame();
TArtImage Foreground();
TArtImage GameName();
TArtImage StarWisps();

// Panels: "scr_opt", "scr_help".."scr_help4", "scr_hiscr", "scr_ExitTheGame", "scr_clearhiscr".
TArtImage OptionsPanel();
TArtImage HelpMission();
TArtImage HelpControls();
TArtImage HelpPrizes();
TArtImage HelpScoring();
TArtImage HiScorePanel();
enum class TDialogIcon { Power, Erase };
TArtImage DialogPanel(const char* name, const char* headline, const char* subline, TDialogIcon icon);

}  // namespace assets::artmenu
