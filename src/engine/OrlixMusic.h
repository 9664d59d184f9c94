// Engine component (being built).
#pragma once

namespace orlix {

class TOrlixMusic {
 public:
};

}  // namespace orlix
