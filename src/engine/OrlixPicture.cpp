/*
 * Decodes PNG and BMP file images into 32-bit ARGB pixels, encodes such pixels as PNG, and reads a
 * picture's size from its header. PNG goes through libpng with memory callbacks, and one read path
 * serves both plain images and textures through a target that decides where the rows lie. BMP is
 * parsed by hand: the header is checked in full first, and the pixel loops rely on those checks.
 * Decoders build their result in a local and move it out at the end, so a refused picture leaves
 * the caller's output alone.
 */
#include "engine/OrlixPicture.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace orlix {

namespace {

// Pictures larger than this are refused rather than allocated.
constexpr std::uint32_t kMaxSide = 32768;
// 67,108,864 pixels, or 256 MB at four bytes each. Two sides of 32768 would pass the side limit
// but not this one.
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 26;
// Deflate never expands more than about 1032 to 1, so a picture whose rows need more bytes than
// that times the data left cannot be whole: refuse it before allocating its pixels.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// No ancillary chunk of ours comes near this; libpng would otherwise trust a chunk's length.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;
// Chunks the game never reads. libpng allocates (and clears) a text chunk's whole declared
// length before reading it, so a short file could ask for gigabytes; skipped, they cost nothing.
constexpr png_byte kIgnoredChunks[] = "tEXt\0zTXt\0iTXt\0sPLT\0eXIf";

// ---------------------------------------------------------------------------------------
// PNG through libpng. libpng reports errors with longjmp, so everything that must survive
// one lives in the caller's frame and the setjmp functions keep no C++ objects of their own.

struct TPngError {
  // A fixed array, so that storing the message allocates nothing just before the jump.
  char Text[200] = "";
};

// libpng requires that an error handler does not return. The message is copied first because the
// jump abandons the frames that may hold it, then control resumes at the setjmp of the protected
// function.
void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<TPngError*>(png_get_error_ptr(png));
  std::snprintf(error->Text, sizeof error->Text, "%s", message);
  png_longjmp(png, 1);
}

// Given to libpng so that warnings are dropped; its default handler would print them to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// A read cursor over bytes that the caller owns. Pos never passes Size, which the subtractions of
// the two depend on.
struct TPngSource {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Pos;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<TPngSource*>(png_get_io_ptr(png));
  // Compared with what is left rather than as Pos + count, which could wrap. png_error does not
  // return, so the copy below runs only when all the bytes are there.
  if (count > source->Size - source->Pos) png_error(png, "PNG data is cut short");
  std::memcpy(out, source->Data + source->Pos, count);
  source->Pos += count;
}

// Where the rows go: the pixels of Image, or, when Image is null, a blank texture made in
// *Texture with the rows at its pitch.
struct TPngReadTarget {
  // Image decides the case: when it is set, Texture is not touched and may be null. Rows belongs
  // to the caller too, so it is still destroyed normally after a libpng error.
  TPixelImage* Image;
  TTexturePtr* Texture;
  std::vector<png_bytep>* Rows;
  int Width = 0, Height = 0;  // the picture's
};

// Room for the picture's rows, as the target wants them.
void PlaceRows(TPngReadTarget* target, png_uint_32 width, png_uint_32 height) {
  target->Width = int(width);
  target->Height = int(height);
  std::uint8_t* first = nullptr;
  std::size_t pitch = std::size_t(width) * 4;
  if (target->Image) {
    target->Image->Width = int(width);
    target->Image->Height = int(height);
    target->Image->Pixels.assign(std::size_t(width) * height, 0);
    first = reinterpret_cast<std::uint8_t*>(target->Image->Pixels.data());
  } else {
    *target->Texture = MakeBlankTexture(int(width), int(height));
    first = (*target->Texture)->Bits.data();
    pitch = std::size_t((*target->Texture)->Pitch);
  }
  target->Rows->resize(height);
  // The row pointers aim into the pixel storage, so that storage must not be resized or replaced
  // until libpng has finished with the rows.
  for (png_uint_32 y = 0; y < height; ++y) (*target->Rows)[y] = first + std::size_t(y) * pitch;
}

