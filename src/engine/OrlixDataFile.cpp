/*
 * Reads and writes the image-list data file as a component stream wrapped in a resource header.
 * Reading goes from the header to the root object, then through its "List" collection, item by
 * item and property by property; a single TStreamReader carries the position, so each function
 * must consume exactly its own bytes before the next one starts. Writing mirrors that path into a
 * byte vector, and the body is built before the header because the header holds its size. Format
 * errors are thrown as TDataFileError, while the two whole-file helpers at the end report through
 * a bool and a message.
 */
#include "engine/OrlixDataFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace orlix {

namespace {

// Value types of the component stream.
enum : std::uint8_t {
  // The byte in front of each value. vaNull also ends property lists and collections: a property
  // name starts with its length, which is above zero, so a zero in that place can only be the end.
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaLString = 12,
  vaCollection = 14,
  vaWString = 18,
  vaUTF8String = 20,
};

// The class name goes into the component stream and the upper-case name into the resource header.
// Reading checks neither.
constexpr char kRootClass[] = "TImageListCollectionComponent";
constexpr char kResourceName[] = "TIMAGELISTCOLLECTIONCOMPONENT";
constexpr std::uint16_t kResourceType = 10;
constexpr std::uint16_t kMemoryFlags = 0x1030;

struct TColorName {
  const char* Name;
  std::uint32_t Value;
};

// Searched from the top in both directions. The values are all different, so a colour written by
// name reads back as the same number; if two entries shared a value, writing would use the upper
// one.
constexpr TColorName kColorNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
    {"clHotLight", 0xFF00001A},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuBar", 0xFF00001E},
};

// Code points of bytes $80..$BF of code page 1251 (0: unassigned); $C0..$FF are U+0410..U+044F.
constexpr std::uint16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// ASCII passes unchanged, the main Russian block is shifted by a fixed distance (U+0410 gives $C0,
// U+044F gives $FF), and the rest is looked up by position: U+0451 is entry 56, so it becomes $80
// + 56 = $B8.
char CodePointToCp1251(std::uint32_t cp) {
  if (cp < 0x80) return char(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return char(0xC0 + (cp - 0x0410));
  for (int i = 0; i < 64; ++i)
    if (kCp1251High[i] == cp) return char(0x80 + i);
  return '?';
}

// Only A-Z is folded, so bytes from $80 up, Russian letters included, must match exactly.
bool SameText(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(x) != lower(y)) return false;
  }
  return true;
}

// One output byte per character. A malformed byte costs one '?' and the scan resumes at the next
// byte, so valid text after the damage is kept.
std::string Utf8ToCp1251(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The number of continuation bytes, taken from the high bits of the lead byte; -1 for a byte
    // that cannot start a sequence. The test for -1 must come first below, before extra is added
    // to the unsigned index.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra >= text.size()) {
      out += '?';
      ++i;
      continue;
    }
    // The shift leaves only the payload bits of the lead byte. For $D0 $90, extra is 1, the mask
    // is $1F and cp starts as $10; the second byte makes it ($10 << 6) | $10 = $410, which becomes
    // $C0.
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out += valid ? CodePointToCp1251(cp) : '?';
    // A broken sequence skips only its lead byte, since the bytes after it may start a good
    // character.
    i += valid ? extra + 1 : 1;
  }
  return out;
}

// Bounds-checked reading of the file image.
class TStreamReader {
 public:
  // Borrows the bytes, which must outlive the reader. Pos_ never exceeds Size_, and the other
  // methods depend on that.
  TStreamReader(const std::uint8_t* data, std::size_t size) : Data_(data), Size_(size) {}

  std::size_t Pos() const { return Pos_; }
  void Seek(std::size_t pos) {
    if (pos > Size_) throw TDataFileError("Stream read error");
    Pos_ = pos;
  }
  // Compares with the bytes left instead of adding count to Pos_, so a huge count from the file
  // cannot wrap round and pass.
  void Need(std::uint64_t count) const {
    if (count > Size_ - Pos_) throw TDataFileError("Stream read error");
  }
  std::uint8_t Peek() const {
    Need(1);
    return Data_[Pos_];
  }
  std::uint8_t Byte() {
    Need(1);
    return Data_[Pos_++];
  }
  // Little-endian, put together byte by byte, so neither alignment nor the byte order of the host
  // matters. Each byte is widened before its shift, to keep the top one out of a sign bit.
  std::uint32_t U32() {
    Need(4);
    const std::uint8_t* p = Data_ + Pos_;
    Pos_ += 4;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
  }
  std::int16_t I16() {
    Need(2);
    const std::uint8_t* p = Data_ + Pos_;
    Pos_ += 2;
    return std::int16_t(std::uint16_t(p[0] | (p[1] << 8)));
  }
  // Returns a pointer into the image itself, not a copy; Text makes the copy.
  const std::uint8_t* Bytes(std::uint64_t count) {
    Need(count);
    const std::uint8_t* p = Data_ + Pos_;
    Pos_ += std::size_t(count);
    return p;
  }
  std::string Text(std::uint64_t count) {
    const std::uint8_t* p = Bytes(count);
    return std::string(reinterpret_cast<const char*>(p), std::size_t(count));
  }
  std::string ShortString() { return Text(Byte()); }

