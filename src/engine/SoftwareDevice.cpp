#include "engine/SoftwareDevice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/PictureScale.h"
#include "platform/Platform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orlix {

namespace {

// ---- Pixel arithmetic ------------------------------------------------------------------
// Channels are 0..255 standing for 0..1; products are divided by 255 with rounding.

inline std::uint32_t Div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// The same on two 16-bit lanes at once (0x00RR00BB style), each lane at most 255 * 255.
inline std::uint32_t Div255Pair(std::uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Linear blend of two texels, f = weight of b in 1/256.
inline std::uint32_t LerpTexel(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  const std::uint32_t g = 256 - f;
  const std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  return rb | (ag << 8);
}

// ---- Textures as the rasterizer reads them ---------------------------------------------

struct TTexView {
  const std::uint32_t* Texels = nullptr;  // ARGB rows of Width texels
  int Width = 0, Height = 0;               // powers of two
};

// Level 0 as ARGB: the bits themselves for A8R8G8B8, a converted copy for other formats.
struct TConvertedTexels {
  std::vector<std::uint32_t> Pixels;
};

std::uint32_t ToArgb(std::uint32_t raw, TPixelFormat format) {
  const auto expand5 = [](std::uint32_t v) { return (v << 3) | (v >> 2); };
  const auto expand6 = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
  switch (format) {
    case TPixelFormat::A8R8G8B8: return raw;
    case TPixelFormat::X8R8G8B8:
    case TPixelFormat::R8G8B8: return raw | 0xFF000000u;
    case TPixelFormat::R5G6B5:
      return 0xFF000000u | (expand5((raw >> 11) & 31) << 16) | (expand6((raw >> 5) & 63) << 8) | expand5(raw & 31);
    case TPixelFormat::X1R5G5B5:
    case TPixelFormat::A1R5G5B5: {
      const std::uint32_t alpha = format == TPixelFormat::X1R5G5B5 || (raw & 0x8000) ? 0xFF000000u : 0;
      return alpha | (expand5((raw >> 10) & 31) << 16) | (expand5((raw >> 5) & 31) << 8) | expand5(raw & 31);
    }
    case TPixelFormat::A4R4G4B4:
      return (((raw >> 12) & 15) * 17u << 24) | (((raw >> 8) & 15) * 17u << 16) | (((raw >> 4) & 15) * 17u << 8) |
             ((raw & 15) * 17u);
  }
  return raw;
}

// ---- Spans -----------------------------------------------------------------------------
// Texture coordinates step in 32.32 fixed point, in texels, so that long spans do not drift.

constexpr double kFixedOne = 4294967296.0;

struct TSpan {
  std::int64_t U = 0, V = 0, DU = 0, DV = 0;
  // Diffuse colour at the first pixel and per pixel step, channels 0..255.
  float A = 255, R = 255, G = 255, B = 255;
  float DA = 0, DR = 0, DG = 0, DB = 0;
  bool ConstantColor = true;
  TColor32 Color = 0xFFFFFFFF;
};

void SamplePoint(const TTexView& tex, const TSpan& span, int count, std::uint32_t* out) {
  const std::int64_t maskU = tex.Width - 1, maskV = tex.Height - 1;
  std::int64_t u = span.U, v = span.V;
  for (int i = 0; i < count; ++i) {
    out[i] = tex.Texels[((v >> 32) & maskV) * tex.Width + ((u >> 32) & maskU)];
    u += span.DU;
    v += span.DV;
  }
}

// Bilinear between the four texels around the sample; span.U/V already moved by half a texel.
void SampleLinear(const TTexView& tex, const TSpan& span, int count, std::uint32_t* out) {
  const std::int64_t maskU = tex.Width - 1, maskV = tex.Height - 1;
  std::int64_t u = span.U, v = span.V;
  for (int i = 0; i < count; ++i) {
    const std::int64_t x0 = (u >> 32) & maskU, x1 = (x0 + 1) & maskU;
    const std::int64_t y0 = (v >> 32) & maskV, y1 = (y0 + 1) & maskV;
    const std::uint32_t fx = std::uint32_t(u >> 24) & 0xFF, fy = std::uint32_t(v >> 24) & 0xFF;
    const std::uint32_t* row0 = tex.Texels + y0 * tex.Width;
    const std::uint32_t* row1 = tex.Texels + y1 * tex.Width;
    // Rows first, then columns: the order every path keeps so that all give the same bytes.
    const std::uint32_t left = LerpTexel(row0[x0], row1[x0], fy);
    const std::uint32_t right = LerpTexel(row0[x1], row1[x1], fy);
    out[i] = LerpTexel(left, right, fx);
    u += span.DU;
    v += span.DV;
  }
}

// Texture times diffuse, alpha likewise.
void Modulate(const TSpan& span, int count, std::uint32_t* pixels) {
  if (span.ConstantColor) {
    const TColor32 c = span.Color;
    if (c == 0xFFFFFFFFu) return;
    const std::uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    if (a == r && r == g && g == b) {  // grey: one factor for all four channels
      for (int i = 0; i < count; ++i) {
        const std::uint32_t t = pixels[i];
        pixels[i] = Div255Pair((t & 0x00FF00FFu) * a) | (Div255Pair(((t >> 8) & 0x00FF00FFu) * a) << 8);
      }
      return;
    }
    for (int i = 0; i < count; ++i) {
      const std::uint32_t t = pixels[i];
      pixels[i] = (Div255((t >> 24) * a) << 24) | (Div255(((t >> 16) & 0xFF) * r) << 16) |
                  (Div255(((t >> 8) & 0xFF) * g) << 8) | Div255((t & 0xFF) * b);
    }
    return;
  }
  float a = span.A, r = span.R, g = span.G, b = span.B;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t t = pixels[i];
    const auto channel = [](std::uint32_t texel, float diffuse) {
      return Div255(texel * std::uint32_t(std::clamp(diffuse, 0.0f, 255.0f) + 0.5f));
    };
    pixels[i] = (channel(t >> 24, a) << 24) | (channel((t >> 16) & 0xFF, r) << 16) |
                (channel((t >> 8) & 0xFF, g) << 8) | channel(t & 0xFF, b);
    a += span.DA;
    r += span.DR;
    g += span.DG;
    b += span.DB;
  }
}

// ---- Blending --------------------------------------------------------------------------
// The back buffer has no alpha of its own (X8R8G8B8): destination alpha reads as one.

inline std::uint32_t Factor(TBlend blend, std::uint32_t srcChannel, std::uint32_t srcAlpha, std::uint32_t dstChannel) {
  switch (blend) {
    case TBlend::Zero: return 0;
    case TBlend::One: return 255;
    case TBlend::SrcColor: return srcChannel;
    case TBlend::InvSrcColor: return 255 - srcChannel;
    case TBlend::SrcAlpha: return srcAlpha;
    case TBlend::InvSrcAlpha: return 255 - srcAlpha;
    case TBlend::DestAlpha: return 255;
    case TBlend::InvDestAlpha: return 0;
    case TBlend::DestColor: return dstChannel;
    case TBlend::InvDestColor: return 255 - dstChannel;
  }
  return 0;
}

void BlendGeneric(TBlend srcBlend, TBlend dstBlend, const std::uint32_t* src, std::uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t s = src[i], d = dst[i];
    const std::uint32_t sa = s >> 24;
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
      const std::uint32_t sum = sc * Factor(srcBlend, sc, sa, dc) + dc * Factor(dstBlend, sc, sa, dc);
      out |= std::min<std::uint32_t>(255, Div255(sum)) << shift;
    }
    dst[i] = out;
  }
}

