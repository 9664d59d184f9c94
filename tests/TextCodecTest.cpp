/*
 * Pins down EncodeText and DecodeText through fixed pairs, lengths, round trips and stray input.
 * Encoding puts zero bits in front until the bit count divides by five; decoding pads in front
 * again to whole bytes. That second padding is why some texts return with an extra leading zero
 * byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/TextCodec.h"

using namespace quenrax;
using namespace std::string_literals;

TEST(TextCodec, EncodesWithLeftPaddingToFiveBits) {
  struct Case { std::string text, line; };
  // The s suffix keeps embedded zero bytes; a std::string built from a plain literal would end at
  // the first one.
  const Case cases[] = {
      {"", ""},
      {"A", "21"},                  // 01000001 -> 00 01000001 -> 00010 00001
      {"\xFF", "7V"},               // 11111111 -> 00 11111111 -> 00111 11111
      {"\xFF\xFF\xFF\xFF\xFF", "VVVVVVVV"},  // 40 bits: no padding
      {"\0\0\0\0\0"s, "00000000"},
      {"\x80\0\0\0\0"s, "G0000000"},  // first bit stays first: 10000 -> 16
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeText(c.text), c.line) << c.line;
}

// 32 bits of "true" pad to 35, giving 7 characters; ten bytes are 80 bits, giving 16.
TEST(TextCodec, LengthsOfTheConfigWords) {
  EXPECT_EQ(EncodeText("false").size(), 8u);
  EXPECT_EQ(EncodeText("true").size(), 7u);
  EXPECT_EQ(EncodeText("true%%%%%%").size(), 16u);
  EXPECT_EQ(EncodeText("false%%%%%").size(), 16u);
}

TEST(TextCodec, RoundTripsExactlyForMultiplesOfFiveAndWithALeadingZeroOtherwise) {
  std::string allBytes;
  for (int b = 0; b < 255; ++b) allBytes.push_back(static_cast<char>(b));  // 255 = 5 * 51
  const std::string exact[] = {"", "false", "true%%%%%%", "Anonymous%", "1000%",
                               "\xC8\xE3\xF0\xEE\xEA", allBytes};
  for (const auto& text : exact) EXPECT_EQ(DecodeText(EncodeText(text)), text);

  // 32 bits become 35, then 40: five bytes for four.
  EXPECT_EQ(DecodeText(EncodeText("true")), "\0true"s);
  EXPECT_EQ(DecodeText(EncodeText("A")), "\0A"s);
  EXPECT_EQ(DecodeText(EncodeText("\xC0\xC1")), "\0\xC0\xC1"s);  // 16 bits -> 20 -> 24
  EXPECT_EQ(DecodeText(EncodeText("123456")), std::string(1, '\0') + "123456");   // 48 bits -> 50 -> 56
}

TEST(TextCodec, DecodeSkipsCharactersOutsideTheAlphabet) {
  // Skipping leaves "21", ten bits, padded to 16.
  EXPECT_EQ(DecodeText("2 1\r"), "\0A"s);
  EXPECT_EQ(DecodeText("2w%1"), "\0A"s);  // lower case is not in the alphabet
  EXPECT_EQ(DecodeText("!@#$ %^&*\r\n"), "");
  EXPECT_EQ(DecodeText("V"), "\x1F");  // 5 bits -> padded to 8
}

TEST(TextCodec, OutputIsUrlSafe) {
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
  for (char c : EncodeText(allBytes))
    EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << c;
}
