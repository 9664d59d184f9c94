#include "engine/OrlixImageList.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/OrlixApplication.h"
#include "engine/OrlixDataFile.h"
#include "engine/OrlixPrefetch.h"
#include "platform/Platform.h"

namespace orlix {

namespace {

// Names the file and the folder it was looked for in.
std::string FileErrorText(const std::string& fileName) {
  const std::filesystem::path path(fileName);
  return "Cannot load " + path.filename().string() + ": the file is missing, unreadable or damaged.\nLooked in " +
         std::filesystem::absolute(path).parent_path().string();
}
constexpr const char* kStreamErrorText = "The stream could not be loaded, either it is corrupt or encrypted!";

// The classic desktop scheme, indexed by the low byte of a system colour ($FF0000nn).
constexpr std::uint32_t kSystemColors[] = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,  // 0..7
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,  // 8..15
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,  // 16..23
    0xE1FFFF, 0x000000, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xC56A31, 0xD8E9EC,            // 24..30
};

// 0x00BBGGRR (system colours resolved) to the ARGB key the device compares against.
TColor32 ColorKeyFor(std::uint32_t color) {
  if ((color & 0xFF000000u) == 0xFF000000u) {
    const std::uint32_t index = color & 0xFF;
    color = index < std::size(kSystemColors) ? kSystemColors[index] : 0;
  }
  const std::uint32_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
  return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

std::string TrimSpaces(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// A drive-letter or absolute path is taken as it is; anything else lies under the game folder.
std::filesystem::path PicturePath(const std::string& filepath, const std::string& gameFolder) {
  if (filepath.find(':') != std::string::npos || filepath.front() == '/') return filepath;
  const std::filesystem::path base = gameFolder.empty() ? platform::GameFolder() : std::filesystem::path(gameFolder);
  return platform::ResolveGamePath(base, filepath);
}

// The picture class a file's contents call for; empty when it is neither PNG nor BMP.
std::string PictureClassOf(const std::vector<std::uint8_t>& bytes) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() >= 8 && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) return "TPNGObject";
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return "TBitmap";
  return {};
}

}  // namespace

// ---- Image ---------------------------------------------------------------------------------

bool TImageListItem::HasPicture() const { return !Picture.Empty() || (Pixels.Width > 0 && Pixels.Height > 0); }

void TImageListItem::SetPicture(const TPicture& picture) {
  Picture = picture;
  Pixels = {};
  int width = 0, height = 0;
  if (Picture.Empty() || !PictureSize(Picture, width, height)) return;
  ImageWidth = width;
  ImageHeight = height;
  TileWidth = width;
  TileHeight = height;
  PatternColumns = PatternRows = 1;
  if (TextureWidth < 2) {
    TextureWidth = NextPowerOfTwo(width);
    TextureHeight = NextPowerOfTwo(height);
  }
}

void TImageListItem::SetPicture(const TPixelImage& pixels) {
  Picture = {};
  Pixels = pixels;
  if (pixels.Width < 1 || pixels.Height < 1) return;
  ImageWidth = pixels.Width;
  ImageHeight = pixels.Height;
  TileWidth = pixels.Width;
  TileHeight = pixels.Height;
  PatternColumns = PatternRows = 1;
  if (TextureWidth < 2) {
    TextureWidth = NextPowerOfTwo(pixels.Width);
    TextureHeight = NextPowerOfTwo(pixels.Height);
  }
}

void TImageListItem::SetTileWidth(std::int32_t value) {
  TileWidth = value == 0 ? ImageWidth : value;
  PatternColumns = TileWidth == 0 ? 0 : ImageWidth / TileWidth;
}

void TImageListItem::SetTileHeight(std::int32_t value) {
  TileHeight = value == 0 ? ImageHeight : value;
  PatternRows = TileHeight == 0 ? 0 : ImageHeight / TileHeight;
}

void TImageListItem::ReadPictureFile(const std::string& gameFolder) {
  const std::string filepath = TrimSpaces(Filepath);
  if (filepath.empty()) return;
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(PicturePath(filepath, gameFolder).string(), bytes, error)) return;
  std::string pictureClass = PictureClassOf(bytes);
  if (pictureClass.empty()) return;
  Picture = TPicture{std::move(pictureClass), std::move(bytes)};
  Pixels = {};
}

