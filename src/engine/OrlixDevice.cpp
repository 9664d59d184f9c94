#include "engine/OrlixDevice.h"

#include <cstring>

namespace orlix {

int BytesPerPixel(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::A8R8G8B8:
    case TPixelFormat::X8R8G8B8: return 4;
    case TPixelFormat::R8G8B8: return 3;
    default: return 2;
  }
}

bool TOrlixTexture::Lock(std::uint8_t*& bits, int& pitch) {
  if (LockedFlag) return false;
  LockedFlag = true;
  bits = Bits.data();
  pitch = Pitch;
  return true;
}

void TOrlixTexture::Unlock(bool written) {
  LockedFlag = false;
  if (written) ++Revision;
}

std::uint32_t TOrlixTexture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  const int bpp = BytesPerPixel(Format);
  const std::uint8_t* p = Bits.data() + std::size_t(y) * Pitch + std::size_t(x) * bpp;
  std::uint32_t value = 0;
  std::memcpy(&value, p, bpp);  // little-endian, as the device stores it
  return value;
}

TTexturePtr MakeBlankTexture(int width, int height, TPixelFormat format) {
  auto texture = std::make_shared<TOrlixTexture>();
  texture->Width = width;
  texture->Height = height;
  texture->Format = format;
  texture->Pitch = width * BytesPerPixel(format);
  texture->Bits.assign(std::size_t(texture->Pitch) * height, 0);
  return texture;
}

int NextPowerOfTwo(int value) {
  int size = 2;
  while (size < value) size *= 2;
  return size;
}

TTexturePtr MakeTextureFromImage(const TPixelImage& image, bool useColorKey, TColor32 colorKey) {
  auto texture = std::make_shared<TOrlixTexture>();
  texture->Width = NextPowerOfTwo(image.Width);
  texture->Height = NextPowerOfTwo(image.Height);
  texture->Format = TPixelFormat::A8R8G8B8;
  texture->Pitch = texture->Width * 4;
  texture->Bits.assign(std::size_t(texture->Pitch) * texture->Height, 0);
  // The key is compared opaque: a keyed pixel is exactly the key colour with full alpha.
  const std::uint32_t key = colorKey | 0xFF000000u;
  for (int y = 0; y < image.Height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(texture->Bits.data() + std::size_t(y) * texture->Pitch);
    for (int x = 0; x < image.Width; ++x) {
      std::uint32_t pixel = image.Pixels[std::size_t(y) * image.Width + x];
      if (useColorKey && pixel == key) pixel = 0;
      row[x] = pixel;
    }
  }
  return texture;
}

namespace {

class TNullDevice final : public IOrlixDevice {
 public:
  TDeviceType Type() const override { return TDeviceType::Hardware; }
  bool GetCaps(TDeviceCaps& caps) override {
    caps = TDeviceCaps{};
    return true;
  }
  TCooperativeLevel TestCooperativeLevel() override { return Lost_ ? TCooperativeLevel::NotReset : TCooperativeLevel::Ok; }
  bool Reset(const TPresentParameters&) override {
    Lost_ = false;
    return true;
  }
  void Clear(TColor32, bool) override {}
  bool BeginScene() override { return true; }
  void EndScene() override {}
  void Present() override {}
  void SetStates(const TRenderStates& states) override { States_ = states; }
  const TRenderStates& GetStates() const override { return States_; }
  void SetTexture(const TTexturePtr&) override {}
  void SetGammaRamp(const TGammaRamp&) override {}
  bool CreateVertexBuffer(int) override { return HasVb_ = true; }
  void ReleaseVertexBuffer() override { HasVb_ = false; }
  bool HasVertexBuffer() const override { return HasVb_; }
  bool UploadVertices(const TVertex*, int) override { return HasVb_; }
  void DrawTriangleFan(int, int) override {}
  TTexturePtr CreateTextureFromImage(const TPixelImage& image, bool useColorKey, TColor32 colorKey) override {
    return MakeTextureFromImage(image, useColorKey, colorKey);
  }
  TTexturePtr CreateTexture(int width, int height, TPixelFormat format) override {
    return MakeBlankTexture(width, height, format);
  }
  bool ReadBackBuffer(TPixelImage&) override { return false; }
  void SimulateLoss() override { Lost_ = true; }

 private:
  TRenderStates States_;
  bool HasVb_ = false;
  bool Lost_ = false;
};

}  // namespace

std::unique_ptr<IOrlixDevice> CreateNullDevice() { return std::make_unique<TNullDevice>(); }

}  // namespace orlix
