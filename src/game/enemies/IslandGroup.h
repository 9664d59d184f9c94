// The island group on the field: its three guns, their present flags, its ground sprites,
// and the pacing of its volleys.
#pragma once
#include <cstdint>
#include <memory>

namespace quenrax {

class TIslandPushka;
class TIslandBack;
class TIslandRound;

// What the parts of one island share. Each part keeps its own island's record, so a part
// that is still on the field after a successor island was built acts only on its own
// island. A part clears its entry here when it is freed.
struct TIsland {
  TIslandPushka* Guns[3] = {nullptr, nullptr, nullptr};
  bool GunPresent[3] = {false, false, false};
  TIslandBack* Back = nullptr;
  TIslandRound* Deck = nullptr;
};

// The current island, as the frame loop and the stage setup see it.
struct TIslandGroup {
  TIslandPushka* Guns[3] = {nullptr, nullptr, nullptr};
  bool GunPresent[3] = {false, false, false};
  TIslandBack* Back = nullptr;
  TIslandRound* Deck = nullptr;
  bool Active = false;
  std::int32_t FireTick = 0;
  // The current island's own record (shared with its parts); empty before the first island.
  std::shared_ptr<TIsland> Island;
};

}  // namespace quenrax