// Draw mode 0, the common case: source alpha, inverse source alpha.
void BlendAlpha(const std::uint32_t* src, std::uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t s = src[i];
    const std::uint32_t a = s >> 24;
    if (a == 0) continue;
    const std::uint32_t d = dst[i], ia = 255 - a;
    const std::uint32_t rb = Div255Pair((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia);
    const std::uint32_t g = Div255(((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * ia);
    dst[i] = 0xFF000000u | rb | (g << 8);
  }
}

// Draw mode 2 (and DrawAlpha's additive): source alpha, one.
void BlendAddAlpha(const std::uint32_t* src, std::uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t s = src[i];
    const std::uint32_t a = s >> 24;
    if (a == 0) continue;
    const std::uint32_t d = dst[i];
    const std::uint32_t add = Div255Pair((s & 0x00FF00FFu) * a) | (Div255(((s >> 8) & 0xFF) * a) << 8);
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
      out |= std::min<std::uint32_t>(255, ((d >> shift) & 0xFF) + ((add >> shift) & 0xFF)) << shift;
    dst[i] = out;
  }
}

// Draw mode 1: one, one.
void BlendAdd(const std::uint32_t* src, std::uint32_t* dst, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t s = src[i], d = dst[i];
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
      out |= std::min<std::uint32_t>(255, ((d >> shift) & 0xFF) + ((s >> shift) & 0xFF)) << shift;
    dst[i] = out;
  }
}

void BlendSpan(TBlend srcBlend, TBlend dstBlend, const std::uint32_t* src, std::uint32_t* dst, int count) {
  if (srcBlend == TBlend::SrcAlpha && dstBlend == TBlend::InvSrcAlpha) BlendAlpha(src, dst, count);
  else if (srcBlend == TBlend::SrcAlpha && dstBlend == TBlend::One) BlendAddAlpha(src, dst, count);
  else if (srcBlend == TBlend::One && dstBlend == TBlend::One) BlendAdd(src, dst, count);
  else BlendGeneric(srcBlend, dstBlend, src, dst, count);
}

// ---- Axis-aligned rows, two pixels at a time -------------------------------------------
// Nearly every quad (sprites, backdrops, text) is an axis-aligned rectangle of one colour.
// Its rows all read the same texture columns, so those are worked out once per quad, and
// the pixels go through filter, colour and blend in 16-bit lanes, two at a time. The
// arithmetic is the scalar path's, so both give the same bytes.

// Texture columns of one quad; Weights holds (256 - f) four times, then f four times.
struct TColumns {
  std::vector<std::int32_t> X0, X1;
  std::vector<std::array<std::int16_t, 8>> Weights;
  // Pixels i and i + 1 filter texels X0[i], X0[i] + 1 and X0[i] + 2, all inside the row with
  // one to spare (so none wraps): a quad drawn at nearly its own size reads its four texels in
  // one load. Found only for filtered quads, the only ones that read it.
  std::vector<std::uint8_t> Consecutive;
};

void BuildColumns(const TTexView& tex, std::int64_t u, std::int64_t du, int count, bool findConsecutive,
                  TColumns& out) {
  out.X0.resize(std::size_t(count));
  out.X1.resize(std::size_t(count));
  out.Weights.resize(std::size_t(count));
  const std::int64_t mask = tex.Width - 1;
  for (int i = 0; i < count; ++i) {
    const std::int64_t x0 = (u >> 32) & mask;
    out.X0[std::size_t(i)] = std::int32_t(x0);
    out.X1[std::size_t(i)] = std::int32_t((x0 + 1) & mask);
    const std::int16_t f = std::int16_t((u >> 24) & 0xFF), g = std::int16_t(256 - f);
    out.Weights[std::size_t(i)] = {g, g, g, g, f, f, f, f};
    u += du;
  }
  out.Consecutive.assign(std::size_t(count), 0);
  for (std::size_t i = 0; findConsecutive && i + 1 < std::size_t(count); ++i) {
    const std::int32_t x0 = out.X0[i];
    out.Consecutive[i] = x0 + 3 < tex.Width && out.X0[i + 1] == x0 + 1;  // X1 is then X0 + 1 on both
  }
}

