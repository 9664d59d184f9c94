/*
 * Checks the stream format of the image list data file from both sides: what the writer produces
 * must read back equal, and bytes laid out by hand must give the expected items. Sample items flow
 * through WriteDataFile and ReadDataFile, while TFileBuilder assembles files without the writer,
 * so an error shared by writer and reader can still show. Faulty input has to end in
 * TDataFileError, with the items read up to that point left in the caller's vector. The last test
 * covers the table that turns colour names into values and back, which the reader and writer
 * depend on for TransparentColor.
 */
#include "engine/OrlixDataFile.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace orlix;

namespace {

// Multiplying by an odd constant maps different values to different products modulo 2^32, so all
// pixels of one picture differ and a misplaced one would show. The check is an EXPECT because an
// ASSERT cannot be used in a function that returns a value.
TPicture SmallPng(int width, int height, std::uint32_t seed) {
  TPixelImage image;
  image.Width = width;
  image.Height = height;
  for (int i = 0; i < width * height; ++i) image.Pixels.push_back((seed + std::uint32_t(i)) * 2654435761u);
  TPicture picture{"TPNGObject", {}};
  std::string error;
  EXPECT_TRUE(EncodePng(image, picture.Data, error)) << error;
  return picture;
}

// The items are chosen for their storage forms: short and long strings, small, negative and large
// integers, named and unnamed colours, and pictures of three classes. The bitmap and icon bytes
// are not complete images, which works because reading and writing carry picture data without
// decoding it.
std::vector<TDataFileItem> SampleItems() {
  std::vector<TDataFileItem> items(4);
  items[0].Name = "exploid";
  items[0].Picture = SmallPng(8, 4, 1);
  items[0].TileWidth = 4;
  items[0].TileHeight = 4;
  items[0].Transparent = true;
  items[0].TransparentColor = 0xFF00FF;  // clFuchsia
  items[1].Name = "scr_ExitTheGame";
  items[1].Picture = TPicture{"TBitmap", {'B', 'M', 1, 2, 3}};
  items[1].TileWidth = 0;
  // Zero and negative tile sizes must come back as stored; giving them a meaning is left to the
  // image list.
  items[1].TileHeight = -3;
  items[1].TransparentColor = 0x123456;  // no identifier: stored as an integer
  // 300 characters do not fit a one-byte length, whose limit is 255, so this name needs the form
  // with a four-byte length.
  items[2].Name = std::string(300, 'n');  // a long string
  // 40000 is above 32767 and needs 32 bits as a signed value, while 200 is above 127 and needs 16.
  items[2].TileWidth = 40000;
  items[2].TileHeight = 200;
  items[2].TransparentColor = 0xFF00001E;  // clMenuBar
  items[2].Filepath = "wdata\\logo.png";
  items[3].Name = "";
  items[3].Picture = TPicture{"TIcon", {0, 0, 1, 0}};
  return items;
}

void ExpectSame(const TDataFileItem& a, const TDataFileItem& b) {
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.Picture.ClassName, b.Picture.ClassName);
  EXPECT_EQ(a.Picture.Data, b.Picture.Data);
  EXPECT_EQ(a.TileWidth, b.TileWidth);
  EXPECT_EQ(a.TileHeight, b.TileHeight);
  EXPECT_EQ(a.TransparentColor, b.TransparentColor);
  EXPECT_EQ(a.Transparent, b.Transparent);
  EXPECT_EQ(a.Filepath, b.Filepath);
}

// An error thrown while reading leaves this helper and takes the items with it. Tests that look at
// a partly read list therefore call ReadDataFile with a vector of their own.
std::vector<TDataFileItem> ReadAll(const std::vector<std::uint8_t>& file) {
  std::vector<TDataFileItem> items;
  ReadDataFile(file.data(), file.size(), items);
  return items;
}