 private:
  const std::uint8_t* Data_;
  std::size_t Size_;
  std::size_t Pos_ = 0;
};

[[noreturn]] void InvalidValue(const std::string& property) {
  throw TDataFileError("Invalid property value for " + property);
}

// Takes the type byte and the value. The narrow forms are sign-extended: an 8-bit $FF is -1.
std::int32_t ReadInteger(TStreamReader& in, const std::string& property) {
  switch (in.Byte()) {
    case vaInt8: return std::int8_t(in.Byte());
    case vaInt16: return in.I16();
    case vaInt32: return std::int32_t(in.U32());
    default: InvalidValue(property);
  }
}

// Short and long strings are taken as code page 1251 bytes as they stand; only the UTF-8 and wide
// forms are converted.
std::string ReadString(TStreamReader& in, const std::string& property) {
  switch (in.Byte()) {
    case vaString: return in.ShortString();
    case vaLString: return in.Text(in.U32());
    case vaUTF8String: return Utf8ToCp1251(in.Text(in.U32()));
    case vaWString: {
      // Counts UTF-16 units, not bytes. It is 64 bits wide so that doubling it cannot overflow,
      // and Bytes checks the length before the string is allocated, so a false count throws first.
      const std::uint64_t count = in.U32();
      const std::uint8_t* p = in.Bytes(count * 2);
      std::u16string wide(std::size_t(count), u'\0');
      for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = char16_t(p[i * 2] | (p[i * 2 + 1] << 8));
      return WideToCp1251(wide);
    }
    default: InvalidValue(property);
  }
}

// Peeks at the type so that ReadInteger still finds its own type byte. System colours stored as
// numbers are negative: $FF00000F is -16777201 and is cast back to the same bits.
std::uint32_t ReadColor(TStreamReader& in, const std::string& property) {
  if (in.Peek() != vaIdent) return std::uint32_t(ReadInteger(in, property));
  in.Byte();
  bool ok = false;
  const std::uint32_t color = ColorFromIdentifier(in.ShortString(), ok);
  if (!ok) InvalidValue(property);
  return color;
}

// The type byte is the value itself; no data follows it.
bool ReadBoolean(TStreamReader& in, const std::string& property) {
  const std::uint8_t type = in.Byte();
  if (type != vaFalse && type != vaTrue) InvalidValue(property);
  return type == vaTrue;
}

// "Picture.Data": the picture class as a short string, then that class's own data.
TPicture ReadPicture(TStreamReader& in) {
  // The payload gets a reader of its own, so picture data cannot run into the next property, and
  // the outer reader already stands behind the whole block however much of it is used.
  if (in.Byte() != vaBinary) InvalidValue("Picture.Data");
  const std::uint64_t length = in.U32();
  TStreamReader blob(in.Bytes(length), std::size_t(length));
  TPicture picture;
  if (length == 0) return picture;
  picture.ClassName = blob.ShortString();
  if (picture.ClassName.empty()) return picture;
  // By default the data is everything after the class name. "TBitmap" instead carries its own
  // 32-bit size, and bytes beyond that size are ignored.
  std::uint64_t dataSize = length - blob.Pos();
  if (picture.ClassName == "TBitmap") {
    dataSize = blob.U32();
    if (dataSize == 0) return TPicture{};  // an empty bitmap holds no image
  }
  const std::uint8_t* data = blob.Bytes(dataSize);
  picture.Data.assign(data, data + dataSize);
  return picture;
}

// Properties may come in any order; a repeated one overwrites the earlier value, and a missing one
// keeps the default from TDataFileItem. An unknown name stops the read.
void ReadItemProperty(TStreamReader& in, TDataFileItem& item) {
  const std::string name = in.ShortString();
  if (SameText(name, "Name")) item.Name = ReadString(in, name);
  else if (SameText(name, "Picture.Data")) item.Picture = ReadPicture(in);
  else if (SameText(name, "TileHeight")) item.TileHeight = ReadInteger(in, name);
  else if (SameText(name, "TileWidth")) item.TileWidth = ReadInteger(in, name);
  else if (SameText(name, "TransparentColor")) item.TransparentColor = ReadColor(in, name);
  else if (SameText(name, "Transparent")) item.Transparent = ReadBoolean(in, name);
  else if (SameText(name, "Filepath")) item.Filepath = ReadString(in, name);
  else throw TDataFileError("Property " + name + " does not exist");
}