// A texel of all zero bits leaves the destination as it is under these destination factors.
bool ZeroSourceKeepsDestination(TBlend dst) {
  return dst == TBlend::One || dst == TBlend::InvSrcAlpha || dst == TBlend::InvSrcColor || dst == TBlend::DestAlpha;
}

#if defined(__SSE2__)

inline __m128i Div255Words(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Horizontal blend of the texel pair in the low half of `texels` (channel words).
inline __m128i LerpColumns(__m128i texels, __m128i weights) {
  const __m128i product = _mm_mullo_epi16(texels, weights);
  return _mm_srli_epi16(_mm_add_epi16(product, _mm_srli_si128(product, 8)), 8);
}

// Vertical blend of two rows of channel words: (upper * w0 + lower * w1) / 256.
inline __m128i LerpRows(__m128i upper, __m128i lower, __m128i w0, __m128i w1) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, w0), _mm_mullo_epi16(lower, w1)), 8);
}

// (256 - f) for the left texel's four channels, f for the right one's.
inline __m128i ColumnWeights(std::int64_t u) {
  const short f = short((u >> 24) & 0xFF), g = short(256 - f);
  return _mm_set_epi16(f, f, f, f, g, g, g, g);
}

inline bool AllZero(__m128i texels) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(texels, _mm_setzero_si128())) == 0xFFFF;
}

// Alpha words (spread over all four channel words of both pixels) all 255.
inline bool AllOpaque(__m128i alpha) {
  return _mm_movemask_epi8(_mm_cmpeq_epi16(alpha, _mm_set1_epi16(255))) == 0xFFFF;
}

// Three common modes are worked directly; the others through their two factors.
enum class TPairBlend { Alpha, Add, AddAlpha, Generic };

struct TPairShader {
  TPairBlend Blend = TPairBlend::Alpha;
  TBlend Source = TBlend::SrcAlpha, Destination = TBlend::InvSrcAlpha;
  bool Modulate = false;
  __m128i Color = _mm_setzero_si128();  // the diffuse colour as channel words, twice
  bool SkipZero = false;
  bool CopyOpaque = false;  // opaque pixels in draw mode 0 skip the blend
};

TPairShader MakePairShader(TBlend source, TBlend destination, TColor32 color, bool shortcuts) {
  TPairShader shader;
  // A diffuse alpha under 255 leaves no texel opaque: the test would never pass.
  shader.CopyOpaque = shortcuts && (color >> 24) == 0xFF;
  shader.Source = source;
  shader.Destination = destination;
  if (source == TBlend::SrcAlpha && destination == TBlend::InvSrcAlpha) shader.Blend = TPairBlend::Alpha;
  else if (source == TBlend::One && destination == TBlend::One) shader.Blend = TPairBlend::Add;
  else if (source == TBlend::SrcAlpha && destination == TBlend::One) shader.Blend = TPairBlend::AddAlpha;
  else shader.Blend = TPairBlend::Generic;
  shader.Modulate = color != 0xFFFFFFFFu;
  const short a = short(color >> 24), r = short((color >> 16) & 0xFF), g = short((color >> 8) & 0xFF),
              b = short(color & 0xFF);
  shader.Color = _mm_set_epi16(a, r, g, b, a, r, g, b);
  shader.SkipZero = ZeroSourceKeepsDestination(destination);
  return shader;
}

inline __m128i GenericFactor(TBlend blend, __m128i source, __m128i alpha, __m128i destination) {
  const __m128i full = _mm_set1_epi16(255);
  switch (blend) {
    case TBlend::Zero:
    case TBlend::InvDestAlpha: return _mm_setzero_si128();
    case TBlend::One:
    case TBlend::DestAlpha: return full;
    case TBlend::SrcColor: return source;
    case TBlend::InvSrcColor: return _mm_sub_epi16(full, source);
    case TBlend::SrcAlpha: return alpha;
    case TBlend::InvSrcAlpha: return _mm_sub_epi16(full, alpha);
    case TBlend::DestColor: return destination;
    case TBlend::InvDestColor: return _mm_sub_epi16(full, destination);
  }
  return full;
}

// Colour and blend of two texels (channel words, pixel i low) onto out[0..1] (out[0] alone
// when single).
template <TPairBlend Blend, bool Single>
inline void FinishPair(__m128i texels, const TPairShader& shader, std::uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  if (shader.Modulate) texels = Div255Words(_mm_mullo_epi16(texels, shader.Color));
  const __m128i target =
      Single ? _mm_cvtsi32_si128(int(out[0])) : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out));
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(texels, 0xFF), 0xFF);
  __m128i result;
  if constexpr (Blend == TPairBlend::Alpha) {
    // Full alpha gives the source itself (x * 255 / 255 rounds back to x): no blend to work.
    if (shader.CopyOpaque && AllOpaque(alpha)) {
      const __m128i opaque = _mm_packus_epi16(texels, zero);
      if constexpr (Single) out[0] = std::uint32_t(_mm_cvtsi128_si32(opaque)) | 0xFF000000u;
      else _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_or_si128(opaque, _mm_set1_epi32(int(0xFF000000u))));
      return;
    }
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    const __m128i sum =
        _mm_add_epi16(_mm_mullo_epi16(texels, alpha), _mm_mullo_epi16(_mm_unpacklo_epi8(target, zero), inverse));
    result = _mm_packus_epi16(Div255Words(sum), zero);
  } else if constexpr (Blend == TPairBlend::Add) {
    result = _mm_adds_epu8(_mm_packus_epi16(texels, zero), target);
  } else if constexpr (Blend == TPairBlend::AddAlpha) {
    result = _mm_adds_epu8(_mm_packus_epi16(Div255Words(_mm_mullo_epi16(texels, alpha)), zero), target);
  } else {
    const __m128i destination = _mm_unpacklo_epi8(target, zero);
    const __m128i s = _mm_mullo_epi16(texels, GenericFactor(shader.Source, texels, alpha, destination));
    const __m128i d = _mm_mullo_epi16(destination, GenericFactor(shader.Destination, texels, alpha, destination));
    __m128i sum = _mm_adds_epu16(s, d);
    sum = _mm_sub_epi16(sum, _mm_subs_epu16(sum, _mm_set1_epi16(short(65025))));  // at most 255 * 255
    result = _mm_packus_epi16(Div255Words(sum), zero);
  }
  result = _mm_or_si128(result, _mm_set1_epi32(int(0xFF000000u)));
  if constexpr (Single) out[0] = std::uint32_t(_mm_cvtsi128_si32(result));
  else _mm_storel_epi64(reinterpret_cast<__m128i*>(out), result);
}

