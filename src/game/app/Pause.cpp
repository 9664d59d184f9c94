// The pause: play stands still as under the quit dialog (no frame of play runs, nothing is
// drawn at random) and a panel over the frozen field says how to go on.
#include "engine/OrlixFont.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixSprite.h"
#include "game/app/GameKeys.h"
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
  if (orlix::TImageListItem* field = OrlixImageList1->Find("editname"); field && field->Texture) {
    constexpr float kScale = 1.5f;
    const float x = 400.0f - float(field->ImageWidth) * kScale / 2.0f;
    const float y = 300.0f - float(field->ImageHeight) * kScale / 2.0f;
    field->DrawAlpha({.X = x, .Y = y, .ScaleX = kScale, .ScaleY = kScale, .Colors = orlix::EveryCorner(0xE6FFFFFF), .PatternIndex = 1}, false);
  }
  orlix::TOrlixFont& font = *OrlixFont1;
  const std::string title = "PAUSED";
  font.TextOutColor(400 - font.TextWidth(title) / 2, 282, title, 20, 20, 30, 255);
  const std::string hint = "P or Esc to go on";
  font.TextOut(400 - font.TextWidth(hint) / 2, 340, hint);
  OrlixScreen1->EndScene();
}

void TForm1::LeavePause() { KeyReleased.fill(false); }

}  // namespace quenrax
