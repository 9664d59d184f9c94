// The drawing-device operations the screen, image lists, sprites and fonts call.
// Three devices stand behind this interface: OpenGL ("hardware"), our own software
// rasterizer ("reference") and a null device that draws nothing.
// Kept words: TestCooperativeLevel asks the device "are you usable, or lost and in need of a rebuild (Reset)?"; Rhw (reciprocal of homogeneous w) marks a vertex already in screen pixels, drawn untransformed.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/OrlixTypes.h"

namespace orlix {

enum class TPixelFormat { A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4 };
int BytesPerPixel(TPixelFormat format);

// Zero-filled bytes. Large blocks are pages of their own from the system, never reused heap
// memory that must be cleared first, so the padding a picture leaves in its power-of-two
// texture is never written, and the rows below the picture take no memory at all.
class TTexelBytes {
 public:
  TTexelBytes() = default;
  explicit TTexelBytes(std::size_t size);
  std::uint8_t* data() { return Bytes_.get(); }
  const std::uint8_t* data() const { return Bytes_.get(); }
  std::size_t size() const { return Size_; }
  bool empty() const { return Size_ == 0; }
  bool operator==(const TTexelBytes& other) const;  // the same bytes

 private:
  struct TFree {
    std::size_t PagesSize;  // the size of the pages, or 0 for a block from calloc
    void operator()(std::uint8_t* bytes) const;
  };
  std::unique_ptr<std::uint8_t[], TFree> Bytes_;
  std::size_t Size_ = 0;
};

// A texture's level 0 lives in memory; the pixel test and glyph uploads read and write it
// through Lock/Unlock. Devices that keep a copy elsewhere (a GL texture) re-upload when
// Revision changes.
struct TOrlixTexture {
  int Width = 0, Height = 0;  // level 0 as made (powers of two)
  TPixelFormat Format = TPixelFormat::A8R8G8B8;
  int Pitch = 0;                    // bytes per row
  TTexelBytes Bits;                 // Height * Pitch bytes; empty once Released
  std::uint32_t Revision = 0;       // advanced by every writable unlock
  // Set by an owner that can make level 0 again (an image list decodes its picture again):
  // a device with its own copy may then free Bits, and the owner refills them before another
  // device needs them.
  bool Rebuildable = false;
  std::uint32_t Handle = 0;         // the device's own name for it (GL texture), 0 if none
  bool LockedFlag = false;
  // What a device made from level 0 (a GL texture, a converted pixel copy): valid for the
  // device DeviceOwner names while DeviceRevision equals Revision. Dropped with the texture.
  std::shared_ptr<void> DeviceData;
  const void* DeviceOwner = nullptr;
  std::uint32_t DeviceRevision = 0;

  // True while the copy a device made is still the picture level 0 holds.
  bool DeviceCopyCurrent(const void* device) const {
    return DeviceData && DeviceOwner == device && DeviceRevision == Revision;
  }