struct TRowJob {
  const std::uint32_t* Texels;  // the texel row, or for filtering the two rows already mixed
  std::uint32_t* Target;
  int Count;
};

// The two texel rows a filtered row reads, mixed by their weight (256 - f, f), over the
// columns [first, last].
void MixRows(const std::uint32_t* upper, const std::uint32_t* lower, int weight, int first, int last,
             std::uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w0 = _mm_set1_epi16(short(256 - weight)), w1 = _mm_set1_epi16(short(weight));
  int c = first;
  for (; c + 3 <= last; c += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + c));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + c));
    const __m128i low = LerpRows(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), w0, w1);
    const __m128i high = LerpRows(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), w0, w1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_packus_epi16(low, high));
  }
  for (; c <= last; ++c) out[c] = LerpTexel(upper[c], lower[c], std::uint32_t(weight));
}

// Pixels i and i + 1 of a row of an axis-aligned quad (pixel i alone when Single).
template <bool Linear, TPairBlend Blend, bool Single>
inline void ShadeRowPair(const TColumns& columns, const TRowJob& job, const TPairShader& shader, int i) {
  const __m128i zero = _mm_setzero_si128();
  const int j = Single ? i : i + 1;
  const std::int32_t* x0 = columns.X0.data();
  const std::int32_t* x1 = columns.X1.data();
  const std::uint32_t* row = job.Texels;
  __m128i texels;
  if constexpr (Linear) {
    const __m128i mixed =
        !Single && columns.Consecutive[std::size_t(i)]
            ? _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x0[i])), _MM_SHUFFLE(2, 1, 1, 0))
            : _mm_set_epi32(int(row[x1[j]]), int(row[x0[j]]), int(row[x1[i]]), int(row[x0[i]]));
    if (shader.SkipZero && AllZero(mixed)) return;
    const __m128i wi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns.Weights[std::size_t(i)].data()));
    const __m128i wj = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns.Weights[std::size_t(j)].data()));
    texels = _mm_unpacklo_epi64(LerpColumns(_mm_unpacklo_epi8(mixed, zero), wi),
                                LerpColumns(_mm_unpackhi_epi8(mixed, zero), wj));
  } else {
    const __m128i pair = _mm_set_epi32(0, 0, int(row[x0[j]]), int(row[x0[i]]));
    if (shader.SkipZero && AllZero(pair)) return;
    texels = _mm_unpacklo_epi8(pair, zero);
  }
  FinishPair<Blend, Single>(texels, shader, job.Target + i);
}

// One row of an axis-aligned quad from pixel `from` on: columns from the quad's table.
template <bool Linear, TPairBlend Blend>
void ShadeRow(const TColumns& columns, const TRowJob& job, const TPairShader& shader, int from) {
  int i = from;
  for (; i + 1 < job.Count; i += 2) ShadeRowPair<Linear, Blend, false>(columns, job, shader, i);
  if (i < job.Count) ShadeRowPair<Linear, Blend, true>(columns, job, shader, i);
}

// A row of a quad drawn at its texture's own size (one texel per pixel): pixel i reads column
// first + i (and first + i + 1 when filtering), all with the same weight, so the texels are
// read straight from the row with no column table. The sums are ShadeRowPair's.
template <bool Linear, TPairBlend Blend>
void ShadeUnitRow(const std::uint32_t* texels, int first, int weight, const TRowJob& job, const TPairShader& shader) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i left = _mm_set1_epi16(short(256 - weight)), right = _mm_set1_epi16(short(weight));
  const std::uint32_t* row = texels + first;
  int i = 0;
  for (; i + 1 < job.Count; i += 2) {
    __m128i texelPair;
    if constexpr (Linear) {
      const __m128i here = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i));
      const __m128i next = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i + 1));
      if (shader.SkipZero && AllZero(_mm_unpacklo_epi64(here, next))) continue;
      texelPair = LerpRows(_mm_unpacklo_epi8(here, zero), _mm_unpacklo_epi8(next, zero), left, right);
    } else {
      const __m128i here = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i));
      if (shader.SkipZero && AllZero(_mm_unpacklo_epi64(here, zero))) continue;
      texelPair = _mm_unpacklo_epi8(here, zero);
    }
    FinishPair<Blend, false>(texelPair, shader, job.Target + i);
  }
  if (i < job.Count) {
    const __m128i here = _mm_cvtsi32_si128(int(row[i]));
    const __m128i next = Linear ? _mm_cvtsi32_si128(int(row[i + 1])) : zero;
    if (shader.SkipZero && AllZero(_mm_unpacklo_epi64(here, next))) return;
    const __m128i texel = Linear ? LerpRows(_mm_unpacklo_epi8(here, zero), _mm_unpacklo_epi8(next, zero), left, right)
                                 : _mm_unpacklo_epi8(here, zero);
    FinishPair<Blend, true>(texel, shader, job.Target + i);
  }
}

