// Named images loaded from image-list data files, drawn as textured quads.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/OrlixDevice.h"
#include "engine/OrlixPicture.h"
#include "engine/OrlixScreen.h"
#include "engine/OrlixTypes.h"

namespace orlix {

class TOrlixRenderer;
class TOrlixScreen;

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
  void FreeTexture(bool releaseTexture);

  void DrawSprite(float x, float y, float angle, float pivotX, float pivotY, float scaleX, float scaleY,
                  TColor32 color1, TColor32 color2, TColor32 color3, TColor32 color4, bool mirrorY, bool mirrorX,
                  std::int32_t patternIndex, std::int32_t drawMode);
  void DrawColored(float x, float y, float angle, float pivotX, float pivotY, float scaleX, float scaleY, TColor32 color,
                   bool mirrorY, bool mirrorX, std::int32_t patternIndex, std::int32_t drawMode);
  void Draw(float x, float y, std::int32_t patternIndex);
  void DrawAlpha(float x, float y, float angle, float pivotX, float pivotY, float scaleX, float scaleY, int red, int green,
                 int blue, int alpha, bool additive, std::int32_t patternIndex, std::int32_t drawMode);
  void DrawRect(const TRect& rect, float x, float y, float angle, float pivotX, float pivotY, float scaleX, float scaleY,
                int red, int green, int blue, int alpha, bool mirrorY, bool mirrorX, std::int32_t patternIndex,
                std::int32_t drawMode);

  // Decoded pixels of the picture, kept so that a texture can be made again without decoding.
  TPixelImage Pixels;

 private:
  void DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float angle,
                float pivotX, float pivotY, float scaleX, float scaleY, TColor32 c1, TColor32 c2, TColor32 c3,
                TColor32 c4, bool mirrorY, bool mirrorX, std::int32_t patternIndex, std::int32_t drawMode);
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