bool ReadPngProtected(png_structp png, png_infop info, TPngReadTarget* target) {
  // An error in any libpng call below lands here a second time with a nonzero value. No local set
  // after this point is used on that path.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  // The 5 counts the names in the list, each taking five bytes with its zero. This must be set
  // before png_read_info, which already meets the chunks ahead of the pixels.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, 5);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (std::uint64_t(width) * height > kMaxPixels) png_error(png, "PNG picture is too large");
  const auto* source = static_cast<const TPngSource*>(png_get_io_ptr(png));
  // The extra 1 is the filter byte that precedes each row. The row size is still the file's own
  // here, as no transformation has been applied yet.
  const std::uint64_t rawBytes = std::uint64_t(height) * (1 + png_get_rowbytes(png, info));
  // A 1000 x 1000 RGBA picture needs 1000 * 4001 = 4,001,000 bytes, so at least 3876 bytes of data
  // must be left. The added 1024 gives tiny pictures some slack.
  if (rawBytes > kMaxInflateRatio * (source->Size - source->Pos) + 1024)
    png_error(png, "PNG picture is larger than its data can hold");
  const int colorType = png_get_color_type(png, info);
  png_set_expand(png);  // palette and low-depth grey to 8 bits, tRNS to alpha
  png_set_scale_16(png);
  // Grey is spread over three channels so that every picture ends up with four bytes per pixel.
  // The colour type was read from the file's header, before the transformations change it.
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Stored as native 32-bit ARGB words: B, G, R, A in memory on little-endian machines.
  if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(png);
    // The filler adds an opaque alpha byte to pictures that have none; real alpha, including that
    // made from tRNS, is kept.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  } else {
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    png_set_swap_alpha(png);
  }
  // Has to come before png_read_update_info. With it, png_read_image runs all passes of an
  // interlaced picture over the same rows.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // libpng writes this many bytes through each row pointer, while PlaceRows makes room for width *
  // 4. A mismatch must end here, before any row is written.
  if (png_get_rowbytes(png, info) != png_size_t(width) * 4) png_error(png, "unexpected PNG row layout");
  PlaceRows(target, width, height);
  png_read_image(png, target->Rows->data());
  // Reads on to the closing chunk, so a file that breaks off after its pixels is still refused.
  png_read_end(png, nullptr);
  return true;
}

void AppendPngBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// Nothing is buffered, so there is nothing to flush. It must still be passed: given null, libpng
// would use its default flush, which takes the io pointer for a FILE.
void FlushPng(png_structp) {}