template <bool Linear>
void ShadeUnitRowFor(const std::uint32_t* texels, int first, int weight, const TRowJob& job,
                     const TPairShader& shader) {
  switch (shader.Blend) {
    case TPairBlend::Alpha: ShadeUnitRow<Linear, TPairBlend::Alpha>(texels, first, weight, job, shader); break;
    case TPairBlend::Add: ShadeUnitRow<Linear, TPairBlend::Add>(texels, first, weight, job, shader); break;
    case TPairBlend::AddAlpha: ShadeUnitRow<Linear, TPairBlend::AddAlpha>(texels, first, weight, job, shader); break;
    case TPairBlend::Generic: ShadeUnitRow<Linear, TPairBlend::Generic>(texels, first, weight, job, shader); break;
  }
}

// Pixels i and i + 1 of a span of a turned or stretched triangle, whose texture coordinates
// both move along it; u, v are pixel i's.
template <bool Linear, TPairBlend Blend, bool Single>
inline void ShadeSlantedPair(const TTexView& tex, const TSpan& span, std::int64_t u, std::int64_t v,
                             std::uint32_t* out, const TPairShader& shader) {
  const __m128i zero = _mm_setzero_si128();
  const std::int64_t maskU = tex.Width - 1, maskV = tex.Height - 1;
  const std::uint32_t* texels0 = tex.Texels;
  const std::int64_t uj = Single ? u : u + span.DU, vj = Single ? v : v + span.DV;
  const std::int64_t xi = (u >> 32) & maskU, yi = (v >> 32) & maskV;
  const std::int64_t xj = (uj >> 32) & maskU, yj = (vj >> 32) & maskV;
  __m128i texels;
  if constexpr (Linear) {
    const std::uint32_t* ri0 = texels0 + yi * tex.Width;
    const std::uint32_t* ri1 = texels0 + ((yi + 1) & maskV) * tex.Width;
    const std::uint32_t* rj0 = texels0 + yj * tex.Width;
    const std::uint32_t* rj1 = texels0 + ((yj + 1) & maskV) * tex.Width;
    const std::int64_t xi1 = (xi + 1) & maskU, xj1 = (xj + 1) & maskU;
    const __m128i top = _mm_set_epi32(int(rj0[xj1]), int(rj0[xj]), int(ri0[xi1]), int(ri0[xi]));
    const __m128i bottom = _mm_set_epi32(int(rj1[xj1]), int(rj1[xj]), int(ri1[xi1]), int(ri1[xi]));
    if (shader.SkipZero && AllZero(_mm_or_si128(top, bottom))) return;
    const short fi = short((v >> 24) & 0xFF), fj = short((vj >> 24) & 0xFF);
    const __m128i mixedI = LerpRows(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero),
                                    _mm_set1_epi16(short(256 - fi)), _mm_set1_epi16(fi));
    const __m128i mixedJ = LerpRows(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero),
                                    _mm_set1_epi16(short(256 - fj)), _mm_set1_epi16(fj));
    texels = _mm_unpacklo_epi64(LerpColumns(mixedI, ColumnWeights(u)), LerpColumns(mixedJ, ColumnWeights(uj)));
  } else {
    const __m128i pair = _mm_set_epi32(0, 0, int(texels0[yj * tex.Width + xj]), int(texels0[yi * tex.Width + xi]));
    if (shader.SkipZero && AllZero(pair)) return;
    texels = _mm_unpacklo_epi8(pair, zero);
  }
  FinishPair<Blend, Single>(texels, shader, out);
}

template <bool Linear, TPairBlend Blend>
void ShadeSlantedSpan(const TTexView& tex, const TSpan& span, int count, std::uint32_t* target,
                      const TPairShader& shader) {
  std::int64_t u = span.U, v = span.V;
  int i = 0;
  for (; i + 1 < count; i += 2, u += 2 * span.DU, v += 2 * span.DV)
    ShadeSlantedPair<Linear, Blend, false>(tex, span, u, v, target + i, shader);
  if (i < count) ShadeSlantedPair<Linear, Blend, true>(tex, span, u, v, target + i, shader);
}

template <bool Linear>
void ShadeRowFor(const TColumns& columns, const TRowJob& job, const TPairShader& shader, int from) {
  switch (shader.Blend) {
    case TPairBlend::Alpha: ShadeRow<Linear, TPairBlend::Alpha>(columns, job, shader, from); break;
    case TPairBlend::Add: ShadeRow<Linear, TPairBlend::Add>(columns, job, shader, from); break;
    case TPairBlend::AddAlpha: ShadeRow<Linear, TPairBlend::AddAlpha>(columns, job, shader, from); break;
    case TPairBlend::Generic: ShadeRow<Linear, TPairBlend::Generic>(columns, job, shader, from); break;
  }
}

template <bool Linear>
void ShadeSlantedSpanFor(const TTexView& tex, const TSpan& span, int count, std::uint32_t* target,
                         const TPairShader& shader) {
  switch (shader.Blend) {
    case TPairBlend::Alpha: ShadeSlantedSpan<Linear, TPairBlend::Alpha>(tex, span, count, target, shader); break;
    case TPairBlend::Add: ShadeSlantedSpan<Linear, TPairBlend::Add>(tex, span, count, target, shader); break;
    case TPairBlend::AddAlpha: ShadeSlantedSpan<Linear, TPairBlend::AddAlpha>(tex, span, count, target, shader); break;
    case TPairBlend::Generic: ShadeSlantedSpan<Linear, TPairBlend::Generic>(tex, span, count, target, shader); break;
  }
}

#endif  // __SSE2__