TImageListItem::TPrepared TImageListItem::PrepareTexture(IOrlixDevice* device, const std::string& gameFolder) {
  ReadPictureFile(gameFolder);
  if (!HasPicture() || !device) return TPrepared::Nothing;
  if (device->DecodesOnDemand() && DeferDecoding()) return TPrepared::Ready;
  // Pixels given as such are copied; a stored picture is decoded straight into its texture.
  int width = Pixels.Width, height = Pixels.Height;
  const TColor32 key = ColorKeyFor(TransparentColor);
  const bool made = TakeTexture(width > 0 ? device->CreateTextureFromImage(Pixels, Transparent, key)
                                          : DecodeTexture(width, height));
  if (made) {
    Texture->Rebuildable = true;
    TakeSizes(width, height);
    CollisionMask();
  }
  // Pictures from outside files are read again when needed rather than kept in memory. A
  // picture from the data file stays in its compressed form only: a texture made again
  // decodes it again, which is rare (textures outlive a lost device) and saves a decoded copy
  // of every picture for the whole run.
  if (!Filepath.empty()) {
    Picture = {};
    Pixels = {};
  } else if (!Picture.Empty()) {
    Pixels = {};
  }
  return made ? TPrepared::Ready : TPrepared::Failed;
}

void TImageListItem::FinishTexture(IOrlixDevice* device, TOrlixRenderer* renderer, TPrepared prepared) {
  if (prepared == TPrepared::Nothing) return;
  Device = device;
  Renderer = renderer;
  if (prepared == TPrepared::Failed) {
    platform::MessageBox("Error creating texture " + Name, "Error", platform::TMsgButtons::Ok,
                         platform::TMsgIcon::Error);
    Application().Terminate();
  }
}

void TImageListItem::LoadTexture(IOrlixDevice* device, TOrlixRenderer* renderer, const std::string& gameFolder) {
  FinishTexture(device, renderer, PrepareTexture(device, gameFolder));
}

// The picture decoded straight into a texture's memory, keyed; null when it does not decode.
TTexturePtr TImageListItem::DecodeTexture(int& width, int& height) const {
  TTexturePtr texture;
  std::string error;
  const bool decoded = TakePrefetchedTexture(Picture, texture, width, height) ||
                       DecodeToTexture(Picture, texture, width, height, error);
  if (!decoded) return nullptr;
  if (Transparent) KeyOut(*texture, width, height, ColorKeyFor(TransparentColor));
  return texture;
}

// A texture made from the picture becomes the item's, or gives back the bytes a device let go
// of (the next device needs them); false when there is none.
bool TImageListItem::TakeTexture(TTexturePtr made) {
  if (!made) return false;
  if (!Texture) Texture = std::move(made);
  else if (Texture->Bits.empty()) Texture->Bits = std::move(made->Bits);
  return !Texture->Bits.empty();
}

// A stored picture whose size its header gives gets a texture of that size with no bytes yet;
// CollisionMask decodes it when first asked. Pictures from outside files are read at once.
bool TImageListItem::DeferDecoding() {
  int width = 0, height = 0;
  if (Texture || !Filepath.empty() || Picture.Empty() || Pixels.Width > 0 || !PictureSize(Picture, width, height) ||
      width < 1 || height < 1)
    return false;
  Texture = std::make_shared<TOrlixTexture>();
  Texture->Width = NextPowerOfTwo(width);
  Texture->Height = NextPowerOfTwo(height);
  Texture->Format = TPixelFormat::A8R8G8B8;
  Texture->Pitch = Texture->Width * 4;
  Texture->Rebuildable = true;
  TakeSizes(width, height);
  Undecoded_ = true;
  return true;
}

// The sizes drawing and patterns read, from the picture and its texture; a tile left unset
// is the whole picture.
void TImageListItem::TakeSizes(int pictureWidth, int pictureHeight) {
  if (TileHeight < 1) TileHeight = pictureHeight;
  if (TileWidth < 1) TileWidth = pictureWidth;
  TextureWidth = std::max(2, Texture->Width);
  TextureHeight = std::max(2, Texture->Height);
  ImageWidth = std::max(1, pictureWidth);
  ImageHeight = std::max(1, pictureHeight);
  PatternRows = ImageHeight / TileHeight;
  PatternColumns = ImageWidth / TileWidth;
}

// The deferred picture decoded into its texture; false (reported) when it does not decode.
bool TImageListItem::DecodeDeferred() {
  Undecoded_ = false;
  int width = 0, height = 0;
  const TTexturePtr decoded = DecodeTexture(width, height);
  if (!decoded || width != ImageWidth || height != ImageHeight) {
    FinishTexture(Device, Renderer, TPrepared::Failed);
    return false;
  }
  Texture->Bits = std::move(decoded->Bits);
  return true;
}

