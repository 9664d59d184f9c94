/*
 * Holds textures in system memory and the bookkeeping that devices share. Pictures become
 * zero-padded textures with power-of-two sides, with an optional colour keyed out to zero.
 * TOrlixDeviceBase keeps the lost state and a vertex array: a buffer has to be created, then
 * filled, before a fan is drawn, and the checked fan is passed to the derived device's DrawFan.
 * The null device at the end runs through the same steps and draws nothing.
 */
#include "engine/OrlixDevice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/Platform.h"

namespace orlix {

int BytesPerPixel(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::A8R8G8B8:
    case TPixelFormat::X8R8G8B8: return 4;
    case TPixelFormat::R8G8B8: return 3;
    default: return 2;
  }
}

namespace {
// From this size on a block gets pages of its own.
constexpr std::size_t kPagesFrom = 64 * 1024;
}  // namespace

// Large blocks come from the platform's page allocator, small ones from calloc. The deleter
// remembers the page size, and TFree uses it to pick the matching release call, so PagesSize must
// stay 0 for calloc blocks.
TTexelBytes::TTexelBytes(std::size_t size) : Size_(size) {
  if (size >= kPagesFrom) {
    Bytes_ = decltype(Bytes_)(static_cast<std::uint8_t*>(platform::AllocatePages(size)), TFree{size});
  } else {
    Bytes_.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
  }
  // A null pointer is a failure only when bytes were asked for.
  if (size > 0 && !Bytes_) throw std::bad_alloc();
}

bool TTexelBytes::operator==(const TTexelBytes& other) const {
  return Size_ == other.Size_ && (Size_ == 0 || std::memcmp(data(), other.data(), Size_) == 0);
}

void TTexelBytes::TFree::operator()(std::uint8_t* bytes) const {
  if (PagesSize > 0) platform::FreePages(bytes, PagesSize);
  else std::free(bytes);
}

// Locks do not nest: a second call fails and leaves bits and pitch unset until Unlock.
bool TOrlixTexture::Lock(std::uint8_t*& bits, int& pitch) {
  if (LockedFlag) return false;
  LockedFlag = true;
  bits = Bits.data();
  pitch = Pitch;
  return true;
}

// Revision moves only when pixels were written, so a lock for reading leaves it unchanged.
void TOrlixTexture::Unlock(bool written) {
  LockedFlag = false;
  if (written) ++Revision;
}

// Outside the texture the result is 0. Formats under 4 bytes fill only the low bytes of the value.
std::uint32_t TOrlixTexture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height || Bits.empty()) return 0;
  const int bpp = BytesPerPixel(Format);
  const std::uint8_t* p = Bits.data() + std::size_t(y) * Pitch + std::size_t(x) * bpp;
  std::uint32_t value = 0;
  std::memcpy(&value, p, bpp);  // little-endian, as the device stores it
  return value;
}

// The smallest result is 2: 1 gives 2, 100 gives 128, and 256 stays 256.
int NextPowerOfTwo(int value) {
  int size = 2;
  while (size < value) size *= 2;
  return size;
}

// A 100 x 60 picture gets a 128 x 64 texture with a pitch of 512, 32768 bytes in all.
TTexturePtr MakeBlankTexture(int pictureWidth, int pictureHeight) {
  auto texture = std::make_shared<TOrlixTexture>();
  texture->Width = NextPowerOfTwo(pictureWidth);
  texture->Height = NextPowerOfTwo(pictureHeight);
  texture->Format = TPixelFormat::A8R8G8B8;
  texture->Pitch = texture->Width * 4;
  texture->Bits = TTexelBytes(std::size_t(texture->Pitch) * texture->Height);
  return texture;
}

// Needs 32-bit pixels. The alpha of colorKey does not count: $00FF00FF and $FFFF00FF select the
// same pixels, which lose colour and alpha together. Only the picture's area is searched, not the
// padding.
void KeyOut(TOrlixTexture& texture, int pictureWidth, int pictureHeight, TColor32 colorKey) {
  // The key is compared opaque: a keyed pixel is exactly the key colour with full alpha.
  const std::uint32_t key = colorKey | 0xFF000000u;
  for (int y = 0; y < pictureHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(texture.Bits.data() + std::size_t(y) * texture.Pitch);
    std::replace(row, row + pictureWidth, key, 0u);
  }
}

