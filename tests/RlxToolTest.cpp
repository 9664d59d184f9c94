// Runs the built quenrax-rlx on files made here.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/OrlixDataFile.h"
#include "engine/OrlixPicture.h"

namespace fs = std::filesystem;
using namespace orlix;

namespace {

// The tool is run from the build folder, so it has to be built before these tests can do their
// work.
const fs::path kTool = fs::path(QUENRAX_BINARY_DIR) / "quenrax-rlx";

// Status stays -1 if the tool could not be started or did not exit normally, which no test
// mistakes for the expected 0 or 1.
struct TRun {
  int Status = -1;
  std::string Out;
};

// Runs the tool with stdout captured and stderr dropped.
TRun RunTool(const std::string& args) {
  TRun run;
  // The arguments go to the shell as they are, so callers pass paths through Quote.
  const std::string command = "\"" + kTool.string() + "\" " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.Out.append(buffer, n);
  // The output is read to its end before this, so the tool cannot be left blocked on a full pipe
  // while pclose waits for it.
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Keeps a path with spaces as one shell word; characters within the path are not escaped.
std::string Quote(const fs::path& p) { return "\"" + p.string() + "\""; }

// The stream is a temporary that closes at the end of the statement, so the bytes are written out
// before a tool run that follows.
void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The multiplier is odd, so within an image no two pixels are equal, and a swapped, shifted or
// flipped pixel shows up in a comparison. Alpha varies along with the colours.
TPixelImage Pattern(int width, int height, std::uint32_t seed) {
  TPixelImage image;
  image.Width = width;
  image.Height = height;
  for (int i = 0; i < width * height; ++i) image.Pixels.push_back((seed + std::uint32_t(i)) * 2246822519u);
  return image;
}

// A 24-bit bottom-up BMP of opaque pixels.
std::vector<std::uint8_t> Bmp24(const TPixelImage& image) {
  // BMP rows are padded to a multiple of four bytes: 7 pixels take 21 bytes and a stride of 24.
  const std::size_t stride = (std::size_t(image.Width) * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> b(54 + stride * image.Height, 0);
  // BMP header numbers are little-endian, written here byte by byte whatever the host's order.
  auto put32 = [&b](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, std::uint32_t(b.size()));
  // The pixels start at 54, after the 14-byte file header and the 40-byte info header. The
  // positive height written below is what marks the rows as bottom-up.
  put32(10, 54);
  put32(14, 40);
  put32(18, std::uint32_t(image.Width));
  put32(22, std::uint32_t(image.Height));
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      const std::uint32_t p = image.Pixels[std::size_t(y) * image.Width + x];
      // The top row goes last: in a 7x5 image, row 0 starts at 54 + 4 * 24 = 150.
      std::uint8_t* d = b.data() + 54 + std::size_t(image.Height - 1 - y) * stride + std::size_t(x) * 3;
      // The bytes go out as blue, green, red; alpha has no place in 24 bits and is dropped.
      d[0] = std::uint8_t(p);
      d[1] = std::uint8_t(p >> 8);
      d[2] = std::uint8_t(p >> 16);
    }
  }
  return b;
}

// Gives the picture that should come back from Bmp24, which loses alpha, so the comparison after
// extraction can be exact.
TPixelImage Opaque(TPixelImage image) {
  for (std::uint32_t& p : image.Pixels) p |= 0xFF000000u;
  return image;
}

// Gives each test an empty folder named after it, with an "in" folder for source files, and
// removes it afterwards.
class RlxToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running.
    if (!fs::exists(kTool)) GTEST_SKIP() << kTool << " is not built";
    Dir = fs::path(::testing::TempDir()) / ("rlx-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Dir);
    fs::create_directories(Dir / "in");
  }
  void TearDown() override {
    // The error_code form reports a failed removal without throwing, so clean-up cannot fail a
    // test.
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  fs::path Dir;
};

// Takes three pictures and an empty item through pack, the engine's reader, list and extract, then
// packs the extracted manifest and compares both data files item by item.
TEST_F(RlxToolTest, PackListExtractRoundTrip) {
  const TPixelImage sheet = Pattern(64, 32, 1), icon = Pattern(5, 3, 2), bmp = Opaque(Pattern(7, 5, 3));
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePng(sheet, png, error));
  WriteBytes(Dir / "in" / "sheet.png", png);
  ASSERT_TRUE(EncodePng(icon, png, error));
  WriteBytes(Dir / "in" / "small icon.png", png);
  WriteBytes(Dir / "in" / "back.bmp", Bmp24(bmp));
  // The list mixes the forms the tool must accept: a comment, a CRLF ending, a blank line, leading
  // spaces, quoted fields with escaped quotes, a dash for no picture, and colours by name, with $
  // and with 0x. The backslash in the filepath stays, since no quote follows it.
  std::ofstream(Dir / "in" / "list.txt") << "# test images\n"
                                            "exploid sheet.png 16 16 transparent=clFuchsia\r\n"
                                            "\n"
                                            "\"two \\\"words\\\"\" \"small icon.png\" 0 -1 color=$123456\n"
                                            "  back back.bmp 7 5 transparent=0x0000FF \"filepath=wdata\\back ground.bmp\"\n"
                                            "empty - 1 1\n";
  const fs::path rlx = Dir / "out.rlx";
  // RunTool does not change folder, so the bare picture names have to be found beside the list.
  ASSERT_EQ(RunTool("pack " + Quote(Dir / "in" / "list.txt") + " " + Quote(rlx)).Status, 0);

