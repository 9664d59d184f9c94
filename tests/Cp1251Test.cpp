/*
 * Checks the conversion between UTF-8 and the single-byte Cp1251 code page in both directions, for
 * whole strings and single characters, and that what cannot be converted is dropped rather than
 * replaced.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Cp1251.h"

using namespace orlix;

TEST(Cp1251, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // Starts at 1, so the zero byte is left out of the round trip.
  for (int b = 1; b < 256; ++b) all += char(b);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, CyrillicMapsBothWays) {
  const std::string utf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\x81\xD1\x91";  // "Привет Ёё"
  const std::string bytes = "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8";
  EXPECT_EQ(Utf8ToCp1251(utf8), bytes);
  EXPECT_EQ(Cp1251ToUtf8(bytes), utf8);
  EXPECT_EQ(Cp1251ToUnicode(0xC0), U'\u0410');
  EXPECT_EQ(Cp1251ToUnicode(0xFF), U'\u044F');
  EXPECT_EQ(Cp1251ToUnicode(0x88), U'\u20AC');
}

TEST(Cp1251, CharactersWithoutAByteAndBrokenSequencesAreDropped) {
  EXPECT_EQ(Utf8ToCp1251("a\xE6\x97\xA5z"), "az");      // a CJK character
  EXPECT_EQ(Utf8ToCp1251("a\xC3\xA4z"), "az");          // ä is not in the code page
  // Only the broken lead byte goes: the z after it is not swallowed as its second byte.
  EXPECT_EQ(Utf8ToCp1251("a\xD0z"), "az");              // truncated two-byte sequence
  EXPECT_EQ(Utf8ToCp1251("\xD0"), "");                  // truncated at the end
  EXPECT_EQ(Utf8ToCp1251("\x80\xBF" "b"), "b");         // stray continuation bytes
  std::uint8_t byte = 0;
  EXPECT_FALSE(UnicodeToCp1251(U'\u00E4', byte));
  EXPECT_TRUE(UnicodeToCp1251(U'\u2116', byte));
  EXPECT_EQ(byte, 0xB9);
}
