// Engine component (being built).
#pragma once

namespace orlix {

class TOrlixFont {
 public:
};

}  // namespace orlix