// Builds a file by hand, so the reader is checked against the layout rather than the writer.
struct TFileBuilder {
  std::vector<std::uint8_t> Body;
  void Bytes(std::initializer_list<int> bytes) {
    for (int b : bytes) Body.push_back(std::uint8_t(b));
  }
  // The length takes one byte and no terminator follows. Text must stay within 255 characters: a
  // length of 300 would be written as 44 and the rest misread as the next field.
  void Short(const std::string& s) {
    Body.push_back(std::uint8_t(s.size()));
    Body.insert(Body.end(), s.begin(), s.end());
  }
  // Lowest byte first: 300 is written as 2C 01 00 00.
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) Body.push_back(std::uint8_t(v >> (8 * i)));
  }
  // Puts the header before the body: three fixed bytes, the zero-terminated resource name, two
  // flag bytes and the body size, lowest byte first. With the name "X" that makes 3 + 2 + 2 + 4 =
  // 11 bytes. The size is taken from Body at the time of the call, so everything must be appended
  // first.
  std::vector<std::uint8_t> File(const std::string& resourceName = "X") const {
    std::vector<std::uint8_t> f = {0xFF, 10, 0};
    f.insert(f.end(), resourceName.begin(), resourceName.end());
    f.push_back(0);
    f.insert(f.end(), {0x30, 0x10});
    for (int i = 0; i < 4; ++i) f.push_back(std::uint8_t(Body.size() >> (8 * i)));
    f.insert(f.end(), Body.begin(), Body.end());
    return f;
  }
};

TEST(OrlixDataFileTest, WriteThenReadKeepsEveryProperty) {
  const std::vector<TDataFileItem> items = SampleItems();
  const std::vector<std::uint8_t> file = WriteDataFile(items);
  // Equal items must give equal bytes, so nothing that varies between calls may enter the file.
  EXPECT_EQ(file, WriteDataFile(items));
  ASSERT_GE(file.size(), 33u);
  // The compared part is 3 + 29 + 1 + 2 = 35 bytes. It contains zeros, so it is compared by length
  // and not as a C string.
  EXPECT_EQ(0, std::memcmp(file.data(), "\xFF\x0A\x00TIMAGELISTCOLLECTIONCOMPONENT\x00\x30\x10", 35));
  // The size occupies bytes 35 to 38 and the body starts at 39. The cast keeps the top byte from
  // being shifted into the sign bit of an int.
  const std::uint32_t bodySize = file[35] | (file[36] << 8) | (file[37] << 16) | (std::uint32_t(file[38]) << 24);
  EXPECT_EQ(bodySize, file.size() - 39);
  EXPECT_EQ(0, std::memcmp(file.data() + 39, "TPF0", 4));

  const std::vector<TDataFileItem> back = ReadAll(file);
  ASSERT_EQ(back.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSame(back[i], items[i]);
  }
}

TEST(OrlixDataFileTest, ReadsTheValueTypesOfTheLayout) {
  TFileBuilder b;
  b.Bytes({'T', 'P', 'F', '0'});
  b.Short("TImageListCollectionComponent");
  b.Short("Root");
  b.Short("List");
  b.Bytes({14});
  // Item 1: an index before it, 16-bit and 32-bit integers, a colour identifier, a wide
  // string with Cyrillic and a character outside the code page, a bitmap picture.
  b.Bytes({2, 0, 1});
  b.Short("Name");
  b.Bytes({18});
  // The length counts 16-bit characters, so 4 stands for the eight bytes that follow.
  b.U32(4);
  b.Bytes({'a', 0, 0x10, 0x04, 0x4F, 0x04, 0x00, 0x4E});  // a, U+0410, U+044F, U+4E00
  b.Short("TileWidth");
  b.Bytes({3, 0x2C, 0x01});  // 300
  b.Short("tileheight");     // property names ignore letter case
  b.Bytes({4, 0xFF, 0xFF, 0xFF, 0xFF});  // -1
  b.Short("TransparentColor");
  b.Bytes({7});
  b.Short("CLFUCHSIA");
  b.Short("Transparent");
  b.Bytes({9});
  b.Short("Picture.Data");
  b.Bytes({10});
  b.U32(1 + 7 + 4 + 3 + 2);  // class, size, BMP, trailing bytes the picture ignores
  b.Short("TBitmap");
  // The picture's own size is 3, so it ends after 'B', 'M', 7. The reader must still step over all
  // 17 bytes of the block, or the two 0xEE bytes would be taken for the next property name.
  b.U32(3);
  b.Bytes({'B', 'M', 7, 0xEE, 0xEE});
  b.Bytes({0});
  // Item 2: a long string, a colour integer, an empty picture class.
  b.Bytes({1});
  b.Short("Filepath");
  b.Bytes({12});
  b.U32(3);
  b.Bytes({'a', '\\', 'b'});
  b.Short("TransparentColor");
  b.Bytes({3, 0x00, 0x80});  // -32768 as a 16-bit integer
  b.Short("Picture.Data");
  b.Bytes({10});
  // A block of one byte holds just the zero length of the class name, which means no picture.
  b.U32(1);
  b.Bytes({0});
  b.Bytes({0});
  b.Bytes({0, 0, 0});  // end of collection, of properties, of children

  // The resource name here is "X" and not the one the writer uses, so the reader has to accept a
  // different name.
  const std::vector<TDataFileItem> items = ReadAll(b.File());
  ASSERT_EQ(items.size(), 2u);
  // The wide text becomes code page 1251: U+0410 turns into C0, U+044F into FF, and U+4E00, which
  // has no place there, into a question mark.
  EXPECT_EQ(items[0].Name, "a\xC0\xFF?");
  EXPECT_EQ(items[0].TileWidth, 300);
  EXPECT_EQ(items[0].TileHeight, -1);
  EXPECT_EQ(items[0].TransparentColor, 0xFF00FFu);
  EXPECT_TRUE(items[0].Transparent);
  EXPECT_EQ(items[0].Picture.ClassName, "TBitmap");
  EXPECT_EQ(items[0].Picture.Data, (std::vector<std::uint8_t>{'B', 'M', 7}));
  EXPECT_EQ(items[1].Filepath, "a\\b");
  // The bytes 00 80 are a signed 16-bit value, so widening copies the sign: 0x8000 becomes
  // 0xFFFF8000.
  EXPECT_EQ(items[1].TransparentColor, 0xFFFF8000u);
  EXPECT_TRUE(items[1].Picture.Empty());
  EXPECT_EQ(items[1].TileWidth, 1);  // untouched defaults
  EXPECT_FALSE(items[1].Transparent);
}