// ---- Rasterizer ------------------------------------------------------------------------
// Direct3D-style pre-transformed vertices: pixel centres at whole coordinates, top-left fill
// rule (a centre on a left or top edge is inside, on a right or bottom edge outside).

struct TVtx {
  double X, Y;
  double A, R, G, B;
  double U, V;  // in texels
};

// x where the edge crosses row y; the same edge gives the same value whichever triangle asks.
double EdgeX(const TVtx& p, const TVtx& q, double y) {
  const TVtx& top = p.Y < q.Y || (p.Y == q.Y && p.X < q.X) ? p : q;
  const TVtx& bottom = &top == &p ? q : p;
  return top.X + (y - top.Y) * (bottom.X - top.X) / (bottom.Y - top.Y);
}

// Pixels covered from edge position a to b: the first is ceil(a), the last ceil(b) - 1.
inline int FirstCovered(double a) { return int(std::ceil(a)); }

// Colours and texture coordinates are taken this far right of and below the pixel centre,
// where the OpenGL device samples too, so that both settle a texel boundary that falls
// exactly on a centre the same way.
constexpr double kSampleOffset = 1.0 / 128.0;

class TRasterizer {
 public:
  std::uint32_t* Target = nullptr;
  int Width = 0, Height = 0;
  TTexView Texture;
  bool Linear = false;
  TBlend SrcBlend = TBlend::SrcAlpha, DestBlend = TBlend::InvSrcAlpha;
  bool Shortcuts = true;

  void DrawQuad(const TVtx v[4]);
  void DrawTriangle(const TVtx& a, const TVtx& b, const TVtx& c);

 private:
  std::vector<std::uint32_t> Scratch_;
  TColumns Columns_;
  std::vector<std::uint32_t> MixedRow_;
  void ShadeSpan(int x, int y, int count, const TSpan& span);
  bool DrawRectangle(const TVtx v[4]);
  void FillRectangle(int left, int right, int top, int bottom, TSpan span, double v0, double y0, double dv);
};

void TRasterizer::ShadeSpan(int x, int y, int count, const TSpan& span) {
  if (count <= 0) return;
#if defined(__SSE2__)
  if (Texture.Texels && span.ConstantColor) {
    const TPairShader shader = MakePairShader(SrcBlend, DestBlend, span.Color, Shortcuts);
    std::uint32_t* target = Target + std::size_t(y) * Width + x;
    if (Linear) ShadeSlantedSpanFor<true>(Texture, span, count, target, shader);
    else ShadeSlantedSpanFor<false>(Texture, span, count, target, shader);
    return;
  }
#endif
  if (Scratch_.size() < std::size_t(count)) Scratch_.resize(std::size_t(count));
  std::uint32_t* pixels = Scratch_.data();
  if (!Texture.Texels) std::fill(pixels, pixels + count, 0xFFFFFFFFu);  // no texture: diffuse only
  else if (Linear) SampleLinear(Texture, span, count, pixels);
  else SamplePoint(Texture, span, count, pixels);
  Modulate(span, count, pixels);
  BlendSpan(SrcBlend, DestBlend, pixels, Target + std::size_t(y) * Width + x, count);
}

std::int64_t ToFixed(double value) { return std::int64_t(std::floor(value * kFixedOne)); }

// Axis-aligned quads of one colour whose texture runs along the axes (nearly every sprite
// and backdrop): coordinates depend on x or y alone, so each row is one straight span.
bool TRasterizer::DrawRectangle(const TVtx v[4]) {
  if (v[0].Y != v[1].Y || v[2].Y != v[3].Y || v[0].X != v[3].X || v[1].X != v[2].X) return false;
  if (v[0].U != v[3].U || v[1].U != v[2].U || v[0].V != v[1].V || v[2].V != v[3].V) return false;
  for (int i = 1; i < 4; ++i)
    if (v[i].A != v[0].A || v[i].R != v[0].R || v[i].G != v[0].G || v[i].B != v[0].B) return false;
  double x0 = v[0].X, x1 = v[1].X, u0 = v[0].U, u1 = v[1].U;
  double y0 = v[0].Y, y1 = v[3].Y, v0 = v[0].V, v1 = v[3].V;
  if (x0 == x1 || y0 == y1) return true;  // nothing to draw
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(u0, u1);
  }
  if (y0 > y1) {
    std::swap(y0, y1);
    std::swap(v0, v1);
  }
  const int left = std::max(FirstCovered(x0), 0), right = std::min(FirstCovered(x1), Width);
  const int top = std::max(FirstCovered(y0), 0), bottom = std::min(FirstCovered(y1), Height);
  if (left >= right || top >= bottom) return true;
  const double du = (u1 - u0) / (x1 - x0), dv = (v1 - v0) / (y1 - y0);
  TSpan span;
  span.Color = PackColor(int(v[0].A), int(v[0].R), int(v[0].G), int(v[0].B));
  span.U = ToFixed(u0 + (left + kSampleOffset - x0) * du);
  span.DU = ToFixed(du);
  FillRectangle(left, right, top, bottom, span, v0, y0, dv);
  return true;
}

