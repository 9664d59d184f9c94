#include "platform/PictureScale.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

const std::uint32_t* RowOf(const TPixels& pixels, int y) {
  return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels.Pixels) +
                                                std::size_t(y) * pixels.Pitch);
}
std::uint32_t* RowOf(TPixels& pixels, int y) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels.Pixels) +
                                          std::size_t(y) * pixels.Pitch);
}

// b's share f of 256, on all four channels.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  const std::uint32_t g = 256 - f;
  const std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  return rb | (ag << 8);
}

#if defined(__SSE2__)
// Lerp on channel words: a's share wa and b's share wb (of 256) each. Each product is at most
// 255 * 256 and the two shares add up to no more: 16 bits hold the sum.
inline __m128i LerpWords(__m128i a, __m128i b, __m128i wa, __m128i wb) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)), 8);
}
#endif

// The same over a row, with one weight.
void LerpRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t f, std::uint32_t* out, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i wb = _mm_set1_epi16(short(f)), wa = _mm_set1_epi16(short(256 - f));
  for (; i + 4 <= count; i += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = LerpWords(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero), wa, wb);
    const __m128i hi = LerpWords(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero), wa, wb);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < count; ++i) out[i] = Lerp(a[i], b[i], f);
}

// One row scaled across: output pixel x mixes the two source pixels its tap names. Two
// output pixels at a time with SSE2, by Lerp's sums.
void ScaleAcross(const std::uint32_t* in, const std::vector<TScaleTap>& taps, std::uint32_t* out) {
  std::size_t x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; x + 2 <= taps.size(); x += 2) {
    const TScaleTap& a = taps[x];
    const TScaleTap& b = taps[x + 1];
    const __m128i left = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(in[b.Index]), int(in[a.Index])), zero);
    const __m128i right = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(in[b.Next]), int(in[a.Next])), zero);
    const short fa = short(a.Weight), fb = short(b.Weight);
    const __m128i f = _mm_set_epi16(fb, fb, fb, fb, fa, fa, fa, fa);
    const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(LerpWords(left, right, g, f), zero));
  }
#endif
  for (; x < taps.size(); ++x) {
    const TScaleTap& tap = taps[x];
    out[x] = tap.Weight ? Lerp(in[tap.Index], in[tap.Next], tap.Weight) : in[tap.Index];
  }
}

// Output pixel i's centre mapped onto the source, whose pixel centres lie on whole numbers
// plus a half; past the outer centres the edge pixel holds.
void MakeTaps(std::vector<TScaleTap>& taps, int from, int to) {
  taps.resize(std::size_t(to));
  const std::int64_t step = (std::int64_t(from) << 16) / to;
  for (int i = 0; i < to; ++i) {
    const std::int64_t at = std::max<std::int64_t>(0, step * i + step / 2 - 0x8000);
    TScaleTap& tap = taps[std::size_t(i)];
    tap.Index = int(std::min<std::int64_t>(at >> 16, from - 1));
    tap.Next = std::min(tap.Index + 1, from - 1);
    tap.Weight = tap.Next == tap.Index ? 0 : std::uint32_t((at & 0xFFFF) >> 8);
  }
}

}  // namespace

void TPictureScaler::Scale(const TPixels& from, TPixels to) {
  if (from.Width <= 0 || from.Height <= 0 || to.Width <= 0 || to.Height <= 0) return;
  if (to.Width % from.Width == 0 && to.Height % from.Height == 0) {
    ScaleNearest(from, to, to.Width / from.Width, to.Height / from.Height);
    return;
  }
  ScaleLinear(from, to);
}

void TPictureScaler::ScaleNearest(const TPixels& from, TPixels& to, int scaleX, int scaleY) {
  for (int y = 0; y < from.Height; ++y) {
    const std::uint32_t* in = RowOf(from, y);
    std::uint32_t* first = RowOf(to, y * scaleY);
    std::uint32_t* out = first;
    if (scaleX == 1) std::memcpy(out, in, std::size_t(from.Width) * 4);  // the window at 1:1, every frame
    else
      for (int x = 0; x < from.Width; ++x)
        for (int k = 0; k < scaleX; ++k) *out++ = in[x];
    for (int k = 1; k < scaleY; ++k) std::memcpy(RowOf(to, y * scaleY + k), first, std::size_t(to.Width) * 4);
  }
}

// Source row `row` scaled across, kept while the next output rows still read it.
const std::uint32_t* TPictureScaler::ScaledRow(const TPixels& from, int row) {
  if (row == UpperRow_) return Upper_.data();
  if (row == LowerRow_) return Lower_.data();
  // Rows are asked for downwards: the older of the two makes room.
  std::swap(Upper_, Lower_);
  std::swap(UpperRow_, LowerRow_);
  LowerRow_ = row;
  ScaleAcross(RowOf(from, row), Columns_, Lower_.data());
  return Lower_.data();
}

void TPictureScaler::ScaleLinear(const TPixels& from, TPixels& to) {
  if (ColumnsFrom_ != from.Width || ColumnsTo_ != to.Width) {
    MakeTaps(Columns_, from.Width, to.Width);
    ColumnsFrom_ = from.Width;
    ColumnsTo_ = to.Width;
  }
  if (RowsFrom_ != from.Height || RowsTo_ != to.Height) {
    MakeTaps(Rows_, from.Height, to.Height);
    RowsFrom_ = from.Height;
    RowsTo_ = to.Height;
  }
  Upper_.resize(std::size_t(to.Width));
  Lower_.resize(std::size_t(to.Width));
  UpperRow_ = LowerRow_ = -1;  // a new picture
  for (int y = 0; y < to.Height; ++y) {
    const TScaleTap& tap = Rows_[std::size_t(y)];
    std::uint32_t* out = RowOf(to, y);
    const std::uint32_t* upper = ScaledRow(from, tap.Index);
    if (tap.Weight == 0) {
      std::memcpy(out, upper, std::size_t(to.Width) * 4);
      continue;
    }
    // ScaledRow may swap the two buffers: ask for the upper row again after the lower.
    const std::uint32_t* lower = ScaledRow(from, tap.Next);
    upper = ScaledRow(from, tap.Index);
    LerpRow(upper, lower, tap.Weight, out, to.Width);
  }
}

}  // namespace platform