bool WritePngProtected(png_structp png, png_infop info, const TPixelImage* image, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(image->Width), png_uint_32(image->Height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// ---------------------------------------------------------------------------------------
// BMP

std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened before the shift, since p[3] << 24 on a plain int could reach the sign bit.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// One colour channel given by a bit mask, widened to 8 bits.
struct TChannel {
  // Green in a 565 picture has mask 0x07E0, so Shift is 5 and Max 63; a stored 32 becomes (32 *
  // 255 + 31) / 63 = 130. Half of Max is added for rounding, so Max itself gives exactly 255. A
  // zero mask leaves Max at 0, and Get then returns 0 instead of dividing by it.
  std::uint32_t Mask = 0;
  int Shift = 0;
  std::uint32_t Max = 0;

  explicit TChannel(std::uint32_t mask = 0) : Mask(mask) {
    if (mask == 0) return;
    Shift = std::countr_zero(mask);
    Max = mask >> Shift;
  }
  std::uint32_t Get(std::uint32_t value) const {
    if (Max == 0) return 0;
    const std::uint64_t v = (value & Mask) >> Shift;
    // The product is taken in 64 bits because a mask may span the whole word.
    return std::uint32_t((v * 255 + Max / 2) / Max);
  }
};

// What ReadBmpHeader found, with offsets counted from the start of the file. The sizes are 64-bit
// so that even the lowest 32-bit height can be negated.
struct TBmpHeader {
  std::int64_t Width = 0, Height = 0;  // Height negative: top-down rows
  int BitCount = 0;
  std::uint32_t Compression = 0;
  std::uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0, AlphaMask = 0;
  std::size_t PaletteOffset = 0, PaletteEntrySize = 4, PaletteCount = 0;
  std::size_t PixelOffset = 0;
};

constexpr std::uint32_t kBiRgb = 0, kBiBitfields = 3, kBiAlphaBitfields = 6;

bool ReadBmpHeader(const std::uint8_t* data, std::size_t size, TBmpHeader& h, std::string& error) {
  // 26 bytes are the 14-byte file header and the smallest info header of 12, so all reads up to
  // the infoSize check are in bounds.
  if (size < 26 || data[0] != 'B' || data[1] != 'M') {
    error = "not a BMP file";
    return false;
  }
  const std::uint32_t pixelOffset = Le32(data + 10);
  const std::uint32_t infoSize = Le32(data + 14);
  // From 52 bytes on, the header holds the three colour masks itself; from 56 on, the alpha mask
  // as well. Sizes between the accepted ones would leave the fields read below uncertain.
  if (infoSize != 12 && infoSize != 40 && infoSize < 52) {
    error = "unknown BMP header size " + std::to_string(infoSize);
    return false;
  }
  if (std::uint64_t(14) + infoSize > size) {
    error = "BMP header is cut short";
    return false;
  }
  const std::uint8_t* info = data + 14;
  // Follows the end of what has been read; the palette starts wherever this ends up.
  std::size_t after = 14 + infoSize;
  if (infoSize == 12) {
    h.Width = Le16(info + 4);
    h.Height = std::int16_t(Le16(info + 6));
    h.BitCount = Le16(info + 10);
    h.PaletteEntrySize = 3;
  } else {
    h.Width = std::int32_t(Le32(info + 4));
    h.Height = std::int32_t(Le32(info + 8));
    h.BitCount = Le16(info + 14);
    h.Compression = Le32(info + 16);
    const std::uint32_t colorsUsed = Le32(info + 32);
    if (h.Compression == kBiBitfields || h.Compression == kBiAlphaBitfields) {
      // A plain 40-byte header is followed by the masks; later headers hold them inside.
      const std::size_t maskBytes = h.Compression == kBiAlphaBitfields ? 16 : 12;
      const std::uint8_t* masks = info + 40;
      if (infoSize == 40) {
        if (after + maskBytes > size) {
          error = "BMP colour masks are cut short";
          return false;
        }
        after += maskBytes;
      }
      h.RedMask = Le32(masks);
      h.GreenMask = Le32(masks + 4);
      h.BlueMask = Le32(masks + 8);
      // A 52-byte header ends right after the blue mask, so alpha is read only where the header or
      // the trailing masks really include it.
      if (infoSize >= 56 || (infoSize == 40 && h.Compression == kBiAlphaBitfields)) h.AlphaMask = Le32(masks + 12);
    } else if (infoSize >= 56) {
      h.AlphaMask = Le32(info + 52);
    }
    if (h.BitCount <= 8) h.PaletteCount = colorsUsed;
  }
  // A count of zero means the full palette: 4 bits per pixel give 16 entries.
  if (h.BitCount <= 8 && h.PaletteCount == 0) h.PaletteCount = std::size_t(1) << h.BitCount;
  // Old core headers hold no count: the palette fills the gap up to the pixels.
  if (infoSize == 12 && pixelOffset > after)
    h.PaletteCount = std::min<std::size_t>(h.PaletteCount, (pixelOffset - after) / h.PaletteEntrySize);
  // The decoder's table has 256 entries and is filled up to this count without another check.
  if (h.PaletteCount > 256) h.PaletteCount = 256;
  h.PaletteOffset = after;
  // A stored offset of zero is taken to mean that the pixels follow the palette directly.
  h.PixelOffset = pixelOffset != 0 ? pixelOffset : after + h.PaletteCount * h.PaletteEntrySize;

  const int bits = h.BitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    error = "unsupported BMP bit count " + std::to_string(bits);
    return false;
  }
  if (h.Compression != kBiRgb && !((bits == 16 || bits == 32) &&
                                    (h.Compression == kBiBitfields || h.Compression == kBiAlphaBitfields))) {
    error = "compressed BMP pictures are not supported";
    return false;
  }
  // The sign only tells the row order, so the limits are applied to the absolute height.
  const std::int64_t rows = h.Height < 0 ? -h.Height : h.Height;
  if (h.Width <= 0 || rows == 0 || h.Width > kMaxSide || rows > kMaxSide ||
      std::uint64_t(h.Width) * std::uint64_t(rows) > kMaxPixels) {
    error = "BMP picture size is out of range";
    return false;
  }
  // DecodeBmp reads the palette unchecked on the strength of this test. The count is at most 256,
  // so the sum stays small.
  if (h.PaletteOffset + h.PaletteCount * h.PaletteEntrySize > size) {
    error = "BMP palette is cut short";
    return false;
  }
  return true;
}

// Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which round up to 4
// words or 16 bytes.
std::size_t BmpStride(std::int64_t width, int bits) { return std::size_t(((width * bits + 31) / 32) * 4); }

// A PNG file must begin with its IHDR chunk. libpng would also take a file whose first chunks
// are ones we tell it to skip, and then the header alone would not tell the picture's size.
bool BeginsWithPngHeader(const std::uint8_t* data, std::size_t size) {
  // 24 bytes cover the signature (8), the chunk's length and type (4 + 4), and the width and
  // height (4 + 4). PictureSize reads the last two on the strength of this test.
  return size >= 24 && png_sig_cmp(data, 0, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0;
}

// The whole PNG read into the target; false with a message when it is not a whole PNG.
bool ReadPng(const std::uint8_t* data, std::size_t size, TPngReadTarget& target, std::string& error) {
  if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  if (!BeginsWithPngHeader(data, size)) {
    error = "PNG file does not begin with its header";
    return false;
  }
  // The error text and the source below live in this frame, because libpng keeps pointers to them
  // until the read struct is destroyed.
  TPngError pngError;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngError, OnPngError, OnPngWarning);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  TPngSource source{data, size, 0};
  png_set_read_fn(png, &source, ReadPngBytes);
  const bool ok = ReadPngProtected(png, info, &target);
  // Reached after success and after a jump alike, so both structs are released on either path.
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) error = std::string("PNG: ") + pngError.Text;
  return ok;
}

}  // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, TPixelImage& out, std::string& error) {
  TPixelImage image;
  std::vector<png_bytep> rows;
  TPngReadTarget target{&image, nullptr, &rows};
  if (!ReadPng(data, size, target, error)) return false;
  out = std::move(image);
  return true;
}

