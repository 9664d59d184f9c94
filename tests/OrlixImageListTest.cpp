/*
 * Follows pictures from a data file, a game folder or plain pixels through the image list to
 * textures, collision masks and error messages. The fixture registers the list with a screen, so
 * Screen.Initialize makes the textures; Finalize and Init then imitate the loss and return of a
 * device. Failures do not reach the caller as exceptions but as recorded message boxes and, for a
 * picture that cannot be decoded, the application's Terminated flag. Pictures decoded ahead by
 * PrefetchPictures must match those the list decodes itself. The last test covers the parallel
 * loop by itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/OrlixApplication.h"
#include "engine/OrlixDataFile.h"
#include "engine/OrlixImageList.h"
#include "engine/OrlixPicture.h"
#include "engine/OrlixPrefetch.h"
#include "engine/OrlixScreen.h"
#include "SoftwareScreen.h"
#include "platform/Platform.h"

using namespace orlix;
using namespace orlix::test;
namespace fs = std::filesystem;

namespace {

// PNG keeps pixels exactly, so tests can compare texture pixels with the values they put in.
TPicture Png(const TPixelImage& image) {
  TPicture picture{"TPNGObject", {}};
  std::string error;
  EXPECT_TRUE(EncodePng(image, picture.Data, error)) << error;
  return picture;
}

TDataFileItem Entry(const std::string& name, const TPicture& picture, int tileW, int tileH) {
  TDataFileItem item;
  item.Name = name;
  item.Picture = picture;
  item.TileWidth = tileW;
  item.TileHeight = tileH;
  return item;
}

// 20 x 12 in two tiles; the pixel at (5, 1) is the colour key, which reads as empty.
TDataFileItem KeyedEntry() {
  // The alpha of 0x80 shows whether partly transparent pixels pass through unchanged.
  TPixelImage picture = Solid(20, 12, 0x80336699);
  // Index 25 is 1 * 20 + 5, the pixel at (5, 1).
  picture.Pixels[25] = 0xFFFF00FF;
  TDataFileItem entry = Entry("keyed", Png(picture), 10, 12);
  entry.Transparent = true;
  // The top byte is 0 here but 0xFF in the pixel, so matching the key must leave alpha out. This
  // colour also reads the same with red and blue exchanged.
  entry.TransparentColor = 0x00FF00FF;
  return entry;
}

class OrlixImageListTest : public ::testing::Test {
 protected:
  TOrlixScreen Screen;
  TOrlixImageList List;
  fs::path Folder;

  void SetUp() override {
    // Message boxes are recorded instead of shown, so a test neither waits for a click nor misses
    // a report. The record is shared by the process and has to be emptied before each test.
    platform::SetMessageBoxHeadless(true);
    platform::ClearRecordedMessages();
    // The process id keeps test processes that run at the same time out of each other's folder.
    Folder = fs::temp_directory_path() / ("orlix-imagelist-" + std::to_string(::getpid()));
    fs::create_directories(Folder);
    List.GameFolder = Folder.string();
    List.OrlixScreen = &Screen;
    Screen.Components.push_back(&List);
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code error;
    fs::remove_all(Folder, error);
    // The application object outlives the test, so a flag set by a failed picture would carry over
    // into the next one.
    Application().Terminated = false;
  }
  const std::vector<std::string>& Messages() { return platform::RecordedMessages(); }
};

}  // namespace

TEST_F(OrlixImageListTest, LoadsImagesFindsExactNamesAndKeepsTheFirstDuplicate) {
  const std::vector<TDataFileItem> items = {
      Entry("player", Png(Solid(64, 32, 0xFF112233)), 32, 32),
      Entry("Player", Png(Solid(8, 8, 0xFF000000)), 8, 8),
      Entry("player", Png(Solid(4, 4, 0xFF000000)), 4, 4),
      Entry("whole", Png(Solid(30, 20, 0xFF000000)), 0, -3),  // 0 or less: the whole picture
  };
  const std::vector<std::uint8_t> file = WriteDataFile(items);
  List.ImageList.LoadFromMemory(file.data(), file.size());
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(List.ImageList.Count(), 4);
  TImageListItem* player = List.Find("player");
  // The first of the two entries named "player" is 64 pixels wide and the later one 4, so the
  // width below tells which was found.
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->ImageWidth, 64);
  EXPECT_EQ(player->PatternCount(), 2);
  EXPECT_EQ(List.Find("Player"), List.ImageList.Items(1));
  EXPECT_EQ(List.Find("PLAYER"), nullptr);
  EXPECT_THROW(List.ImageList.Items(4), std::out_of_range);

  // Tile sizes of 0 or less are replaced by the picture's size while textures are made, so they
  // are checked after this call.
  Screen.Initialize();  // makes the textures through the list
  TImageListItem* whole = List.Find("whole");
  EXPECT_EQ(whole->TileWidth, 30);
  EXPECT_EQ(whole->TileHeight, 20);
  EXPECT_EQ(whole->PatternCount(), 1);
  EXPECT_EQ(player->Renderer, List.Renderer.get());
}

TEST_F(OrlixImageListTest, BrokenStreamsAndMissingFilesReportAndGoOn) {
  std::vector<std::uint8_t> file = WriteDataFile({Entry("a", Png(Solid(2, 2, 0xFF000000)), 1, 1),
                                                  Entry("b", Png(Solid(2, 2, 0xFF000000)), 1, 1)});
  const std::string stream = "Error!: The stream could not be loaded, either it is corrupt or encrypted!";

  std::vector<std::uint8_t> badHeader = file;
  badHeader[0] = 0xFE;
  // A bad header is found before any item is read, so the list stays empty and one message is
  // recorded.
  List.ImageList.LoadFromMemory(badHeader.data(), badHeader.size());
  EXPECT_EQ(List.ImageList.Count(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{stream});

  platform::ClearRecordedMessages();
  // The first entry lies wholly before the cut and must survive. The second may be present in
  // part, which is why the count is checked as at least 1.
  file.resize(file.size() - 40);  // cut inside the second image
  List.ImageList.LoadFromMemory(file.data(), file.size());
  EXPECT_GE(List.ImageList.Count(), 1);  // what was read before the fault stays
  EXPECT_NE(List.Find("a"), nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{stream});

  platform::ClearRecordedMessages();
  const int before = List.ImageList.Count();
  List.ImageList.LoadFromFile((Folder / "missing.rlx").string());
  EXPECT_EQ(List.ImageList.Count(), before);  // an unreadable file leaves the list alone
  // The message gives the bare file name first and the folder separately, as an absolute path.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Quenrax: Cannot load missing.rlx: the file is missing, unreadable or "
                                                 "damaged.\nLooked in " + fs::absolute(Folder).string()});
}

TEST_F(OrlixImageListTest, TexturesArePowersOfTwoWithTheColourKeyAsZero) {
  TPixelImage picture = Solid(100, 60, 0xFFFF00FF);  // clFuchsia everywhere but one pixel
  picture.Pixels[1] = 0xFF00FF00;
  TImageListItem* item = List.ImageList.Add();
  item->Name = "sheet";
  item->SetPicture(picture);
  item->SetTileWidth(25);
  item->SetTileHeight(30);
  item->Transparent = true;
  item->TransparentColor = 0x00FF00FF;
  TImageListItem* empty = List.ImageList.Add();  // no picture: skipped silently
  Screen.Initialize();

  ASSERT_NE(item->Texture, nullptr);
  // Each side is rounded up to a power of two by itself: 100 to 128 and 60 to 64.
  EXPECT_EQ(item->TextureWidth, 128);
  EXPECT_EQ(item->TextureHeight, 64);
  EXPECT_EQ(item->Texture->PixelAt(0, 0), 0u);
  EXPECT_EQ(item->Texture->PixelAt(1, 0), 0xFF00FF00u);
  // Column 110 lies to the right of the 100 picture columns.
  EXPECT_EQ(item->Texture->PixelAt(110, 0), 0u);  // padding
  // 100 / 25 columns times 60 / 30 rows gives 8 patterns.
  EXPECT_EQ(item->PatternCount(), 8);
  EXPECT_EQ(empty->Texture, nullptr);
  EXPECT_EQ(empty->Renderer, nullptr);

  // The last pattern's coordinates stay inside the picture's part of the texture.
  item->Draw(0, 0, 7);
  const auto& uv = List.Renderer->StoredUV;
  // Pattern 7 is column 3 of row 1, so it runs from 75 to 100 across and down to 60. Dividing by
  // the texture's size and not the picture's keeps the padding out of the tile.
  EXPECT_FLOAT_EQ(uv[0], 75.0f / 128);
  EXPECT_FLOAT_EQ(uv[4], 100.0f / 128);
  EXPECT_FLOAT_EQ(uv[5], 60.0f / 64);

  // Init never rebuilds a texture; FreeTexture(false) keeps it for the next one.
  const TTexturePtr texture = item->Texture;
  // The item loses its renderer but keeps the texture, so Init has to attach the renderer again
  // without making a new texture.
  List.Finalize(false);
  EXPECT_EQ(item->Renderer, nullptr);
  List.Init();
  EXPECT_EQ(item->Texture, texture);
  List.Finalize(true);
  EXPECT_EQ(item->Texture, nullptr);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(OrlixImageListTest, DataFilePicturesStayCompressedAndRebuildTheSameTexture) {
  const TDataFileItem entry = KeyedEntry();
  const std::vector<std::uint8_t> file = WriteDataFile({entry});
  List.ImageList.LoadFromMemory(file.data(), file.size());
  TImageListItem* item = List.Find("keyed");
  ASSERT_NE(item, nullptr);
  Screen.Initialize();
  ASSERT_NE(item->Texture, nullptr);
  // Only the file image is kept; no decoded copy stays beside the texture.
  EXPECT_EQ(item->Picture.Data, entry.Picture.Data);
  EXPECT_TRUE(item->Pixels.Pixels.empty());
  // Takes a copy, because the texture's own bytes go away with it when the list is finalized.
  auto bytesOf = [](const TOrlixTexture& texture) {
    return std::vector<std::uint8_t>(texture.Bits.data(), texture.Bits.data() + texture.Bits.size());
  };
  const std::vector<std::uint8_t> bits = bytesOf(*item->Texture);
  EXPECT_EQ(item->Texture->PixelAt(5, 1), 0u);
  EXPECT_EQ(item->Texture->PixelAt(6, 1), 0x80336699u);
  EXPECT_TRUE(item->Texture->Rebuildable);

  // With true the texture is dropped as well, so Init has nothing to reuse and must go back to the
  // stored PNG. Equal bytes show that the colour key is applied again too.
  List.Finalize(true);
  List.Init();  // decodes the file image again
  ASSERT_NE(item->Texture, nullptr);
  EXPECT_EQ(bytesOf(*item->Texture), bits);
  EXPECT_EQ(item->PatternCount(), 2);

  // A device that keeps its own copy lets the bytes go; the texture kept for the next device
  // gets them back, and the collision mask made with them stays.
  const TTexturePtr kept = item->Texture;
  // Emptying Bits by hand plays the part of such a device.
  kept->Bits = {};
  // Asked for while Bits is empty, so the answer cannot come from the texture's bytes at this
  // moment.
  EXPECT_TRUE(item->CollisionMask().At(6, 1));
  List.Finalize(false);
  List.Init();
  EXPECT_EQ(item->Texture, kept);
  EXPECT_EQ(bytesOf(*kept), bits);
  EXPECT_FALSE(item->CollisionMask().At(5, 1));
  EXPECT_TRUE(Messages().empty());
}

// A headless game's device: a stored picture's texture has its sizes at once and its bytes only
// when the pixel collision first asks; a picture that fails to decode then reports as it would
// have at loading.
TEST_F(OrlixImageListTest, ADeviceThatDecodesOnDemandDecodesAPictureForItsFirstMask) {
  const TDataFileItem keyed = KeyedEntry();
  TDataFileItem broken = Entry("broken", Png(Solid(8, 8, 0xFF000000)), 0, 0);
  // The header still gives the size, so a texture can be set up and the fault appears only when
  // the pixels are decoded.
  broken.Picture.Data.resize(broken.Picture.Data.size() - 16);  // the header stays, the data is cut
  const std::vector<std::uint8_t> file = WriteDataFile({keyed, broken});
  List.ImageList.LoadFromMemory(file.data(), file.size());
  // Has to be set before Initialize, which creates the device through it.
  Screen.DeviceFactory = [](TDeviceType, const TPresentParameters&, std::string&) {
    return CreateNullDevice(/*decodeOnDemand=*/true);
  };
  Screen.Initialize();

  TImageListItem* item = List.Find("keyed");
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->Texture, nullptr);
  // The 20 x 12 picture gets a 32 x 16 texture, and the sizes are known although no pixel has been
  // decoded.
  EXPECT_EQ(item->TextureWidth, 32);
  EXPECT_EQ(item->TextureHeight, 16);
  EXPECT_EQ(item->PatternCount(), 2);
  EXPECT_TRUE(item->Texture->Bits.empty());
  EXPECT_TRUE(Messages().empty());

  EXPECT_FALSE(item->CollisionMask().At(5, 1));
  EXPECT_TRUE(item->CollisionMask().At(6, 1));
  EXPECT_TRUE(item->Texture->Bits.empty());  // only the mask is kept
  EXPECT_TRUE(Messages().empty());

  TImageListItem* cut = List.Find("broken");
  ASSERT_NE(cut, nullptr);
  ASSERT_NE(cut->Texture, nullptr);
  // The pixel is opaque in the uncut picture, so false shows that a failed decode gives a mask
  // without solid pixels. The error is reported here, at the first use, and not during Initialize.
  EXPECT_FALSE(cut->CollisionMask().At(0, 0));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Error creating texture broken"});
  EXPECT_TRUE(Application().Terminated);
}