// The layout is vaCollection, then for each item an optional integer, vaList, its properties and
// vaNull, with one more vaNull after the last item. The two bare Byte calls take those end marks.
void ReadCollection(TStreamReader& in, std::vector<TDataFileItem>& items) {
  if (in.Byte() != vaCollection) InvalidValue("List");
  while (in.Peek() != vaNull) {
    const std::uint8_t type = in.Peek();
    if (type == vaInt8 || type == vaInt16 || type == vaInt32) ReadInteger(in, "List");  // item index, unused
    if (in.Byte() != vaList) InvalidValue("List");
    items.emplace_back();
    while (in.Peek() != vaNull) ReadItemProperty(in, items.back());
    in.Byte();
  }
  in.Byte();
}

// Skips the resource header: $FF, type 10, a zero-terminated name, flags and size.
void ReadResourceHeader(TStreamReader& in, const std::uint8_t* data, std::size_t size) {
  // The size test comes first, so a short or null image is never indexed. The expected bytes are
  // $FF $0A $00.
  if (size < 3 || data[0] != 0xFF || data[1] != (kResourceType & 0xFF) || data[2] != (kResourceType >> 8))
    throw TDataFileError("Invalid stream format");
  const void* end = std::memchr(data + 3, 0, size - 3);
  if (end == nullptr) throw TDataFileError("Invalid stream format");
  const std::size_t nameLength = std::size_t(static_cast<const std::uint8_t*>(end) - (data + 3));
  // The 10 is 3 bytes before the name, its zero, 2 of flags and 4 of size. With the 29-character
  // name written here, the component stream starts at offset 39. Flags and size are skipped
  // unread.
  if (nameLength + 10 > size) throw TDataFileError("Stream read error");
  in.Seek(nameLength + 10);
}

void ReadRoot(TStreamReader& in, std::vector<TDataFileItem>& items) {
  if (in.Text(4) != "TPF0") throw TDataFileError("Invalid stream format");
  // A byte with all four high bits set is taken as flags; otherwise it is already the length of
  // the class name and must stay unread.
  if ((in.Peek() & 0xF0) == 0xF0) {  // filer flags; a child position follows when flagged
    const std::uint8_t flags = in.Byte() & 0x0F;
    if (flags & 2) ReadInteger(in, "child position");
  }
  in.ShortString();  // class name: the root is always the collection component
  in.ShortString();  // object name
  // "List" is the only property accepted. A second one would append to the same items.
  while (in.Peek() != vaNull) {
    const std::string name = in.ShortString();
    if (!SameText(name, "List")) throw TDataFileError("Property " + name + " does not exist");
    ReadCollection(in, items);
  }
  in.Byte();
  // A second vaNull must follow the one that ends the properties, as the list of children has to
  // be empty. Bytes after it are not looked at.
  if (in.Byte() != vaNull) throw TDataFileError("Invalid stream format: unexpected child component");
}

// Writing.

class TStreamWriter {
 public:
  std::vector<std::uint8_t> Bytes;

  void Byte(std::uint8_t value) { Bytes.push_back(value); }
  void U16(std::uint16_t value) {
    Byte(std::uint8_t(value));
    Byte(std::uint8_t(value >> 8));
  }
  void U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) Byte(std::uint8_t(value >> (8 * i)));
  }
  void Raw(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    Bytes.insert(Bytes.end(), p, p + size);
  }
  // The length has one byte, so longer text is refused rather than cut.
  void ShortString(const std::string& text) {
    if (text.size() > 255) throw TDataFileError("Name too long for a short string: " + text.substr(0, 32) + "...");
    Byte(std::uint8_t(text.size()));
    Raw(text.data(), text.size());
  }
  // Picks the shortest form that holds the value, low byte first: 127 gives 02 7F, 200 gives 03 C8
  // 00, and 40000 gives 04 40 9C 00 00.
  void Integer(std::int32_t value) {
    if (value >= -128 && value <= 127) {
      Byte(vaInt8);
      Byte(std::uint8_t(value));
    } else if (value >= -32768 && value <= 32767) {
      Byte(vaInt16);
      U16(std::uint16_t(value));
    } else {
      Byte(vaInt32);
      U32(std::uint32_t(value));
    }
  }
  // Text is written in the code page without conversion; above 255 bytes it needs the form with a
  // 32-bit length.
  void String(const std::string& text) {
    if (text.size() <= 255) {
      Byte(vaString);
      ShortString(text);
    } else {
      Byte(vaLString);
      U32(std::uint32_t(text.size()));
      Raw(text.data(), text.size());
    }
  }
};

