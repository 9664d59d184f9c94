// Named images loaded from image-list data files, drawn as textured quads.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/OrlixDevice.h"
#include "engine/OrlixOpacityMask.h"
#include "engine/OrlixPicture.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixTypes.h"

namespace orlix {

class TOrlixRenderer;
class TOrlixScreen;

// The four corner colours of a drawn image: top-left, top-right, bottom-right, bottom-left.
using TCornerColors = std::array<TColor32, 4>;
inline TCornerColors EveryCorner(TColor32 color) { return {color, color, color, color}; }

// How an image is drawn. Fields left out keep their defaults: the first tile at (X, Y),
// upright, unscaled, untinted, in draw mode 0.
struct TImageDraw {
  float X = 0, Y = 0;            // the tile's top-left corner on screen
  float Angle = 0;               // degrees, clockwise about the pivot
  float PivotX = 0, PivotY = 0;  // a fraction of the tile (of the picture for pattern -1)
  float ScaleX = 1, ScaleY = 1;  // about the pivot; 0 counts as 1
  TCornerColors Colors = EveryCorner(0xFFFFFFFF);
  bool MirrorY = false, MirrorX = false;
  std::int32_t PatternIndex = 0;  // the tile; -1: the whole picture
  std::int32_t DrawMode = 0;      // the screen's draw mode; -1 keeps the current one
};

class TImageListItem {
 public:
  std::int32_t PatternRows = 0;
  std::int32_t PatternColumns = 0;
  std::string Name;
  TOrlixRenderer* Renderer = nullptr;  // set when the texture is made
  IOrlixDevice* Device = nullptr;      // set when the texture is made
  TTexturePtr Texture;
  TPicture Picture;                    // the picture as stored (file image); empty: none
  std::int32_t ImageHeight = 1, ImageWidth = 1;
  std::int32_t TileHeight = 1, TileWidth = 1;
  std::int32_t TextureHeight = 0, TextureWidth = 0;
  std::string Filepath;
  std::uint32_t TransparentColor = 0;  // 0x00BBGGRR or a system colour
  bool Transparent = false;

  // Sets the picture from a file image or from decoded pixels; the tile becomes the whole
  // picture. An empty picture clears it and leaves the sizes alone.
  void SetPicture(const TPicture& picture);
  void SetPicture(const TPixelImage& pixels);
  void SetTileWidth(std::int32_t value);
  void SetTileHeight(std::int32_t value);
  bool HasPicture() const;
  std::int32_t PatternCount() const { return PatternRows * PatternColumns; }

  // Makes the texture on device once (a Filepath picture is read from gameFolder first).
  void LoadTexture(IOrlixDevice* device, TOrlixRenderer* renderer, const std::string& gameFolder);
  // LoadTexture in two steps. Prepare reads and decodes the picture and makes the texture in
  // memory (or refills the bytes a device let go); it touches nothing shared, so an image
  // list prepares all its pictures at once. Finish binds the device and reports a failure.
  enum class TPrepared { Nothing, Ready, Failed };
  TPrepared PrepareTexture(IOrlixDevice* device, const std::string& gameFolder);
  void FinishTexture(IOrlixDevice* device, TOrlixRenderer* renderer, TPrepared prepared);
  void FreeTexture(bool releaseTexture);

  void Draw(const TImageDraw& draw);
  // The rectangle rect of the picture's space, moved by (draw.X, draw.Y), instead of the tile.
  void DrawRect(const TRect& rect, const TImageDraw& draw);
  // Sets the device's destination factor to one (additive) or inverse source alpha first,
  // behind the screen's back: CurrentDrawMode stays as it was.
  void DrawAlpha(const TImageDraw& draw, bool additive);

  // Draw at (x, y) untinted; and two positional forms kept for the tests that draw with them:
  // DrawColored tints all corners alike, DrawAlpha takes the tint as channels and never mirrors.
  void DrawColored(float x, float y, float angle, float pivotX, float pivotY, float scaleX, float scaleY, TColor32 color,
                   bool mirrorY, bool mirrorX, std::int32_t patternIndex, std::int32_t drawMode);
  void Draw(float x, float y, std::int32_t patternIndex);
  void DrawAlpha(float x, float y, float angle, float pivotX, float pivotY, float scaleX, float scaleY, int red, int green,
                 int blue, int alpha, bool additive, std::int32_t patternIndex, std::int32_t drawMode);

  // Decoded pixels of the picture, kept so that a texture can be made again without decoding.
  TPixelImage Pixels;

  // Which texels of the picture the pixel collision counts as solid. Made with the texture,
  // and again when the texture, its contents or the picture's size have changed since.
  const TOpacityMask& CollisionMask();

 private:
  TOpacityMask Mask_;
  std::weak_ptr<TOrlixTexture> MaskTexture_;  // the texture Mask_ was read from
  std::uint32_t MaskRevision_ = 0;

  bool Undecoded_ = false;  // the texture waits for its picture's first decode

  void ReadPictureFile(const std::string& gameFolder);
  bool DeferDecoding();
  void TakeSizes(int pictureWidth, int pictureHeight);
  bool DecodeDeferred();
  TTexturePtr DecodeTexture(int& width, int& height) const;
  bool TakeTexture(TTexturePtr made);
  // Corners go in reduced by half a pixel; the renderer adds it back on the far sides.
  void DrawQuad(float left, float top, float right, float bottom, const TImageDraw& draw);
};

class TImageListCollection {
 public:
  std::int32_t Count() const { return std::int32_t(Items_.size()); }
  TImageListItem* Items(std::int32_t index) const;  // throws std::out_of_range
  TImageListItem* Add();
  void Clear();
  TImageListItem* Find(const std::string& name) const;
  // Loading reports problems in message boxes and goes on, as the game expects.
  void LoadFromFile(const std::string& fileName);
  void LoadFromMemory(const std::uint8_t* data, std::size_t size);

 private:
  std::vector<std::unique_ptr<TImageListItem>> Items_;
};

class TOrlixImageList final : public IOrlixDeviceClient {
 public:
  TOrlixImageList();
  ~TOrlixImageList() override;
  TImageListCollection ImageList;
  TOrlixScreen* OrlixScreen = nullptr;
  std::unique_ptr<TOrlixRenderer> Renderer;
  std::string GameFolder;  // base of relative Filepath values; empty: platform::GameFolder()

  TImageListItem* Find(const std::string& name) const { return ImageList.Find(name); }
  void Init();
  void Finalize(bool releaseTextures);
  void BeginDraw() {}
  void EndDraw() {}

  TKind ClientKind() const override { return TKind::ImageList; }
  void DeviceRestored() override { Init(); }
  void DeviceReleased() override { Finalize(false); }
  void ScreenRemoved(TOrlixScreen* screen) override;
};

}  // namespace orlix
