// One bit per texel of a picture: set where the stored texel is not all-zero, which is what
// the sprites' pixel-exact collision asks of a texel. Rows are read 64 texels at a time.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/OrlixDevice.h"

namespace orlix {

class TOpacityMask {
 public:
  TOpacityMask() = default;
  // Texels [0, width) x [0, height) of level 0; those past the texture count as empty.
  TOpacityMask(const TOrlixTexture& texture, int width, int height);

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  bool At(int x, int y) const { return (Run(x, y, false) & 1) != 0; }

  // 64 texels of row y from column x on: bit i is column x + i. Mirrored, the row is read
  // right to left: bit i is column Width - 1 - x - i. Anything outside the picture is empty.
  std::uint64_t Run(int x, int y, bool mirrored) const;

 private:
  int Width_ = 0, Height_ = 0;
  int WordsPerRow_ = 0;
  std::vector<std::uint64_t> Bits_;      // row-major; bit x % 64 of word x / 64
  std::vector<std::uint64_t> Mirrored_;  // the same rows reversed, so mirrored reads run forward

  std::uint64_t Word(const std::vector<std::uint64_t>& bits, int y, int index) const;
};

}  // namespace orlix
