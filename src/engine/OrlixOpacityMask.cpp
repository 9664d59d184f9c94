/*
 * Packs a texture into bit rows, 64 texels to a word, so that a caller can test many texels with
 * one read. The constructor fills a forward and a reversed copy together. Run then joins two
 * neighbouring words of either copy into an unaligned window, and Word supplies zeros beyond a
 * row's ends.
 */
#include "engine/OrlixOpacityMask.h"

#include <algorithm>
#include <cstring>

namespace orlix {

TOpacityMask::TOpacityMask(const TOrlixTexture& texture, int width, int height)
    : Width_(std::max(width, 0)), Height_(std::max(height, 0)), WordsPerRow_((Width_ + 63) / 64) {
  Bits_.assign(std::size_t(WordsPerRow_) * Height_, 0);
  Mirrored_.assign(Bits_.size(), 0);
  // A texture whose bytes a device let go reads as empty here; the image list refills it first.
  const int rows = texture.Bits.empty() ? 0 : std::min(Height_, texture.Height);
  const int columns = std::min(Width_, texture.Width);
  const bool argb = BytesPerPixel(texture.Format) == 4;
  for (int y = 0; y < rows; ++y) {
    std::uint64_t* row = Bits_.data() + std::size_t(y) * WordsPerRow_;
    std::uint64_t* mirrored = Mirrored_.data() + std::size_t(y) * WordsPerRow_;
    const std::uint8_t* texels = texture.Bits.data() + std::size_t(y) * texture.Pitch;
    for (int x = 0; x < columns; ++x) {
      std::uint32_t value;
      if (argb) std::memcpy(&value, texels + std::size_t(x) * 4, 4);
      else value = texture.PixelAt(x, y);
      if (value == 0) continue;
      row[x / 64] |= std::uint64_t(1) << (x % 64);
      // In a picture 70 wide, column 0 goes to m = 69, which is bit 5 of word 1.
      const int m = Width_ - 1 - x;
      mirrored[m / 64] |= std::uint64_t(1) << (m % 64);
    }
  }
}

std::uint64_t TOpacityMask::Word(const std::vector<std::uint64_t>& bits, int y, int index) const {
  if (index < 0 || index >= WordsPerRow_) return 0;
  return bits[std::size_t(y) * WordsPerRow_ + index];
}

std::uint64_t TOpacityMask::Run(int x, int y, bool mirrored) const {
  if (y < 0 || y >= Height_ || x >= Width_ || x <= -64) return 0;
  const std::vector<std::uint64_t>& bits = mirrored ? Mirrored_ : Bits_;
  // Floor division, so that columns left of the picture fall in word -1, which is empty.
  const int index = x >= 0 ? x / 64 : -1;
  // For x = -3 the index is -1 and the shift 61, so column 0 lands on bit 3.
  const int shift = x - index * 64;
  const std::uint64_t low = Word(bits, y, index) >> shift;
  // An aligned read must stop here: shifting a 64-bit word by 64 is undefined.
  if (shift == 0) return low;
  return low | (Word(bits, y, index + 1) << (64 - shift));
}

}  // namespace orlix
