/*
 * Counts the play frames in which the held keys equal the pilot's advice. A hook chained onto the
 * application's before-messages callback stores the advice, and AfterFrame, called once the frame
 * is done, compares it and clears it.
 */
#include "game/app/PilotAgreement.h"

#include "engine/OrlixApplication.h"
#include "game/app/GameKeys.h"
#include "game/app/Unit_space.h"

namespace quenrax {

std::uint8_t HeldFlyingKeys() {
  return std::uint8_t((LeftHeld() ? TAutopilot::kPilotLeft : 0) | (RightHeld() ? TAutopilot::kPilotRight : 0) |
                      (UpHeld() ? TAutopilot::kPilotUp : 0) | (DownHeld() ? TAutopilot::kPilotDown : 0) |
                      (FireHeld() ? TAutopilot::kPilotFire : 0));
}

TPilotAgreement::TPilotAgreement(TForm1& form) : Form_(form), Pilot_(form) {
  orlix::TApplication& app = orlix::Application();
  Previous_ = app.OnBeforeMessages;
  app.OnBeforeMessages = [this] {
    if (Previous_) Previous_();
    BeforeMessages();
  };
}

// Puts back the callback saved at construction, so a hook set on top of this one has to be removed
// first.
TPilotAgreement::~TPilotAgreement() { orlix::Application().OnBeforeMessages = Previous_; }

void TPilotAgreement::BeforeMessages() {
  // Once a frame, where the pilot itself would decide: before the frame's events.
  if (Form_.FrameCounter == AdviceFrame_) return;
  AdviceFrame_ = Form_.FrameCounter;
  Advice_.reset();
  if (ScreenIs(ssPlay)) Advice_ = Pilot_.Advise();
}

void TPilotAgreement::AfterFrame() {
  if (!Advice_) return;
  ++PlayFrames_;
  if (*Advice_ == HeldFlyingKeys()) ++Agreed_;
  Advice_.reset();
}

}  // namespace quenrax