void TRasterizer::FillRectangle(int left, int right, int top, int bottom, TSpan span, double v0, double y0, double dv) {
  const int count = right - left;
#if defined(__SSE2__)
  if (Texture.Texels) {
    BuildColumns(Texture, span.U, span.DU, count, Shortcuts && Linear, Columns_);
    const TPairShader shader = MakePairShader(SrcBlend, DestBlend, span.Color, Shortcuts);
    // The texture columns the quad reads, as unwrapped texel numbers, then as one or two
    // stretches of the texture row.
    const std::int64_t uLast = span.U + std::int64_t(count - 1) * span.DU;
    const std::int64_t lowest = std::min(span.U, uLast) >> 32, highest = (std::max(span.U, uLast) >> 32) + 1;
    const int maskU = Texture.Width - 1;
    int firstA = 0, lastA = maskU, firstB = 0, lastB = -1;
    if (highest - lowest < maskU) {
      firstA = int(lowest & maskU);
      lastA = int(highest & maskU);
      if (firstA > lastA) {  // runs over the right edge and on from the left
        lastB = lastA;
        lastA = maskU;
      }
    }
    if (Linear && MixedRow_.size() < std::size_t(Texture.Width)) MixedRow_.resize(std::size_t(Texture.Width));
    // A quad at the texture's own size reads consecutive columns with one weight; it takes
    // them straight from the row up to the texture's right edge (with filtering, up to the
    // pixel whose right-hand texel would wrap round), the rest through the column table.
    const int firstColumn = int((span.U >> 32) & maskU), columnWeight = int((span.U >> 24) & 0xFF);
    const bool unitStep = Shortcuts && span.DU == std::int64_t(1) << 32;
    const int unitCount = unitStep ? std::clamp(Texture.Width - firstColumn - (Linear ? 1 : 0), 0, count) : 0;
    const std::int64_t maskV = Texture.Height - 1;
    for (int y = top; y < bottom; ++y) {
      const std::int64_t v = ToFixed(v0 + (y + kSampleOffset - y0) * dv);
      const std::int64_t row = (v >> 32) & maskV;
      TRowJob job;
      job.Texels = Texture.Texels + row * Texture.Width;
      job.Target = Target + std::size_t(y) * Width + left;
      job.Count = unitCount;
      if (Linear) {
        // A row weight of zero takes the upper row as it is.
        const int weight = int((v >> 24) & 0xFF);
        if (weight != 0 || !Shortcuts) {
          const std::uint32_t* lower = Texture.Texels + ((row + 1) & maskV) * Texture.Width;
          MixRows(job.Texels, lower, weight, firstA, lastA, MixedRow_.data());
          MixRows(job.Texels, lower, weight, firstB, lastB, MixedRow_.data());
          job.Texels = MixedRow_.data();
        }
        if (unitCount > 0) ShadeUnitRowFor<true>(job.Texels, firstColumn, columnWeight, job, shader);
        job.Count = count;
        ShadeRowFor<true>(Columns_, job, shader, unitCount);
      } else {
        if (unitCount > 0) ShadeUnitRowFor<false>(job.Texels, firstColumn, 0, job, shader);
        job.Count = count;
        ShadeRowFor<false>(Columns_, job, shader, unitCount);
      }
    }
    return;
  }
#endif
  for (int y = top; y < bottom; ++y) {
    span.V = ToFixed(v0 + (y + kSampleOffset - y0) * dv);
    ShadeSpan(left, y, count, span);
  }
}

void TRasterizer::DrawQuad(const TVtx v[4]) {
  if (DrawRectangle(v)) return;
  DrawTriangle(v[0], v[1], v[2]);
  DrawTriangle(v[0], v[2], v[3]);
}