bool EncodePng(const TPixelImage& image, std::vector<std::uint8_t>& out, std::string& error) {
  // The row pointers are computed from Width and Height, so the pixel count must match them
  // exactly or libpng would read past the buffer.
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Pixels.size() != std::size_t(image.Width) * std::size_t(image.Height)) {
    error = "the picture has no pixels or a wrong pixel count";
    return false;
  }
  const std::size_t width = std::size_t(image.Width);
  std::vector<std::uint8_t> rgba(image.Pixels.size() * 4);
  for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
    const std::uint32_t p = image.Pixels[i];
    // Shifts make the byte order independent of the machine: 0x80FF4020 is written as FF 40 20 80.
    rgba[i * 4 + 0] = std::uint8_t(p >> 16);
    rgba[i * 4 + 1] = std::uint8_t(p >> 8);
    rgba[i * 4 + 2] = std::uint8_t(p);
    rgba[i * 4 + 3] = std::uint8_t(p >> 24);
  }
  std::vector<png_bytep> rows(std::size_t(image.Height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = rgba.data() + y * width * 4;

  TPngError pngError;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngError, OnPngError, OnPngWarning);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  std::vector<std::uint8_t> bytes;
  png_set_write_fn(png, &bytes, AppendPngBytes, FlushPng);
  const bool ok = WritePngProtected(png, info, &image, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!ok) {
    error = std::string("PNG: ") + pngError.Text;
    return false;
  }
  out = std::move(bytes);
  return true;
}