TEST_F(OrlixImageListTest, FilepathPicturesComeFromTheGameFolderAndAreNotKept) {
  fs::create_directories(Folder / "wdata");
  const TPicture onDisk = Png(Solid(12, 10, 0xFF0000FF));
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the list reads it. It is named "Back.png" while the item asks for "back.png".
  std::ofstream(Folder / "wdata" / "Back.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(onDisk.Data.data()), std::streamsize(onDisk.Data.size()));

  TImageListItem* fromFile = List.ImageList.Add();
  fromFile->Filepath = "  wdata\\back.png ";  // spaces trimmed, backslash and case as on Windows
  fromFile->SetTileWidth(12);
  fromFile->SetTileHeight(10);
  // This item has both a stored picture and a path. When the path leads nowhere the stored picture
  // is used, so a missing file need not leave the item without a texture.
  TImageListItem* drive = List.ImageList.Add();  // a drive letter is used as it is: not found
  drive->SetPicture(Solid(4, 4, 0xFF00FF00));
  drive->Filepath = "C:\\pictures\\x.png";
  Screen.Initialize();

  ASSERT_NE(fromFile->Texture, nullptr);
  EXPECT_EQ(fromFile->ImageWidth, 12);
  EXPECT_EQ(fromFile->Texture->PixelAt(0, 0), 0xFF0000FFu);
  EXPECT_FALSE(fromFile->HasPicture());  // read again when needed
  ASSERT_NE(drive->Texture, nullptr);
  EXPECT_EQ(drive->Texture->PixelAt(0, 0), 0xFF00FF00u);  // the stored picture stayed
}

TEST_F(OrlixImageListTest, UndecodablePictureReportsAndAsksToTerminate) {
  TImageListItem* item = List.ImageList.Add();
  item->Name = "broken";
  // Three bytes are no PNG, so decoding fails during Initialize. The item is left without a
  // texture and the call still returns normally.
  item->SetPicture(TPicture{"TPNGObject", {1, 2, 3}});
  Screen.Initialize();
  EXPECT_EQ(item->Texture, nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Error creating texture broken"});
  EXPECT_TRUE(Application().Terminated);
}

TEST_F(OrlixImageListTest, DrawAlphaChangesTheDeviceBehindTheDrawModeCache) {
  TImageListItem* item = List.ImageList.Add();
  item->SetPicture(Solid(4, 4, 0xFFFFFFFF));
  Screen.Initialize();
  item->DrawAlpha({}, true);
  // The recorded mode follows the DrawMode passed in, 0 here and 1 below, while the destination
  // blend is One both times. The mode number alone therefore does not tell which blend the device
  // holds.
  EXPECT_EQ(Screen.CurrentDrawMode(), 0);
  EXPECT_EQ(Screen.Device()->GetStates().DestBlend, TBlend::One);  // mode 0 was current: kept
  item->DrawAlpha({.DrawMode = 1}, false);
  EXPECT_EQ(Screen.CurrentDrawMode(), 1);
  EXPECT_EQ(Screen.Device()->GetStates().DestBlend, TBlend::One);
}

TEST_F(OrlixImageListTest, PrefetchedPicturesAreTheDecodedOnesAndAreTakenOnce) {
  TPixelImage red = Solid(20, 12, 0xFFFF0000), green = Solid(9, 7, 0x8000FF00);
  const std::vector<TDataFileItem> items = {Entry("red", Png(red), 10, 12), Entry("green", Png(green), 9, 7)};
  const fs::path file = Folder / "pictures.rlx";
  const std::vector<std::uint8_t> bytes = WriteDataFile(items);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  PrefetchPictures(file.string());
  TTexturePtr taken;
  int width = 0, height = 0;
  // The lookup uses the picture's content: items[1] is the copy in memory, not one read from the
  // file. It must succeed right after PrefetchPictures returns, whether or not decoding has
  // finished by then.
  ASSERT_TRUE(TakePrefetchedTexture(items[1].Picture, taken, width, height));
  EXPECT_EQ(width, 9);
  EXPECT_EQ(height, 7);
  // Made without a colour key, as the entries have none, so both textures must agree in every
  // byte, padding included.
  const TTexturePtr fromPixels = MakeTextureFromImage(green, false, 0);
  ASSERT_EQ(taken->Bits.size(), fromPixels->Bits.size());
  EXPECT_TRUE(taken->Bits == fromPixels->Bits);
  EXPECT_FALSE(TakePrefetchedTexture(items[1].Picture, taken, width, height)) << "handed out once";
  // Same size and class but a blue value of 1 instead of 0, so a match on the size alone would be
  // caught here.
  EXPECT_FALSE(TakePrefetchedTexture(Png(Solid(20, 12, 0xFFFF0001)), taken, width, height)) << "another picture";

  // The list takes what is left, makes the same texture as from its own decoding, and the
  // prefetch is gone afterwards.
  PrefetchPictures(file.string());
  List.ImageList.LoadFromFile(file.string());
  Screen.Initialize();
  ASSERT_NE(List.Find("red"), nullptr);
  ASSERT_NE(List.Find("red")->Texture, nullptr);
  // The last pixel of the 20 x 12 picture; a wrong row length or a picture cut short would show
  // here.
  EXPECT_EQ(List.Find("red")->Texture->PixelAt(19, 11), 0xFFFF0000u);
  EXPECT_EQ(List.Find("red")->PatternCount(), 2);
  EXPECT_EQ(List.Find("green")->Texture->PixelAt(8, 6), 0x8000FF00u);
  EXPECT_FALSE(TakePrefetchedTexture(items[0].Picture, taken, width, height));
  EXPECT_TRUE(Messages().empty());

  // A file that cannot be read leaves nothing, and loading it reports as it always did.
  PrefetchPictures((Folder / "missing.rlx").string());
  // Only the return value counts, since taken, width and height still hold what earlier calls left
  // in them.
  EXPECT_FALSE(TakePrefetchedTexture(items[0].Picture, taken, width, height));
}

TEST(ForEachInParallel, RunsEveryIndexOnceAndPassesTheFirstFailureOn) {
  // The counts include no work at all, a single index and far more indexes than a few threads
  // would take at once.
  for (const std::int32_t count : {0, 1, 2, 7, 100}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    // The callback may run on several threads, hence the atomic counters. The call must not return
    // before all indexes are done, as the counters are read directly after it.
    ForEachInParallel(count, [&](std::int32_t i) { ++runs[std::size_t(i)]; });
    for (const auto& run : runs) EXPECT_EQ(run.load(), 1) << count;
  }
  std::atomic<int> finished{0};
  EXPECT_THROW(ForEachInParallel(50,
                                 [&](std::int32_t i) {
                                   // Index 3 throws before it is counted, which leaves 50 - 1 =
                                   // 49. The exception must reach the caller, and only after the
                                   // remaining indexes have run.
                                   if (i == 3) throw std::runtime_error("picture 3");
                                   ++finished;
                                 }),
               std::runtime_error);
  EXPECT_EQ(finished.load(), 49) << "the others still ran";
}
