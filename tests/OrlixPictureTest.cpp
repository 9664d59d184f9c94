/*
 * Checks that BMP and PNG data decode to exact ARGB pixels or to a texture, that PNG encoding is
 * lossless and repeatable, and that malformed input is refused. The input files are built in
 * memory: MakeBmp lays out a BMP from a TBmpLayout, WriteSimplePng has libpng write colour types
 * other than the encoder's own, and AppendPngChunk assembles PNGs by hand whose headers lie.
 * BmpCases pairs layouts with expected pixels and also supplies the BMP for the texture test. The
 * helpers write at fixed header offsets, so a change to a layout must keep those offsets and the
 * size calculation in step.
 */
#include "engine/OrlixPicture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

using namespace orlix;

namespace {

// Stores the low 16 bits in little-endian order, as BMP fields require. Neither this nor Put32
// grows or checks the buffer, so it must already reach past the field.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

// The cases fill this by position, so reordering the fields would silently change their meaning.
// Masks, Palette and Rows also determine the size of the file that MakeBmp builds.
struct TBmpLayout {
  int Bits = 24;
  int Width = 2, Height = 2;  // negative height: top-down
  std::uint32_t HeaderSize = 40;
  std::uint32_t Compression = 0;
  std::vector<std::uint32_t> Masks;     // R, G, B[, A]
  std::vector<std::uint32_t> Palette;   // 0x00RRGGBB
  std::vector<std::vector<std::uint8_t>> Rows;  // file order, unpadded
};

// A BMP file as a painter would save it: file header, info header, masks, palette, rows.
std::vector<std::uint8_t> MakeBmp(const TBmpLayout& s) {
  const bool core = s.HeaderSize == 12;
  const std::size_t entry = core ? 3 : 4;
  // With a 40-byte header the masks sit between header and palette and push the palette back:
  // three masks put it at 14 + 40 + 12 = 66. A 108-byte header already contains them, at the same
  // file offset 54, so nothing is added.
  const bool masksAfter = s.HeaderSize == 40 && !s.Masks.empty();
  const std::size_t paletteAt = 14 + s.HeaderSize + (masksAfter ? 4 * s.Masks.size() : 0);
  const std::size_t pixelsAt = paletteAt + entry * s.Palette.size();
  // BMP rows are padded to a multiple of four bytes. Two 24-bit pixels take 48 bits, and (48 + 31)
  // / 32 = 2 words gives 8 bytes for 6 bytes of colour.
  const std::size_t stride = ((std::size_t(s.Width) * s.Bits + 31) / 32) * 4;
  // The zero fill supplies the row padding and the header fields that are not written below. The
  // size depends on the number of rows given, not on Height.
  std::vector<std::uint8_t> b(pixelsAt + stride * s.Rows.size(), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, std::uint32_t(b.size()));
  Put32(b, 10, std::uint32_t(pixelsAt));
  Put32(b, 14, s.HeaderSize);
  // The 12-byte header has 16-bit dimensions and no compression or palette count, so its fields
  // lie at other offsets.
  if (core) {
    Put16(b, 18, std::uint32_t(s.Width));
    Put16(b, 20, std::uint32_t(s.Height));
    Put16(b, 22, 1);
    Put16(b, 24, std::uint32_t(s.Bits));
  } else {
    Put32(b, 18, std::uint32_t(s.Width));
    // A negative height becomes its two's complement: -2 is stored as FE FF FF FF, which marks the
    // rows as top-down.
    Put32(b, 22, std::uint32_t(s.Height));
    Put16(b, 26, 1);
    Put16(b, 28, std::uint32_t(s.Bits));
    Put32(b, 30, s.Compression);
    Put32(b, 46, std::uint32_t(s.Palette.size()));
    for (std::size_t i = 0; i < s.Masks.size(); ++i) Put32(b, 54 + 4 * i, s.Masks[i]);
  }
  // Entries are stored blue, green, red, so 0x102030 becomes 30 20 10. In four-byte entries the
  // last byte stays zero.
  for (std::size_t i = 0; i < s.Palette.size(); ++i) {
    b[paletteAt + i * entry + 0] = std::uint8_t(s.Palette[i]);
    b[paletteAt + i * entry + 1] = std::uint8_t(s.Palette[i] >> 8);
    b[paletteAt + i * entry + 2] = std::uint8_t(s.Palette[i] >> 16);
  }
  for (std::size_t r = 0; r < s.Rows.size(); ++r)
    std::memcpy(b.data() + pixelsAt + r * stride, s.Rows[r].data(), std::min(stride, s.Rows[r].size()));
  return b;
}

struct TBmpCase {
  const char* Name;
  TBmpLayout Layout;
  std::vector<std::uint32_t> Expected;  // ARGB, top row first
};

std::vector<TBmpCase> BmpCases() {
  // Index 0 is black, 1 red, 2 green and 3 blue.
  const std::vector<std::uint32_t> pal = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  std::vector<TBmpCase> cases;
  // Rows are given bottom row first unless the height is negative.
  cases.push_back({"1 bit", {1, 3, 2, 40, 0, {}, {0x102030, 0xA0B0C0}, {{0b01000000}, {0b10100000}}},
                   {0xFFA0B0C0, 0xFF102030, 0xFFA0B0C0, 0xFF102030, 0xFFA0B0C0, 0xFF102030}});
  // The high nibble is the left pixel: 0x12 0x30 gives indices 1, 2, 3, and the last nibble is
  // beyond the width.
  cases.push_back({"4 bit", {4, 3, 1, 40, 0, {}, pal, {{0x12, 0x30}}}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}});
  // Index 200 lies past the four palette entries and must come out as opaque black.
  cases.push_back({"8 bit with a short palette", {8, 2, 2, 40, 0, {}, pal, {{3, 200}, {1, 2}}},
                   {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}});
  cases.push_back({"8 bit top-down", {8, 2, -2, 40, 0, {}, pal, {{3, 0}, {1, 2}}},
                   {0xFF0000FF, 0xFF000000, 0xFFFF0000, 0xFF00FF00}});
  cases.push_back({"8 bit core header", {8, 2, 1, 12, 0, {}, pal, {{1, 3}}}, {0xFFFF0000, 0xFF0000FF}});
  // 555: red 31 -> 255, green 16 -> 132, blue 1 -> 8.
  cases.push_back({"16 bit 555", {16, 2, 1, 40, 0, {}, {}, {{0x01, 0x7E, 0x00, 0x00}}}, {0xFFFF8408, 0xFF000000}});
  // The bytes form 0x8420: red 16 of 31 becomes 132 (0x84), green 33 of 63 becomes 134 (0x86) and
  // blue is 0.
  cases.push_back({"16 bit 565 bitfields",
                   {16, 1, 1, 40, 3, {0xF800, 0x07E0, 0x001F}, {}, {{0x20, 0x84}}}, {0xFF848600}});
  cases.push_back({"24 bit", {24, 2, 1, 40, 0, {}, {}, {{0x01, 0x02, 0x03, 0xFF, 0xFE, 0xFD}}},
                   {0xFF030201, 0xFFFDFEFF}});
  // When the fourth byte is zero in all pixels it is taken as unused, and the image is opaque
  // instead of invisible.
  cases.push_back({"32 bit, unused fourth byte", {32, 2, 1, 40, 0, {}, {}, {{1, 2, 3, 0, 4, 5, 6, 0}}},
                   {0xFF030201, 0xFF060504}});
  // One nonzero fourth byte makes it alpha for the whole image, so the second pixel becomes fully
  // transparent but keeps its colour.
  cases.push_back({"32 bit, fourth byte in use", {32, 2, 1, 40, 0, {}, {}, {{1, 2, 3, 0x80, 4, 5, 6, 0}}},
                   {0x80030201, 0x00060504}});
  cases.push_back({"32 bit alpha mask",
                   {32, 1, 1, 108, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {}, {{1, 2, 3, 0x40}}},
                   {0x40030201}});
  // Red is in the lowest byte here, so the bytes 1, 2, 3 are already red, green, blue. Without an
  // alpha mask the 0x40 is ignored.
  cases.push_back({"32 bit bitfields without alpha",
                   {32, 1, 1, 40, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}, {}, {{1, 2, 3, 0x40}}}, {0xFF010203}});
  return cases;
}