bool DecodeBmp(const std::uint8_t* data, std::size_t size, TPixelImage& out, std::string& error) {
  if (data == nullptr) {
    error = "not a BMP file";
    return false;
  }
  TBmpHeader h;
  if (!ReadBmpHeader(data, size, h, error)) return false;
  const std::size_t width = std::size_t(h.Width);
  const std::size_t height = std::size_t(h.Height < 0 ? -h.Height : h.Height);
  const std::size_t stride = BmpStride(h.Width, h.BitCount);
  // The first test keeps the subtraction in the second from wrapping. Together they put every row
  // inside the data, which both pixel loops below rely on.
  if (h.PixelOffset > size || stride * height > size - h.PixelOffset) {
    error = "BMP pixel data is cut short";
    return false;
  }

  std::uint32_t palette[256] = {};
  for (std::size_t i = 0; i < h.PaletteCount; ++i) {
    const std::uint8_t* e = data + h.PaletteOffset + i * h.PaletteEntrySize;
    // Entries are stored blue, green, red. A fourth byte, where there is one, is not taken as
    // alpha.
    palette[i] = 0xFF000000u | (std::uint32_t(e[2]) << 16) | (std::uint32_t(e[1]) << 8) | e[0];
  }
  std::uint32_t redMask = h.RedMask, greenMask = h.GreenMask, blueMask = h.BlueMask, alphaMask = h.AlphaMask;
  if (h.Compression == kBiRgb) {
    // Without masks in the file, 16-bit pixels are 5 bits per channel with the top bit unused. An
    // alpha mask from a longer header is dropped here.
    if (h.BitCount == 16) redMask = 0x7C00, greenMask = 0x03E0, blueMask = 0x001F, alphaMask = 0;
    if (h.BitCount == 32) redMask = 0x00FF0000, greenMask = 0x0000FF00, blueMask = 0x000000FF, alphaMask = 0;
  }
  const TChannel red(redMask), green(greenMask), blue(blueMask), alpha(alphaMask);

  TPixelImage image;
  image.Width = int(width);
  image.Height = int(height);
  image.Pixels.assign(width * height, 0);
  bool anyFourthByte = false;
  for (std::size_t row = 0; row < height; ++row) {
    const std::uint8_t* src = data + h.PixelOffset + row * stride;
    // Rows are usually stored bottom-up: in a picture of 3 rows, file row 0 becomes y = 2.
    const std::size_t y = h.Height < 0 ? row : height - 1 - row;
    std::uint32_t* dst = image.Pixels.data() + y * width;
    for (std::size_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      switch (h.BitCount) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts it by 7 - 2 = 5.
        case 1: pixel = palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
        // An even x takes the high half of the byte, an odd x the low half.
        case 4: pixel = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
        case 8: pixel = palette[src[x]]; break;
        case 24:
          pixel = 0xFF000000u | (std::uint32_t(src[x * 3 + 2]) << 16) | (std::uint32_t(src[x * 3 + 1]) << 8) |
                  src[x * 3];
          break;
        default: {
          const std::uint32_t v = h.BitCount == 16 ? Le16(src + x * 2) : Le32(src + x * 4);
          const std::uint32_t a = alphaMask != 0 ? alpha.Get(v) : 0xFF;
          pixel = (a << 24) | (red.Get(v) << 16) | (green.Get(v) << 8) | blue.Get(v);
          if (h.BitCount == 32 && (v >> 24) != 0) anyFourthByte = true;
        }
      }
      // Indices past a short palette read as opaque black; the table above is zero there.
      if (h.BitCount <= 8 && (pixel >> 24) == 0) pixel = 0xFF000000u;
      dst[x] = pixel;
    }
  }
  // A plain 32-bit picture carries alpha in its fourth byte only when that byte is used.
  if (h.BitCount == 32 && h.Compression == kBiRgb && anyFourthByte) {
    // This needs a second pass, as only the complete first one can tell whether the byte is used.
    // Taking it as alpha when it is zero throughout would make the whole picture transparent.
    for (std::size_t row = 0; row < height; ++row) {
      const std::uint8_t* src = data + h.PixelOffset + row * stride;
      const std::size_t y = h.Height < 0 ? row : height - 1 - row;
      std::uint32_t* dst = image.Pixels.data() + y * width;
      for (std::size_t x = 0; x < width; ++x) dst[x] = (dst[x] & 0x00FFFFFFu) | (std::uint32_t(src[x * 4 + 3]) << 24);
    }
  }
  out = std::move(image);
  return true;
}