// Rows are copied one at a time because the texture is often wider than the picture, whose own
// rows are packed without gaps.
TTexturePtr MakeTextureFromImage(const TPixelImage& image, bool useColorKey, TColor32 colorKey) {
  TTexturePtr texture = MakeBlankTexture(image.Width, image.Height);
  // The picture's rows are copied into zeroed memory; the padding is left as it came.
  for (int y = 0; y < image.Height; ++y)
    std::memcpy(texture->Bits.data() + std::size_t(y) * texture->Pitch,
                image.Pixels.data() + std::size_t(y) * image.Width, std::size_t(image.Width) * 4);
  if (useColorKey) KeyOut(*texture, image.Width, image.Height, colorKey);
  return texture;
}

// ---- Shared device bookkeeping ---------------------------------------------------------

bool TOrlixDeviceBase::GetCaps(TDeviceCaps& caps) {
  caps = TDeviceCaps{};
  return true;
}

// A lost device reports NotReset until Reset clears the flag.
TCooperativeLevel TOrlixDeviceBase::TestCooperativeLevel() {
  return Lost_ ? TCooperativeLevel::NotReset : TCooperativeLevel::Ok;
}

bool TOrlixDeviceBase::Reset(const TPresentParameters& params) {
  Lost_ = false;
  return ResizeBackBuffer(params);
}

// A negative count makes an empty buffer. The separate flag tells an empty buffer from none at
// all.
bool TOrlixDeviceBase::CreateVertexBuffer(int vertexCount) {
  VertexBuffer_.assign(std::size_t(std::max(vertexCount, 0)), TVertex{});
  HasVertexBuffer_ = true;
  return true;
}

void TOrlixDeviceBase::ReleaseVertexBuffer() {
  VertexBuffer_.clear();
  HasVertexBuffer_ = false;
}

// Vertices always go to the start of the buffer, over the earlier ones; a batch that is too large
// is refused whole.
bool TOrlixDeviceBase::UploadVertices(const TVertex* vertices, int count) {
  if (!HasVertexBuffer_ || count < 0 || std::size_t(count) > VertexBuffer_.size()) return false;
  std::copy(vertices, vertices + count, VertexBuffer_.begin());
  return true;
}

// A fan reaching past the vertex buffer is dropped whole.
void TOrlixDeviceBase::DrawTriangleFan(int startVertex, int primitiveCount) {
  if (DrawsSkipped_ || !HasVertexBuffer_ || startVertex < 0 || primitiveCount < 1) return;
  // A fan of n triangles uses n + 2 vertices. With 4 in the buffer, a quad of 2 triangles fits
  // from vertex 0 (0 + 2 + 2 = 4) but not from vertex 1.
  if (std::size_t(startVertex) + primitiveCount + 2 > VertexBuffer_.size()) return;
  DrawFan(VertexBuffer_.data() + startVertex, primitiveCount);
}

TTexturePtr TOrlixDeviceBase::CreateTextureFromImage(const TPixelImage& image, bool useColorKey, TColor32 colorKey) {
  return MakeTextureFromImage(image, useColorKey, colorKey);
}

// Unlike MakeBlankTexture, this keeps the given sides without rounding. A width of 256 in R8G8B8
// has a pitch of 768.
TTexturePtr TOrlixDeviceBase::CreateTexture(int width, int height, TPixelFormat format) {
  auto texture = std::make_shared<TOrlixTexture>();
  texture->Width = width;
  texture->Height = height;
  texture->Format = format;
  texture->Pitch = width * BytesPerPixel(format);
  texture->Bits = TTexelBytes(std::size_t(texture->Pitch) * height);
  return texture;
}

// ---- The null device -------------------------------------------------------------------

namespace {

// Reset, vertex and texture calls still work through the base class; only the output is missing,
// so ReadBackBuffer returns false.
class TNullDevice final : public TOrlixDeviceBase {
 public:
  explicit TNullDevice(bool decodeOnDemand) : DecodeOnDemand_(decodeOnDemand) {}
  TDeviceType Type() const override { return TDeviceType::Hardware; }
  bool DecodesOnDemand() const override { return DecodeOnDemand_; }
  void Clear(TColor32, bool) override {}
  void Present() override {}
  bool ReadBackBuffer(TPixelImage&) override { return false; }

 protected:
  bool ResizeBackBuffer(const TPresentParameters&) override { return true; }
  void DrawFan(const TVertex*, int) override {}

 private:
  bool DecodeOnDemand_;
};

}  // namespace

std::unique_ptr<IOrlixDevice> CreateNullDevice(bool decodeOnDemand) {
  return std::make_unique<TNullDevice>(decodeOnDemand);
}

}  // namespace orlix
