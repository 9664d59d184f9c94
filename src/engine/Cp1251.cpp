/*
 * Converts text between Windows-1251 and UTF-8, going through Unicode code points one character at
 * a time. Bytes below 0x80 are the same on both sides, and the upper half goes through kHighHalf,
 * by index one way and by search the other. Cp1251ToUtf8 keeps every character, while Utf8ToCp1251
 * drops what it cannot read or map.
 */
#include "engine/Cp1251.h"

#include <array>

namespace orlix {

namespace {

// Bytes 128..255. The one unassigned byte (0x98) keeps its C1 control code so that the
// mapping stays one to one.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Three bytes are enough because the code points come from a table of 16-bit values. 0x0410
// becomes D0 90 and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Reads one code point at pos and moves past it; false for a malformed sequence (pos then
// moves by one byte).
bool ReadUtf8(const std::string& text, std::size_t& pos, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
  // The caller must pass a pos inside the text. The lead byte's high bits tell how many bytes
  // follow, its low bits start the code point.
  const std::uint8_t lead = byte(pos);
  int extra = 0;
  if (lead < 0x80) {
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    cp = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    cp = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    cp = lead & 0x07;
    extra = 3;
  } else {
    ++pos;
    return false;
  }
  if (pos + std::size_t(extra) >= text.size()) {  // truncated sequence
    ++pos;
    return false;
  }
  for (int i = 1; i <= extra; ++i) {
    const std::uint8_t next = byte(pos + std::size_t(i));
    if ((next & 0xC0) != 0x80) {
      // Skips the lead byte alone, so that a good character behind it is not lost: in D0 41 the D0
      // is dropped and the 41 is read next as A.
      ++pos;
      return false;
    }
    // Each further byte adds six bits: D0 90 gives 0x10, then 0x10 * 64 + 0x10 = 0x410.
    cp = (cp << 6) | (next & 0x3F);
  }
  pos += std::size_t(extra) + 1;
  return true;
}

}  // namespace

char32_t Cp1251ToUnicode(std::uint8_t byte) { return byte < 0x80 ? char32_t(byte) : char32_t(kHighHalf[byte - 0x80]); }

bool UnicodeToCp1251(char32_t codePoint, std::uint8_t& byte) {
  if (codePoint < 0x80) {
    byte = std::uint8_t(codePoint);
    return true;
  }
  // No value occurs twice in the table, so the first match is the only one. Index 64 holds 0x0410,
  // which gives byte 0xC0. Without a match byte is left as it was.
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == codePoint) {
      byte = std::uint8_t(0x80 + i);
      return true;
    }
  }
  return false;
}

std::string Utf8ToCp1251(const std::string& utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = 0;
    std::uint8_t byte = 0;
    // ReadUtf8 moves pos even when it fails, so the loop always ends. A dropped character leaves
    // no placeholder, and the result may be shorter than the text looked.
    if (ReadUtf8(utf8, pos, cp) && UnicodeToCp1251(cp, byte)) out += char(byte);
  }
  return out;
}

std::string Cp1251ToUtf8(const std::string& text) {
  std::string out;
  for (const char ch : text) AppendUtf8(out, Cp1251ToUnicode(std::uint8_t(ch)));
  return out;
}

}  // namespace orlix