TEST(OrlixPictureTest, DecodesEveryBmpLayout) {
  for (const TBmpCase& c : BmpCases()) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::uint8_t> file = MakeBmp(c.Layout);
    TPixelImage image;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), image, error)) << error;
    EXPECT_EQ(image.Width, c.Layout.Width);
    EXPECT_EQ(image.Height, std::abs(c.Layout.Height));
    EXPECT_EQ(image.Pixels, c.Expected);
    // PictureSize must agree with the decoder, also for top-down files, where the stored height is
    // negative.
    TPicture picture{"TBitmap", file};
    int w = 0, h = 0;
    EXPECT_TRUE(PictureSize(picture, w, h));
    EXPECT_EQ(w, image.Width);
    EXPECT_EQ(h, image.Height);
  }
}

TEST(OrlixPictureTest, RejectsBadBmpFiles) {
  TBmpLayout rle{8, 2, 1, 40, 1, {}, {0, 0xFFFFFF}, {{0, 1}}};
  TBmpLayout badBits{7, 2, 1, 40, 0, {}, {}, {{0, 0}}};
  TBmpLayout zeroWidth{24, 0, 1, 40, 0, {}, {}, {{0, 0, 0, 0}}};
  // Each row is given one byte and padded to 12, so the complete file has 54 + 4 * 12 = 102 bytes.
  // Dropping the last one leaves the final row short.
  std::vector<std::uint8_t> truncated = MakeBmp({24, 4, 4, 40, 0, {}, {}, {{0}, {0}, {0}, {0}}});
  truncated.resize(truncated.size() - 1);
  std::vector<std::uint8_t> hugeOffset = MakeBmp({24, 1, 1, 40, 0, {}, {}, {{0, 0, 0}}});
  // Offset 10 holds the start of the pixels, which now points far beyond the end of the file.
  Put32(hugeOffset, 10, 0xFFFFFFF0u);
  const std::vector<std::vector<std::uint8_t>> files = {
      MakeBmp(rle), MakeBmp(badBits), MakeBmp(zeroWidth), truncated, hugeOffset, {'B', 'M', 0}, {}};
  for (std::size_t i = 0; i < files.size(); ++i) {
    TPixelImage image;
    std::string error;
    EXPECT_FALSE(DecodeBmp(files[i].data(), files[i].size(), image, error)) << "file " << i;
    EXPECT_FALSE(error.empty());
  }
}

