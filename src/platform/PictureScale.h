// Scales a finished picture of 32-bit pixels into a larger or smaller one in one pass: nearest
// at a whole scale (each pixel a block), linear otherwise. Pixels are read as four 8-bit
// channels, so any 32-bit channel order comes out in the same order.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

struct TPixels {
  std::uint32_t* Pixels = nullptr;
  int Width = 0, Height = 0;
  int Pitch = 0;  // bytes per row
};

// Where an output column or row reads: a source index, the one after it (the same at the
// far edge) and that one's weight in 1/256.
struct TScaleTap {
  int Index = 0, Next = 0;
  std::uint32_t Weight = 0;
};

// Keeps its tables and two scaled rows between pictures of the same sizes.
class TPictureScaler {
 public:
  // from and to must not overlap; sizes of zero do nothing.
  void Scale(const TPixels& from, TPixels to);

 private:
  std::vector<TScaleTap> Columns_, Rows_;
  int ColumnsFrom_ = 0, ColumnsTo_ = 0, RowsFrom_ = 0, RowsTo_ = 0;
  std::vector<std::uint32_t> Upper_, Lower_;  // the two source rows around an output row, scaled across
  int UpperRow_ = -1, LowerRow_ = -1;

  void ScaleNearest(const TPixels& from, TPixels& to, int scaleX, int scaleY);
  void ScaleLinear(const TPixels& from, TPixels& to);
  const std::uint32_t* ScaledRow(const TPixels& from, int row);
};

}  // namespace platform
