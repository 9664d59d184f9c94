// Engine component (being built).
#pragma once

namespace orlix {

class TOrlixGUI {
 public:
};
class TOrlixGUIList {};
class TOrlixButton {};
class TOrlixEdit {};

}  // namespace orlix