TEST(OrlixPictureTest, PngRoundTripIsExactAndDeterministic) {
  TPixelImage image;
  image.Width = 17;
  image.Height = 5;
  // The unsigned product wraps and scatters values over all four channels. Two pixels in three get
  // the top alpha bit forced on, so their alpha is at least 128; the others keep whatever the
  // product gives.
  for (int i = 0; i < image.Width * image.Height; ++i)
    image.Pixels.push_back(std::uint32_t(i * 2654435761u) | (i % 3 == 0 ? 0 : 0x80000000u));
  image.Pixels[0] = 0;
  std::vector<std::uint8_t> a, b;
  std::string error;
  ASSERT_TRUE(EncodePng(image, a, error)) << error;
  ASSERT_TRUE(EncodePng(image, b, error)) << error;
  EXPECT_EQ(a, b);
  TPixelImage back;
  ASSERT_TRUE(DecodePicture(TPicture{"TPNGObject", a}, back, error)) << error;
  EXPECT_EQ(back.Width, 17);
  EXPECT_EQ(back.Height, 5);
  EXPECT_EQ(back.Pixels, image.Pixels);
}

// PNGs of other colour types, written through libpng's simple interface.
std::vector<std::uint8_t> WriteSimplePng(png_uint_32 format, int width, int height, const void* pixels,
                                         const void* colormap = nullptr, int colormapEntries = 0) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = format;
  image.colormap_entries = png_uint_32(colormapEntries);
  // The first call has no buffer and only reports the size needed; the second writes the file. The
  // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap));
  std::vector<std::uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colormap));
  out.resize(size);
  return out;
}