TEST(OrlixDataFileTest, RejectsBadHeadersAndValues) {
  const std::vector<std::uint8_t> good = WriteDataFile(SampleItems());
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> File;
    const char* Message;  // start of the error text
  };
  std::vector<TCase> cases;
  cases.push_back({"empty", {}, "Invalid stream format"});
  // Each damaged header starts again from the good file and changes one byte, so a rejection can
  // be traced to that byte.
  std::vector<std::uint8_t> f = good;
  f[0] = 0xFE;
  cases.push_back({"marker", f, "Invalid stream format"});
  f = good;
  f[1] = 11;
  cases.push_back({"type", f, "Invalid stream format"});
  f = good;
  f[39] = 'X';
  cases.push_back({"signature", f, "Invalid stream format"});
  cases.push_back({"unterminated name", {0xFF, 10, 0, 'A', 'B'}, "Invalid stream format"});

  // Builds a file with one item holding one property. The four closing zeros end the item, the
  // collection, the component's properties and its children, in that order; the value has to be
  // complete in itself, or it would consume them.
  auto withItemProperty = [](const std::string& name, std::initializer_list<int> value) {
    TFileBuilder b;
    b.Bytes({'T', 'P', 'F', '0'});
    b.Short("TImageListCollectionComponent");
    b.Short("");
    b.Short("List");
    b.Bytes({14, 1});
    b.Short(name);
    b.Bytes(value);
    b.Bytes({0, 0, 0, 0});
    return b.File();
  };
  cases.push_back({"unknown property", withItemProperty("Visible", {9}), "Property Visible does not exist"});
  // The text "5" is not converted to a number: the type byte in the file has to suit the property.
  cases.push_back({"string as integer", withItemProperty("TileWidth", {6, 1, '5'}), "Invalid property value"});
  cases.push_back({"unknown colour", withItemProperty("TransparentColor", {7, 3, 'c', 'l', 'X'}),
                   "Invalid property value"});
  cases.push_back({"integer as boolean", withItemProperty("Transparent", {2, 1}), "Invalid property value"});
  // The block is 12 bytes long, which the class name with its length (8) and the size field (4)
  // use up. The picture then asks for 9 more bytes where the block has none.
  cases.push_back({"bitmap size past its data",
                   withItemProperty("Picture.Data", {10, 12, 0, 0, 0, 7, 'T', 'B', 'i', 't', 'm', 'a', 'p', 9, 0, 0, 0}),
                   "Stream read error"});

  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TDataFileItem> items;
    try {
      ReadDataFile(c.File.data(), c.File.size(), items);
      ADD_FAILURE() << "no error";
    } catch (const TDataFileError& e) {
      // rfind with position 0 tests for a prefix, so the message may go on with details after the
      // expected start.
      EXPECT_EQ(std::string(e.what()).rfind(c.Message, 0), 0u) << e.what();
    }
  }
}

