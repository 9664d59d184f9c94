// The pause: play stands still as under the quit dialog (no frame of play runs, nothing is
// drawn at random) and a panel over the frozen field says how to go on.
#include "engine/OrlixFont.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixSprite.h"
#include "game/app/GameKeys.h"
#include "game/app/PanelLook.h"
#include "game/app/Unit_space.h"
#include "game/player/Prizes.h"

namespace quenrax {

void TForm1::TogglePause() {
  if (ScreenIs(ssPlay)) Overlay(ssPause);
  else if (ScreenIs(ssPause)) Back();  // play goes on where it stood
}

void TForm1::EnterPause() { KeyReleased.fill(false); }

void TForm1::PauseFrame() {
  // Esc resumes here: the quit dialog is one more Esc away, from play.
  if (TakeRelease(platform::VK_P) || EscapeReleased()) {
    TogglePause();
    return;
  }
  OrlixScreen1->Clear(0, 0, 0, 0);
  OrlixScreen1->BeginScene();
  OrlixSprite1->Draw();
  DrawIndicatorFigures();
  DrawHud();
  // The panel the menus draw their dialogs on, with the title at 282 and the hint at 340.
  DrawPanel(*OrlixScreen1, {260, 262, 280, 114}, kPanelCyan, 255);
  orlix::TOrlixFont& title = PanelFont(*OrlixScreen1, TPanelFace::Headline, 22);
  const std::string paused = "PAUSED";
  HeadlineText(title, 400 - title.TextWidth(paused) / 2, 282, paused, kPanelCyan);
  DrawDivider(*OrlixScreen1, 290, 326, 220, kPanelCyan);
  orlix::TOrlixFont& small = PanelFont(*OrlixScreen1, TPanelFace::Body, 11);
  const std::string hint = "P or Esc to go on";
  small.TextOutColor(400 - small.TextWidth(hint) / 2, 340, hint, std::uint8_t(kPanelTextSoft >> 16),
                     std::uint8_t(kPanelTextSoft >> 8), std::uint8_t(kPanelTextSoft), 255);
  OrlixScreen1->EndScene();
}

void TForm1::LeavePause() { KeyReleased.fill(false); }

}  // namespace quenrax