TEST(OrlixPictureTest, DecodesOtherPngColourTypes) {
  const std::uint8_t grey[] = {0, 0x80, 0xFF};
  const std::uint8_t greyAlpha[] = {0x10, 0x00, 0x20, 0xFF};
  const std::uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
  const std::uint16_t grey16[] = {0, 0x8080, 0xFFFF};
  const std::uint8_t indices[] = {1, 0, 1};
  const std::uint8_t colormap[] = {10, 20, 30, 0, 40, 50, 60, 255};  // RGBA entries
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> File;
    std::vector<std::uint32_t> Expected;
  };
  // Transparent pixels keep their colour, as in 0x00101010. The 16-bit sample 0x8080 must become
  // 0x80, narrowed with no gamma curve applied. Palette index 1 selects 40, 50, 60, 255, which is
  // 0xFF28323C.
  const TCase cases[] = {
      {"grey", WriteSimplePng(PNG_FORMAT_GRAY, 3, 1, grey), {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
      {"grey with alpha", WriteSimplePng(PNG_FORMAT_GA, 2, 1, greyAlpha), {0x00101010, 0xFF202020}},
      {"rgb", WriteSimplePng(PNG_FORMAT_RGB, 2, 1, rgb), {0xFF010203, 0xFF040506}},
      {"16-bit grey", WriteSimplePng(PNG_FORMAT_LINEAR_Y, 3, 1, grey16), {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
      {"palette with tRNS", WriteSimplePng(PNG_FORMAT_RGBA_COLORMAP, 3, 1, indices, colormap, 2),
       {0xFF28323C, 0x000A141E, 0xFF28323C}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPixelImage image;
    std::string error;
    ASSERT_TRUE(DecodePng(c.File.data(), c.File.size(), image, error)) << error;
    EXPECT_EQ(image.Pixels, c.Expected);
  }
}

// A texture decoded in place holds the bytes of one made from the decoded pixels, padding
// included, for a PNG (rows written at the texture's pitch) and for a BMP (copied).
TEST(OrlixPictureTest, DecodesStraightIntoATexture) {
  TPixelImage image;
  image.Width = 17;
  image.Height = 5;
  for (int i = 0; i < image.Width * image.Height; ++i) image.Pixels.push_back(std::uint32_t(i * 2654435761u));
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePng(image, png, error)) << error;
  const TBmpCase bmp = BmpCases().front();
  for (const TPicture& picture : {TPicture{"TPNGObject", png}, TPicture{"TBitmap", MakeBmp(bmp.Layout)}}) {
    SCOPED_TRACE(picture.ClassName);
    TPixelImage pixels;
    ASSERT_TRUE(DecodePicture(picture, pixels, error)) << error;
    TTexturePtr texture;
    int width = 0, height = 0;
    ASSERT_TRUE(DecodeToTexture(picture, texture, width, height, error)) << error;
    EXPECT_EQ(width, pixels.Width);
    EXPECT_EQ(height, pixels.Height);
    // Pixels decoded the ordinary way serve as the reference, so any difference in pitch or
    // padding comes from the direct path.
    const TTexturePtr expected = MakeTextureFromImage(pixels, false, 0);
    EXPECT_EQ(texture->Width, expected->Width);
    EXPECT_EQ(texture->Pitch, expected->Pitch);
    ASSERT_EQ(texture->Bits.size(), expected->Bits.size());
    EXPECT_TRUE(texture->Bits == expected->Bits);
  }
  std::vector<std::uint8_t> corrupt = png;
  // The signature and IHDR take 8 + 25 = 33 bytes and the next chunk's length and type 8 more, so
  // byte 45 is chunk data and no longer matches its CRC.
  corrupt[45] ^= 0xFF;
  TTexturePtr texture;
  int width = 0, height = 0;
  EXPECT_FALSE(DecodeToTexture(TPicture{"TPNGObject", corrupt}, texture, width, height, error));
  EXPECT_FALSE(DecodeToTexture(TPicture{"TIcon", {0, 0, 1, 0}}, texture, width, height, error));
}

TEST(OrlixPictureTest, RejectsBadPngAndUnknownClasses) {
  TPixelImage image;
  image.Width = 8;
  image.Height = 8;
  image.Pixels.assign(64, 0xFF123456);
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePng(image, png, error));
  // The cuts leave nothing, part of the 8-byte signature, part of IHDR, a file without IEND and
  // the last byte before it, and a file lacking only its final byte. Even complete pixel data is
  // thus refused if the end is missing.
  for (std::size_t cut : {std::size_t(0), std::size_t(7), std::size_t(30), png.size() - 13, png.size() - 1}) {
    std::vector<std::uint8_t> part(png.begin(), png.begin() + std::ptrdiff_t(cut));
    TPixelImage out;
    EXPECT_FALSE(DecodePng(part.data(), part.size(), out, error)) << "cut at " << cut;
  }
  std::vector<std::uint8_t> corrupt = png;
  corrupt[45] ^= 0xFF;  // inside the compressed data: a CRC error
  TPixelImage out;
  EXPECT_FALSE(DecodePng(corrupt.data(), corrupt.size(), out, error));
  EXPECT_FALSE(DecodePicture(TPicture{"TIcon", {0, 0, 1, 0}}, out, error));
  EXPECT_FALSE(DecodePicture(TPicture{}, out, error));
  TPixelImage empty;
  EXPECT_FALSE(EncodePng(empty, png, error));
}

// A chunk: length, type, data and the CRC of type and data.
void AppendPngChunk(std::vector<std::uint8_t>& file, const char* type, const std::vector<std::uint8_t>& data) {
  // PNG integers are big-endian, unlike those of BMP, so the highest byte goes first.
  const auto be32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(std::uint8_t(v >> shift));
  };
  be32(std::uint32_t(data.size()));
  // Noted after the length is written, because the CRC covers the type and data but not the
  // length.
  const std::size_t typeAt = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  be32(std::uint32_t(crc32(0, file.data() + typeAt, uInt(file.size() - typeAt))));
}

// A few dozen bytes that declare 8192 x 8192 pixels (256 MiB decoded) are refused before any
// pixel memory is taken, as is an ancillary chunk that claims to be huge.
TEST(OrlixPictureTest, RefusesPngsThatClaimMoreThanTheyHold) {
  const std::vector<std::uint8_t> header = {0, 0, 0x20, 0, 0, 0, 0x20, 0, 8, 6, 0, 0, 0};  // 8192 x 8192 RGBA
  std::uint8_t deflated[64];
  uLongf deflatedSize = sizeof deflated;
  const std::uint8_t zeros[16] = {};
  // The stream is valid but unpacks to only 16 bytes, while one row of the declared image needs
  // 32769 with its filter byte.
  ASSERT_EQ(compress(deflated, &deflatedSize, zeros, sizeof zeros), Z_OK);
  std::vector<std::uint8_t> bomb = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendPngChunk(bomb, "IHDR", header);
  AppendPngChunk(bomb, "IDAT", {deflated, deflated + deflatedSize});
  AppendPngChunk(bomb, "IEND", {});
  TPixelImage out;
  std::string error;
  EXPECT_FALSE(DecodePng(bomb.data(), bomb.size(), out, error));
  // The message is checked so that a refusal for some other reason, such as a wrong CRC, does not
  // pass.
  EXPECT_NE(error.find("larger than its data"), std::string::npos) << error;

  std::vector<std::uint8_t> bigChunk = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendPngChunk(bigChunk, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
  // The position of the length's highest byte: replacing it turns 4 into 0x70000004.
  const std::size_t lengthAt = bigChunk.size();
  AppendPngChunk(bigChunk, "zTXt", {'a', 0, 0, 'x'});
  bigChunk[lengthAt] = 0x70;  // the chunk now claims about 1.9 GB
  EXPECT_FALSE(DecodePng(bigChunk.data(), bigChunk.size(), out, error));
}

}  // namespace