bool DecodePicture(const TPicture& picture, TPixelImage& out, std::string& error) {
  if (picture.Empty()) {
    error = "no picture";
    return false;
  }
  if (picture.ClassName == "TPNGObject") return DecodePng(picture.Data.data(), picture.Data.size(), out, error);
  if (picture.ClassName == "TBitmap") return DecodeBmp(picture.Data.data(), picture.Data.size(), out, error);
  error = "unsupported picture class " + picture.ClassName;
  return false;
}

bool DecodeToTexture(const TPicture& picture, TTexturePtr& out, int& width, int& height, std::string& error) {
  if (picture.ClassName != "TPNGObject") {
    // Anything but PNG passes through a temporary image. That includes empty and unknown classes,
    // which DecodePicture refuses with its message.
    TPixelImage pixels;
    if (!DecodePicture(picture, pixels, error)) return false;
    out = MakeTextureFromImage(pixels, false, 0);
    width = pixels.Width;
    height = pixels.Height;
    return true;
  }
  TTexturePtr texture;
  std::vector<png_bytep> rows;
  TPngReadTarget target{nullptr, &texture, &rows};
  if (!ReadPng(picture.Data.data(), picture.Data.size(), target, error)) return false;
  // The size comes from the picture as recorded by PlaceRows, not from the texture's own fields.
  width = target.Width;
  height = target.Height;
  out = std::move(texture);
  return true;
}

bool PictureSize(const TPicture& picture, int& width, int& height) {
  const std::vector<std::uint8_t>& d = picture.Data;
  if (picture.ClassName == "TPNGObject") {
    if (!BeginsWithPngHeader(d.data(), d.size())) return false;
    // PNG numbers are big-endian: the bytes 00 00 02 80 give 640.
    const auto be32 = [&](std::size_t at) {
      return (std::uint32_t(d[at]) << 24) | (std::uint32_t(d[at + 1]) << 16) | (std::uint32_t(d[at + 2]) << 8) |
             d[at + 3];
    };
    const std::uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    width = int(w);
    height = int(h);
    return true;
  }
  if (picture.ClassName == "TBitmap") {
    TBmpHeader h;
    std::string error;
    // Uses the same header checks as DecodeBmp, so both apply the same size limits. Empty data
    // fails on its size before any byte is read.
    if (!ReadBmpHeader(d.data(), d.size(), h, error)) return false;
    width = int(h.Width);
    height = int(h.Height < 0 ? -h.Height : h.Height);
    return true;
  }
  return false;
}

}  // namespace orlix
