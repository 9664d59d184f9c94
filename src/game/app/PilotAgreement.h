// How closely a replayed game's keys follow the built-in pilot: before each frame that begins
// in play, a pilot of its own says what it would hold; after the frame, the keys the player
// held are compared with that. The game is not touched: the pilot only looks.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "game/app/Autopilot.h"

namespace quenrax {

class TForm1;

// The flying keys held now, as TAutopilot::kPilot... bits.
std::uint8_t HeldFlyingKeys();

class TPilotAgreement {
 public:
  explicit TPilotAgreement(TForm1& form);
  ~TPilotAgreement();
  TPilotAgreement(const TPilotAgreement&) = delete;
  TPilotAgreement& operator=(const TPilotAgreement&) = delete;

  // After every frame.
  void AfterFrame();
  std::int64_t Agreed() const { return Agreed_; }
  std::int64_t PlayFrames() const { return PlayFrames_; }

 private:
  void BeforeMessages();

  TForm1& Form_;
  TAutopilot Pilot_;
  std::function<void()> Previous_;
  std::optional<std::uint8_t> Advice_;
  std::int64_t AdviceFrame_ = -1;
  std::int64_t Agreed_ = 0, PlayFrames_ = 0;
};

}  // namespace quenrax