// Built apart first, because its total length goes in front. A "TBitmap" with 100 bytes of data
// makes 8 + 4 + 100 = 112. ReadPicture expects this same layout.
void WritePicture(TStreamWriter& out, const TPicture& picture) {
  TStreamWriter blob;
  blob.ShortString(picture.ClassName);
  if (picture.ClassName == "TBitmap") blob.U32(std::uint32_t(picture.Data.size()));
  blob.Raw(picture.Data.data(), picture.Data.size());
  out.Byte(vaBinary);
  out.U32(std::uint32_t(blob.Bytes.size()));
  out.Raw(blob.Bytes.data(), blob.Bytes.size());
}

// The order is fixed, which keeps the output repeatable. An empty picture or path is left out, and
// reading then leaves the default in place.
void WriteItem(TStreamWriter& out, const TDataFileItem& item) {
  out.Byte(vaList);
  out.ShortString("Name");
  out.String(item.Name);
  if (!item.Picture.Empty()) {
    out.ShortString("Picture.Data");
    WritePicture(out, item.Picture);
  }
  out.ShortString("TileHeight");
  out.Integer(item.TileHeight);
  out.ShortString("TileWidth");
  out.Integer(item.TileWidth);
  if (!item.Filepath.empty()) {
    out.ShortString("Filepath");
    out.String(item.Filepath);
  }
  out.ShortString("TransparentColor");
  // A colour with a name is stored by name (0 as clBlack), any other as an integer; ReadColor
  // takes both.
  const std::string ident = IdentifierFromColor(item.TransparentColor);
  if (!ident.empty()) {
    out.Byte(vaIdent);
    out.ShortString(ident);
  } else {
    out.Integer(std::int32_t(item.TransparentColor));
  }
  out.ShortString("Transparent");
  out.Byte(item.Transparent ? vaTrue : vaFalse);
  out.Byte(vaNull);
}

}  // namespace

void ReadDataFile(const std::uint8_t* data, std::size_t size, std::vector<TDataFileItem>& items) {
  // With a size of 0, null data fails in the header check like an empty file.
  if (data == nullptr) size = 0;
  TStreamReader in(data, size);
  ReadResourceHeader(in, data, size);
  ReadRoot(in, items);
}

// With no items the body is 44 bytes and the file 83. The three closing zeros must all be there,
// as ReadRoot reads each of them.
std::vector<std::uint8_t> WriteDataFile(const std::vector<TDataFileItem>& items) {
  TStreamWriter body;
  body.Raw("TPF0", 4);
  body.ShortString(kRootClass);
  body.ShortString("");
  body.ShortString("List");
  body.Byte(vaCollection);
  for (const TDataFileItem& item : items) WriteItem(body, item);
  body.Byte(vaNull);  // end of the collection
  body.Byte(vaNull);  // end of the root's properties
  body.Byte(vaNull);  // no child components

  TStreamWriter file;
  file.Byte(0xFF);
  file.U16(kResourceType);
  file.Raw(kResourceName, sizeof kResourceName);  // with its terminating zero
  file.U16(kMemoryFlags);
  file.U32(std::uint32_t(body.Bytes.size()));
  file.Raw(body.Bytes.data(), body.Bytes.size());
  // A member is not moved on return by itself; without std::move the bytes would be copied.
  return std::move(file.Bytes);
}

// Only ok tells an unknown name from clBlack, since both return 0.
std::uint32_t ColorFromIdentifier(const std::string& name, bool& ok) {
  for (const TColorName& c : kColorNames) {
    if (SameText(name, c.Name)) {
      ok = true;
      return c.Value;
    }
  }
  ok = false;
  return 0;
}

std::string IdentifierFromColor(std::uint32_t color) {
  for (const TColorName& c : kColorNames)
    if (c.Value == color) return c.Name;
  return {};
}

std::string WideToCp1251(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A surrogate pair is one character and gives one '?'. A lone surrogate falls through to the
    // lookup, which also gives '?'.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;  // a pair outside the basic plane: never in the code page
      out += '?';
      continue;
    }
    out += CodePointToCp1251(c);
  }
  return out;
}

// The caller's bytes are replaced only after the whole file has been read; on failure they stay as
// they were and error is set.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  file.seekg(0, std::ios::end);
  const std::streamoff length = file.tellg();
  if (length < 0) {
    error = "cannot read " + path;
    return false;
  }
  file.seekg(0, std::ios::beg);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(length));
  if (!file.read(reinterpret_cast<char*>(data.data()), length)) {
    error = "cannot read " + path;
    return false;
  }
  bytes = std::move(data);
  return true;
}

// The target is not touched before the rename, and a temporary file that could not be filled or
// renamed is removed.
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file) {
      error = "cannot create " + temp;
      return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Buffered data may fail only when it is flushed, so this must come before the check. The
    // block then closes the file ahead of the rename.
    file.flush();
    if (!file) {
      error = "cannot write " + temp;
      file.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "cannot rename " + temp + " to " + path + ": " + ec.message();
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace orlix