  // Read or write access to level 0; false when already locked.
  bool Lock(std::uint8_t*& bits, int& pitch);
  void Unlock(bool written);
  std::uint32_t PixelAt(int x, int y) const;  // raw stored value, 0 outside level 0
};
using TTexturePtr = std::shared_ptr<TOrlixTexture>;

// Pre-transformed vertex: position with reciprocal w, diffuse colour, one texture pair.
struct TVertex {
  float X = 0, Y = 0, Z = 0, Rhw = 1;
  TColor32 Color = 0xFFFFFFFF;
  float U = 0, V = 0;
};
static_assert(sizeof(TVertex) == 28, "the vertex layout is 28 bytes");

enum class TCooperativeLevel { Ok, Lost, NotReset };
enum class TDeviceType { Hardware, Reference };

struct TPresentParameters {
  int BackBufferWidth = 800, BackBufferHeight = 600;
  TPixelFormat BackBufferFormat = TPixelFormat::X8R8G8B8;
  int BackBufferCount = 0;
  bool Windowed = true;
  bool AutoDepthStencil = false;
  bool LockableBackBuffer = false;
  unsigned RefreshRate = 0;
  bool VSync = false;
};

struct TDeviceCaps {
  int MaxTextureWidth = 4096, MaxTextureHeight = 4096;
};

enum class TBlend { Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor };
enum class TFilter { Point, Linear };
enum class TCull { None, Clockwise, CounterClockwise };
enum class TTextureOp { Modulate, SelectArg1, SelectArg2 };
enum class TTextureArg { Texture, Diffuse, Current };

// The render and stage-0 texture states the screen sets, saves and restores.
struct TRenderStates {
  bool Lighting = false;
  bool LastPixel = true;
  TCull CullMode = TCull::None;
  bool ZEnable = true;
  bool AlphaBlendEnable = true;
  TBlend SrcBlend = TBlend::SrcAlpha;
  TBlend DestBlend = TBlend::InvSrcAlpha;
  bool DitherEnable = false;
  TTextureOp ColorOp = TTextureOp::Modulate;
  TTextureArg ColorArg1 = TTextureArg::Texture, ColorArg2 = TTextureArg::Diffuse;
  TTextureOp AlphaOp = TTextureOp::Modulate;
  TTextureArg AlphaArg1 = TTextureArg::Texture, AlphaArg2 = TTextureArg::Diffuse;
  TFilter MagFilter = TFilter::Point, MinFilter = TFilter::Point;
  bool SolidFill = true;
};

using TGammaRamp = std::array<std::array<std::uint16_t, 256>, 3>;

// Pixels of a decoded picture: ARGB, row-major, Width * Height entries.
struct TPixelImage {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
};

class IOrlixDevice {
 public:
  virtual ~IOrlixDevice() = default;
  virtual TDeviceType Type() const = 0;
  virtual bool GetCaps(TDeviceCaps& caps) = 0;
  virtual TCooperativeLevel TestCooperativeLevel() = 0;
  virtual bool Reset(const TPresentParameters& params) = 0;
  virtual void Clear(TColor32 color, bool clearDepth) = 0;
  virtual bool BeginScene() = 0;
  virtual void EndScene() = 0;
  virtual void Present() = 0;
  virtual void SetStates(const TRenderStates& states) = 0;
  virtual const TRenderStates& GetStates() const = 0;
  virtual void SetTexture(const TTexturePtr& texture) = 0;  // stage 0; nullptr unbinds
  virtual void SetGammaRamp(const TGammaRamp& ramp) = 0;
  virtual bool CreateVertexBuffer(int vertexCount) = 0;
  virtual void ReleaseVertexBuffer() = 0;
  virtual bool HasVertexBuffer() const = 0;
  // Lock with discard from the start, copy, unlock, bind as stream 0 with stride 28.
  virtual bool UploadVertices(const TVertex* vertices, int count) = 0;
  virtual void DrawTriangleFan(int startVertex, int primitiveCount) = 0;
  // A texture from a decoded picture: sizes rounded up to powers of two, pixels of exactly
  // the colour key (when given) stored as all-zero, the padding all-zero too. Made in memory
  // only, touching no device state: image lists make their textures on several threads.
  virtual TTexturePtr CreateTextureFromImage(const TPixelImage& image, bool useColorKey, TColor32 colorKey) = 0;
  virtual TTexturePtr CreateTexture(int width, int height, TPixelFormat format) = 0;
  // True for a device that draws nothing and lets image lists decode a stored picture only
  // when something reads its pixels (the pixel collision); a verifier's game then starts
  // without decoding the menus' and the backdrops' pictures.
  virtual bool DecodesOnDemand() const { return false; }
  // The last presented picture as ARGB; false when the device keeps no pixels.
  virtual bool ReadBackBuffer(TPixelImage& out) = 0;
  // Tests force a lost device with this; the next TestCooperativeLevel reports NotReset.
  virtual void SimulateLoss() = 0;
  // While set, DrawTriangleFan draws nothing: a frame whose drawing is skipped still runs
  // every call that leads to it.
  virtual void SetDrawsSkipped(bool skipped) = 0;
};

// The bookkeeping every device keeps alike: render states, the bound texture, the lost flag,
// the vertex buffer as last written, and textures made in memory. A device adds only its own
// work: clearing, presenting, reading back, and drawing the fans that pass the range check.
class TOrlixDeviceBase : public IOrlixDevice {
 public:
  bool GetCaps(TDeviceCaps& caps) override;  // the defaults
  TCooperativeLevel TestCooperativeLevel() override;
  bool Reset(const TPresentParameters& params) override;  // clears the loss, then ResizeBackBuffer
  bool BeginScene() override { return true; }
  void EndScene() override {}
  void SetStates(const TRenderStates& states) override { States_ = states; }
  const TRenderStates& GetStates() const override { return States_; }
  void SetTexture(const TTexturePtr& texture) override { Texture_ = texture; }
  void SetGammaRamp(const TGammaRamp&) override {}  // the ramp the screen gives is the identity
  bool CreateVertexBuffer(int vertexCount) override;
  void ReleaseVertexBuffer() override;
  bool HasVertexBuffer() const override { return HasVertexBuffer_; }
  bool UploadVertices(const TVertex* vertices, int count) override;
  void DrawTriangleFan(int startVertex, int primitiveCount) final;
  TTexturePtr CreateTextureFromImage(const TPixelImage& image, bool useColorKey, TColor32 colorKey) override;
  TTexturePtr CreateTexture(int width, int height, TPixelFormat format) override;
  void SimulateLoss() override { Lost_ = true; }
  void SetDrawsSkipped(bool skipped) override { DrawsSkipped_ = skipped; }

 protected:
  const TRenderStates& States() const { return States_; }
  const TTexturePtr& Texture() const { return Texture_; }
  // The back buffer in the new size; false when it cannot be had.
  virtual bool ResizeBackBuffer(const TPresentParameters& params) = 0;
  // fan[0] is the centre, fan[1 .. primitiveCount + 1] the rim; all lie in the vertex buffer.
  virtual void DrawFan(const TVertex* fan, int primitiveCount) = 0;

 private:
  TRenderStates States_;
  TTexturePtr Texture_;
  std::vector<TVertex> VertexBuffer_;
  bool HasVertexBuffer_ = false;
  bool Lost_ = false;
  bool DrawsSkipped_ = false;
};

// The texture CreateTextureFromImage describes, made in memory (tests make their own).
TTexturePtr MakeTextureFromImage(const TPixelImage& image, bool useColorKey, TColor32 colorKey);
// An all-zero 32-bit ARGB texture for a picture of this size, each side the next power of two:
// what a decoder writes the picture's rows into.
TTexturePtr MakeBlankTexture(int pictureWidth, int pictureHeight);
// The colour key over the picture's part of a texture: an opaque texel of exactly the key's
// colour becomes 0, transparent black.
void KeyOut(TOrlixTexture& texture, int pictureWidth, int pictureHeight, TColor32 colorKey);
int NextPowerOfTwo(int value);  // at least 2

// A device that keeps states and textures but draws no pixels; with decodeOnDemand, its
// image lists decode stored pictures when their pixels are first read.
std::unique_ptr<IOrlixDevice> CreateNullDevice(bool decodeOnDemand = false);

}  // namespace orlix