TEST(OrlixDataFileTest, TruncatedFileKeepsTheItemsReadSoFar) {
  const std::vector<TDataFileItem> items = SampleItems();
  const std::vector<std::uint8_t> file = WriteDataFile(items);
  // Cut inside the third item's name: two whole items and the started third remain.
  const std::vector<std::uint8_t> whole12 = WriteDataFile({items[0], items[1]});
  // Dropping the three closing zeros of the two-item file gives the place where the third item
  // starts. Then come 1 byte to open it, 5 for "Name" with its length, 5 for the type and
  // four-byte length, and 10 of the 300 characters. The sum relies on Name being the first
  // property written.
  const std::size_t cut = whole12.size() - 3 + 1 + 5 + 5 + 10;  // list start, "Name", type and length, some bytes
  std::vector<TDataFileItem> back;
  EXPECT_THROW(ReadDataFile(file.data(), cut, back), TDataFileError);
  ASSERT_EQ(back.size(), 3u);
  ExpectSame(back[0], items[0]);
  ExpectSame(back[1], items[1]);
  EXPECT_TRUE(back[2].Name.empty());
}

TEST(OrlixDataFileTest, SurvivesEveryTruncationAndRandomDamage) {
  const std::vector<std::uint8_t> file = WriteDataFile(SampleItems());
  for (std::size_t cut = 0; cut < file.size(); ++cut) {
    // The prefix is copied into its own vector, so a read beyond the cut cannot quietly find the
    // rest of the good file. At cut 0 the vector is empty and data() may be null.
    std::vector<std::uint8_t> part(file.begin(), file.begin() + std::ptrdiff_t(cut));
    std::vector<TDataFileItem> items;
    EXPECT_THROW(ReadDataFile(part.data(), part.size(), items), TDataFileError) << "cut at " << cut;
  }
  // A fixed seed gives the same 500 damaged files on each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 134775813u + 1u; };
  for (int round = 0; round < 500; ++round) {
    std::vector<std::uint8_t> damaged = file;
    const int flips = 1 + int(next() % 4);
    for (int i = 0; i < flips; ++i) damaged[next() % damaged.size()] ^= std::uint8_t(1u << (next() % 8));
    std::vector<TDataFileItem> items;
    // Both outcomes are accepted: a flipped bit inside a name or picture still leaves a readable
    // file, and two flips can cancel each other. Any other exception type escapes and fails the
    // test.
    try {
      ReadDataFile(damaged.data(), damaged.size(), items);
    } catch (const TDataFileError&) {
    }
    for (const TDataFileItem& item : items) {
      TPixelImage image;
      std::string error;
      DecodePicture(item.Picture, image, error);  // damaged pictures fail cleanly
    }
  }
}

TEST(OrlixDataFileTest, ColourIdentifiers) {
  struct TCase {
    const char* Name;
    std::uint32_t Value;
  };
  // The lowest byte is red and the third is blue, so clNavy is 0x800000. Values with the top byte
  // 0xFF are system colours, whose low byte is an index: clInfoBk is number 24 (0x18).
  const TCase cases[] = {{"clBlack", 0}, {"clNavy", 0x800000}, {"clFuchsia", 0xFF00FF}, {"clMoneyGreen", 0xC0DCC0},
                         {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000}, {"clScrollBar", 0xFF000000},
                         {"clInfoBk", 0xFF000018}, {"clHotLight", 0xFF00001A}, {"clMenuBar", 0xFF00001E}};
  for (const TCase& c : cases) {
    bool ok = false;
    EXPECT_EQ(ColorFromIdentifier(c.Name, ok), c.Value) << c.Name;
    EXPECT_TRUE(ok) << c.Name;
    EXPECT_EQ(IdentifierFromColor(c.Value), c.Name);
  }
  // Starts as true so that the failed lookup has to clear it. The name begins with a valid one,
  // which a prefix match would wrongly accept.
  bool ok = true;
  ColorFromIdentifier("clFuchsia2", ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(IdentifierFromColor(0xFF000019), "");  // no system colour 25 in the table
}

}  // namespace