const TOpacityMask& TImageListItem::CollisionMask() {
  if (Undecoded_ && Texture && DecodeDeferred()) {
    const TOpacityMask& mask = CollisionMask();  // made from the bytes just decoded
    Texture->Bits = {};                          // only the mask is kept
    return mask;
  }
  const bool sameTexture = !MaskTexture_.owner_before(Texture) && !Texture.owner_before(MaskTexture_);
  const bool current = Texture && sameTexture && MaskRevision_ == Texture->Revision && Mask_.Width() == ImageWidth &&
                       Mask_.Height() == ImageHeight;
  // A texture a device has emptied keeps the mask it was made with.
  if (current || !Texture || Texture->Bits.empty()) return Mask_;
  Mask_ = TOpacityMask(*Texture, ImageWidth, ImageHeight);
  MaskTexture_ = Texture;
  MaskRevision_ = Texture->Revision;
  return Mask_;
}

void TImageListItem::FreeTexture(bool releaseTexture) {
  if (releaseTexture) Texture.reset();
  Renderer = nullptr;
  Device = nullptr;
}

void TImageListItem::DrawQuad(float left, float top, float right, float bottom, const TImageDraw& draw) {
  if (!Renderer || !Texture) return;
  const float scaleX = draw.ScaleX == 0.0f ? 1.0f : draw.ScaleX;
  const float scaleY = draw.ScaleY == 0.0f ? 1.0f : draw.ScaleY;
  if (draw.DrawMode != -1 && Renderer->Screen) Renderer->Screen->SetDrawMode(draw.DrawMode);
  Renderer->SetColors(draw.Colors[0], draw.Colors[1], draw.Colors[2], draw.Colors[3]);
  Renderer->SetMirrorY(draw.MirrorY);
  Renderer->SetMirrorX(draw.MirrorX);

  double uLeft, uRight, vTop, vBottom, pivotWidth, pivotHeight;
  if (draw.PatternIndex != -1) {
    const std::int32_t index = std::min(draw.PatternIndex, PatternCount() - 1);
    const std::int32_t columns = std::max(PatternColumns, 1);  // a tile wider than the picture
    const std::int32_t column = index % columns, row = index / columns;
    uLeft = double(column) * TileWidth / TextureWidth;
    uRight = (double(column) * TileWidth + TileWidth) / TextureWidth;
    vTop = double(row) * TileHeight / TextureHeight;
    vBottom = (double(row) * TileHeight + TileHeight) / TextureHeight;
    pivotWidth = TileWidth;
    pivotHeight = TileHeight;
  } else {
    uLeft = vTop = 0.0;
    uRight = double(ImageWidth) / TextureWidth;
    vBottom = double(ImageHeight) / TextureHeight;
    pivotWidth = ImageWidth;
    pivotHeight = ImageHeight;
  }
  Renderer->SetUV(float(uLeft), float(vTop), float(uRight), float(vTop), float(uRight), float(vBottom), float(uLeft),
                  float(vBottom));
  const float px = float(left + pivotWidth * draw.PivotX), py = float(top + pivotHeight * draw.PivotY);
  Renderer->SetTexture(Texture);
  Renderer->SetPositions(left, top, right, top, right, bottom, left, bottom);
  Renderer->Transform(px, py, draw.Angle, scaleX, scaleY);
  Renderer->Draw();
}

void TImageListItem::Draw(const TImageDraw& draw) {
  const float left = draw.X - 0.5f, top = draw.Y - 0.5f;
  const float right = draw.X + float(TileWidth) - 0.5f, bottom = draw.Y + float(TileHeight) - 0.5f;
  DrawQuad(left, top, right, bottom, draw);
}

void TImageListItem::DrawRect(const TRect& rect, const TImageDraw& draw) {
  const float left = float(rect.Left) + draw.X - 0.5f, top = float(rect.Top) + draw.Y - 0.5f;
  const float right = float(rect.Right) + draw.X - 0.5f, bottom = float(rect.Bottom) + draw.Y - 0.5f;
  DrawQuad(left, top, right, bottom, draw);
}

void TImageListItem::DrawAlpha(const TImageDraw& draw, bool additive) {
  if (Device) {
    TRenderStates states = Device->GetStates();
    states.DestBlend = additive ? TBlend::One : TBlend::InvSrcAlpha;
    Device->SetStates(states);
  }
  Draw(draw);
}