  // The file itself, read with the engine's reader.
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(rlx.string(), bytes, error));
  std::vector<TDataFileItem> items;
  ReadDataFile(bytes.data(), bytes.size(), items);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].Name, "two \"words\"");
  EXPECT_EQ(items[1].TileHeight, -1);
  EXPECT_EQ(items[1].TransparentColor, 0x123456u);
  // color= sets the colour without turning transparency on, unlike transparent=.
  EXPECT_FALSE(items[1].Transparent);
  EXPECT_EQ(items[2].Picture.ClassName, "TBitmap");
  EXPECT_EQ(items[2].Filepath, "wdata\\back ground.bmp");
  EXPECT_TRUE(items[3].Picture.Empty());

  const TRun list = RunTool("list " + Quote(rlx));
  ASSERT_EQ(list.Status, 0);
  std::istringstream lines(list.Out);
  std::vector<std::string> listed;
  for (std::string line; std::getline(lines, line);) listed.push_back(line);
  ASSERT_EQ(listed.size(), 4u);
  // The sheet has 64/16 * 32/16 = 8 patterns. 0x0000FF is listed as clRed because red is the
  // lowest byte of these colours.
  const char* expected[][4] = {{"exploid", "64x32", "patterns 8", "transparent yes clFuchsia"},
                               {"TPNGObject", "5x3", "patterns 1", "transparent no  $123456"},
                               {"TBitmap", "7x5", "tile 7x5", "transparent yes clRed"},
                               {"empty", " - ", "patterns -", "clBlack"}};
  for (std::size_t i = 0; i < 4; ++i)
    for (const char* part : expected[i]) EXPECT_NE(listed[i].find(part), std::string::npos) << listed[i] << " / " << part;

  // Extract, then pack the extracted manifest: the same items, pixel for pixel.
  ASSERT_EQ(RunTool("extract " + Quote(rlx) + " " + Quote(Dir / "x")).Status, 0);
  const TPixelImage originals[] = {sheet, icon, bmp};
  // File names are the item's index in three digits and its name, with the space and the quotes
  // each turned into an underscore.
  const char* files[] = {"000-exploid.png", "001-two__words_.png", "002-back.png"};
  for (int i = 0; i < 3; ++i) {
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(ReadWholeFile((Dir / "x" / files[i]).string(), file, error)) << error;
    TPixelImage decoded;
    ASSERT_TRUE(DecodePng(file.data(), file.size(), decoded, error)) << error;
    EXPECT_EQ(decoded.Width, originals[i].Width);
    EXPECT_EQ(decoded.Pixels, originals[i].Pixels) << files[i];
  }
  const fs::path again = Dir / "again.rlx";
  ASSERT_EQ(RunTool("pack " + Quote(Dir / "x" / "manifest.txt") + " " + Quote(again)).Status, 0);
  std::vector<std::uint8_t> againBytes;
  ASSERT_TRUE(ReadWholeFile(again.string(), againBytes, error));
  std::vector<TDataFileItem> againItems;
  ReadDataFile(againBytes.data(), againBytes.size(), againItems);
  ASSERT_EQ(againItems.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(againItems[i].Name, items[i].Name);
    EXPECT_EQ(againItems[i].TileWidth, items[i].TileWidth);
    EXPECT_EQ(againItems[i].TileHeight, items[i].TileHeight);
    EXPECT_EQ(againItems[i].Transparent, items[i].Transparent);
    EXPECT_EQ(againItems[i].TransparentColor, items[i].TransparentColor);
    EXPECT_EQ(againItems[i].Filepath, items[i].Filepath);
    // Only emptiness is compared for all items: the bitmap was extracted as a PNG, so its stored
    // picture need not be the same as before.
    EXPECT_EQ(againItems[i].Picture.Empty(), items[i].Picture.Empty());
  }
  EXPECT_EQ(againItems[0].Picture.Data, items[0].Picture.Data);  // PNG pictures travel byte for byte
}

