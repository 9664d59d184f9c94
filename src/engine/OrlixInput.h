// Engine component (being built).
#pragma once

namespace orlix {

class TOrlixInput {
 public:
};

}  // namespace orlix