void TImageListItem::DrawColored(float x, float y, float angle, float pivotX, float pivotY, float scaleX,
                                 float scaleY, TColor32 color, bool mirrorY, bool mirrorX, std::int32_t patternIndex,
                                 std::int32_t drawMode) {
  Draw({x, y, angle, pivotX, pivotY, scaleX, scaleY, EveryCorner(color), mirrorY, mirrorX, patternIndex, drawMode});
}

void TImageListItem::Draw(float x, float y, std::int32_t patternIndex) {
  Draw(TImageDraw{.X = x, .Y = y, .PatternIndex = patternIndex});
}

void TImageListItem::DrawAlpha(float x, float y, float angle, float pivotX, float pivotY, float scaleX, float scaleY,
                               int red, int green, int blue, int alpha, bool additive, std::int32_t patternIndex,
                               std::int32_t drawMode) {
  DrawAlpha({x, y, angle, pivotX, pivotY, scaleX, scaleY, EveryCorner(PackColor(alpha, red, green, blue)), false, false,
             patternIndex, drawMode},
            additive);
}

// ---- Collection ----------------------------------------------------------------------------

TImageListItem* TImageListCollection::Items(std::int32_t index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return Items_[std::size_t(index)].get();
}

TImageListItem* TImageListCollection::Add() {
  Items_.push_back(std::make_unique<TImageListItem>());
  return Items_.back().get();
}

void TImageListCollection::Clear() { Items_.clear(); }

TImageListItem* TImageListCollection::Find(const std::string& name) const {
  for (const auto& item : Items_)
    if (item->Name == name) return item.get();
  return nullptr;
}

void TImageListCollection::LoadFromFile(const std::string& fileName) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(fileName, bytes, error)) {
    platform::MessageBox(FileErrorText(fileName), "Quenrax");
    return;
  }
  try {
    LoadFromMemory(bytes.data(), bytes.size());
  } catch (const std::exception&) {
    platform::MessageBox(FileErrorText(fileName), "Quenrax");
  }
}

void TImageListCollection::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
  Clear();
  std::vector<TDataFileItem> read;
  bool failed = false;
  try {
    ReadDataFile(data, size, read);
  } catch (const TDataFileError&) {
    failed = true;  // the images read before the fault stay
  }
  for (const TDataFileItem& source : read) {
    TImageListItem* item = Add();
    item->Name = source.Name;
    item->SetPicture(source.Picture);
    item->SetTileHeight(source.TileHeight);
    item->SetTileWidth(source.TileWidth);
    item->TransparentColor = source.TransparentColor;
    item->Transparent = source.Transparent;
    item->Filepath = source.Filepath;
  }
  if (failed)
    platform::MessageBox(kStreamErrorText, "Error!", platform::TMsgButtons::OkCancel, platform::TMsgIcon::Error);
}

// ---- Image list ----------------------------------------------------------------------------

TOrlixImageList::TOrlixImageList() : Renderer(std::make_unique<TOrlixRenderer>()) {}

TOrlixImageList::~TOrlixImageList() {
  if (OrlixScreen) OrlixScreen->RemoveComponent(this);
}

void TOrlixImageList::ScreenRemoved(TOrlixScreen* screen) {
  if (OrlixScreen != screen) return;
  OrlixScreen = nullptr;
  Renderer->SetScreen(nullptr);
  Finalize(false);
}

void TOrlixImageList::Init() {
  if (!OrlixScreen) return;
  Renderer->SetScreen(OrlixScreen);
  Renderer->Reset();
  IOrlixDevice* device = OrlixScreen->Device();
  if (!device) return;
  // Decoding the pictures is most of a start's work, and each picture is its own: they are
  // prepared side by side, then finished (and any failure reported) in their order.
  const std::int32_t count = ImageList.Count();
  std::vector<TImageListItem::TPrepared> prepared(std::size_t(std::max(count, 0)));
  ForEachInParallel(count, [&](std::int32_t i) { prepared[i] = ImageList.Items(i)->PrepareTexture(device, GameFolder); });
  for (std::int32_t i = 0; i < count; ++i) ImageList.Items(i)->FinishTexture(device, Renderer.get(), prepared[i]);
  if (count > 0) ForgetPrefetchedPictures();  // what this list did not take, none will
}

void TOrlixImageList::Finalize(bool releaseTextures) {
  for (std::int32_t i = 0; i < ImageList.Count(); ++i) ImageList.Items(i)->FreeTexture(releaseTextures);
}

}  // namespace orlix
