// Engine component (being built).
#pragma once

namespace orlix {

class TOrlixBitmapFont {
 public:
};

}  // namespace orlix