// Each failure must give status 1 and leave no output, even when the first item of the manifest is
// good.
TEST_F(RlxToolTest, BadInputFailsWithoutOutput) {
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePng(Pattern(4, 4, 9), png, error));
  WriteBytes(Dir / "in" / "a.png", png);
  WriteBytes(Dir / "in" / "junk.png", {'n', 'o', 't'});
  // From here on png holds only half a picture; the damaged data file below uses it again.
  png.resize(png.size() / 2);
  WriteBytes(Dir / "in" / "cut.png", png);
  const char* manifests[] = {
      "a a.png 4 4\nb missing.png 4 4\n",  // missing picture
      "a a.png 4 4\nb junk.png 4 4\n",     // not a picture
      "a a.png 4 4\nb cut.png 4 4\n",      // picture cut short
      "a a.png four 4\n",                  // bad number
      "a a.png 4 4 transparent=clNoSuchColour\n",
      "a a.png 4 4 shiny=yes\n",
      "\"a a.png 4 4\n",                   // unterminated quote
      "a a.png\n",                         // too few fields
  };
  for (const char* text : manifests) {
    SCOPED_TRACE(text);
    std::ofstream(Dir / "in" / "m.txt") << text;
    EXPECT_EQ(RunTool("pack " + Quote(Dir / "in" / "m.txt") + " " + Quote(Dir / "out.rlx")).Status, 1);
    // This also keeps the cases apart, as an output left by one would fail the next.
    EXPECT_FALSE(fs::exists(Dir / "out.rlx"));
  }

  // A damaged data file: list and extract refuse it, and extract writes nothing.
  TDataFileItem item;
  item.Name = "a";
  item.Picture = TPicture{"TPNGObject", png};  // cut short: reads, but does not decode
  std::vector<std::uint8_t> file = WriteDataFile({item});
  WriteBytes(Dir / "bad-picture.rlx", file);
  // Losing the last five bytes damages the data file itself, while bad-picture.rlx is whole and
  // only the picture inside it is cut.
  file.resize(file.size() - 5);
  WriteBytes(Dir / "cut.rlx", file);
  EXPECT_EQ(RunTool("list " + Quote(Dir / "cut.rlx")).Status, 1);
  EXPECT_EQ(RunTool("list " + Quote(Dir / "nothing-here.rlx")).Status, 1);
  for (const char* name : {"cut.rlx", "bad-picture.rlx"}) {
    EXPECT_EQ(RunTool(std::string("extract ") + Quote(Dir / name) + " " + Quote(Dir / "x")).Status, 1) << name;
    // The folder must not even be created, so a picture that does not decode has to be found
    // before anything is written.
    EXPECT_FALSE(fs::exists(Dir / "x")) << name;
  }
  EXPECT_EQ(RunTool("frobnicate").Status, 1);
  EXPECT_EQ(RunTool("--help").Status, 0);
  // No temporary files are left behind anywhere.
  for (const auto& entry : fs::recursive_directory_iterator(Dir))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