void TRasterizer::DrawTriangle(const TVtx& a, const TVtx& b, const TVtx& c) {
  const double det = (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
  if (det == 0.0) return;
  // Plane of one attribute: value at (x, y) = at a + dx * (x - a.X) + dy * (y - a.Y).
  const auto gradients = [&](double qa, double qb, double qc, double& dx, double& dy) {
    dx = ((qb - qa) * (c.Y - a.Y) - (qc - qa) * (b.Y - a.Y)) / det;
    dy = ((qc - qa) * (b.X - a.X) - (qb - qa) * (c.X - a.X)) / det;
  };
  double dudx, dudy, dvdx, dvdy, dadx, dady, drdx, drdy, dgdx, dgdy, dbdx, dbdy;
  gradients(a.U, b.U, c.U, dudx, dudy);
  gradients(a.V, b.V, c.V, dvdx, dvdy);
  gradients(a.A, b.A, c.A, dadx, dady);
  gradients(a.R, b.R, c.R, drdx, drdy);
  gradients(a.G, b.G, c.G, dgdx, dgdy);
  gradients(a.B, b.B, c.B, dbdx, dbdy);
  const bool constantColor =
      a.A == b.A && a.A == c.A && a.R == b.R && a.R == c.R && a.G == b.G && a.G == c.G && a.B == b.B && a.B == c.B;

  const TVtx* sorted[3] = {&a, &b, &c};
  std::sort(std::begin(sorted), std::end(sorted), [](const TVtx* p, const TVtx* q) { return p->Y < q->Y; });
  const TVtx &top = *sorted[0], &middle = *sorted[1], &bottom = *sorted[2];
  const int firstRow = std::max(FirstCovered(top.Y), 0), endRow = std::min(FirstCovered(bottom.Y), Height);

  TSpan span;
  span.ConstantColor = constantColor;
  span.Color = PackColor(int(a.A), int(a.R), int(a.G), int(a.B));
  span.DU = ToFixed(dudx);
  span.DV = ToFixed(dvdx);
  span.DA = float(dadx);
  span.DR = float(drdx);
  span.DG = float(dgdx);
  span.DB = float(dbdx);
  for (int y = firstRow; y < endRow; ++y) {
    const double longX = EdgeX(top, bottom, y);
    const double shortX = y < middle.Y ? EdgeX(top, middle, y) : EdgeX(middle, bottom, y);
    const int left = std::max(FirstCovered(std::min(longX, shortX)), 0);
    const int right = std::min(FirstCovered(std::max(longX, shortX)), Width);
    if (left >= right) continue;
    const double ox = left + kSampleOffset - a.X, oy = y + kSampleOffset - a.Y;
    span.U = ToFixed(a.U + dudx * ox + dudy * oy);
    span.V = ToFixed(a.V + dvdx * ox + dvdy * oy);
    span.A = float(a.A + dadx * ox + dady * oy);
    span.R = float(a.R + drdx * ox + drdy * oy);
    span.G = float(a.G + dgdx * ox + dgdy * oy);
    span.B = float(a.B + dbdx * ox + dbdy * oy);
    ShadeSpan(left, y, right - left, span);
  }
}

// ---- The device ------------------------------------------------------------------------

class TSoftwareDevice final : public TOrlixDeviceBase {
 public:
  TSoftwareDevice(const TPresentParameters& params, SDL_Window* window, bool shortcuts) : Window_(window) {
    Rasterizer_.Shortcuts = shortcuts;
    Resize(params);
  }

  TDeviceType Type() const override { return TDeviceType::Reference; }
  void Clear(TColor32 color, bool) override { std::fill(BackBuffer_.begin(), BackBuffer_.end(), color | 0xFF000000u); }
  void Present() override;
  bool ReadBackBuffer(TPixelImage& out) override {
    out.Width = Width_;
    out.Height = Height_;
    out.Pixels = BackBuffer_;
    return true;
  }

 protected:
  bool ResizeBackBuffer(const TPresentParameters& params) override {
    Resize(params);
    return true;
  }
  void DrawFan(const TVertex* fan, int primitiveCount) override;

 private:
  SDL_Window* Window_;
  int Width_ = 0, Height_ = 0;
  std::vector<std::uint32_t> BackBuffer_;
  TRasterizer Rasterizer_;
  std::vector<TVtx> Fan_;  // the fan being drawn, in the rasterizer's terms
  platform::TPictureScaler Scaler_;

  void Resize(const TPresentParameters& params);
  TTexView ViewOf(TOrlixTexture* texture);
};

void TSoftwareDevice::Resize(const TPresentParameters& params) {
  const int width = std::max(params.BackBufferWidth, 1), height = std::max(params.BackBufferHeight, 1);
  if (width == Width_ && height == Height_) return;
  Width_ = width;
  Height_ = height;
  BackBuffer_.assign(std::size_t(width) * height, 0xFF000000u);
}

TTexView TSoftwareDevice::ViewOf(TOrlixTexture* texture) {
  TTexView view;
  if (!texture || texture->Width < 1 || texture->Height < 1) return view;
  view.Width = texture->Width;
  view.Height = texture->Height;
  if (texture->Format == TPixelFormat::A8R8G8B8 && texture->Pitch == texture->Width * 4) {
    view.Texels = reinterpret_cast<const std::uint32_t*>(texture->Bits.data());
    return view;
  }
  // Other formats are read through an ARGB copy, renewed when the texture is written.
  if (!texture->DeviceCopyCurrent(this)) {
    auto copy = std::make_shared<TConvertedTexels>();
    copy->Pixels.resize(std::size_t(texture->Width) * texture->Height);
    for (int y = 0; y < texture->Height; ++y)
      for (int x = 0; x < texture->Width; ++x)
        copy->Pixels[std::size_t(y) * texture->Width + x] = ToArgb(texture->PixelAt(x, y), texture->Format);
    texture->DeviceData = copy;
    texture->DeviceOwner = this;
    texture->DeviceRevision = texture->Revision;
  }
  view.Texels = static_cast<TConvertedTexels*>(texture->DeviceData.get())->Pixels.data();
  return view;
}

void TSoftwareDevice::DrawFan(const TVertex* fan, int primitiveCount) {
  Rasterizer_.Target = BackBuffer_.data();
  Rasterizer_.Width = Width_;
  Rasterizer_.Height = Height_;
  Rasterizer_.Texture = ViewOf(Texture().get());
  const TRenderStates& states = States();
  Rasterizer_.Linear = states.MagFilter == TFilter::Linear;
  Rasterizer_.SrcBlend = states.AlphaBlendEnable ? states.SrcBlend : TBlend::One;
  Rasterizer_.DestBlend = states.AlphaBlendEnable ? states.DestBlend : TBlend::Zero;
  // Linear filtering samples around texel centres, half a texel in from the corner.
  const double shift = Rasterizer_.Linear ? 0.5 : 0.0;
  const double texW = Rasterizer_.Texture.Width, texH = Rasterizer_.Texture.Height;
  std::vector<TVtx>& vertices = Fan_;
  vertices.clear();
  for (int i = 0; i < primitiveCount + 2; ++i) {
    const TVertex& v = fan[i];
    vertices.push_back(TVtx{v.X, v.Y, double(v.Color >> 24), double((v.Color >> 16) & 0xFF),
                            double((v.Color >> 8) & 0xFF), double(v.Color & 0xFF), v.U * texW - shift,
                            v.V * texH - shift});
  }
  if (primitiveCount == 2) {
    Rasterizer_.DrawQuad(vertices.data());
    return;
  }
  for (int i = 1; i <= primitiveCount; ++i) Rasterizer_.DrawTriangle(vertices[0], vertices[i], vertices[i + 1]);
}

// Shows the back buffer through the window's own surface, scaled to fit with black bars as
// full screen wants; no GL and no texture upload per frame.
void TSoftwareDevice::Present() {
  if (Window_) platform::ShowPicture(Window_, BackBuffer_.data(), Width_, Height_, Scaler_);
}

}  // namespace

namespace {
bool ShortcutsFromEnvironment() {
  const char* value = std::getenv("QUENRAX_SOFTWARE_SHORTCUTS");
  return !value || std::strcmp(value, "0") != 0;
}
bool NewDevicesTakeShortcuts = ShortcutsFromEnvironment();
}  // namespace

void SetSoftwareShortcuts(bool on) { NewDevicesTakeShortcuts = on; }

std::unique_ptr<IOrlixDevice> CreateSoftwareDevice(const TPresentParameters& params, SDL_Window* window) {
  return std::make_unique<TSoftwareDevice>(params, window, NewDevicesTakeShortcuts);
}

}  // namespace orlix
