// Engine component (being built).
#pragma once

namespace orlix {

class TOrlixSound3D {
 public:
};

}  // namespace orlix
