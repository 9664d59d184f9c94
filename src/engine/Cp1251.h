// Code page 1251, the byte encoding of every text in the game, to and from Unicode. Text stays
// in bytes everywhere; only glyph lookup and typed input cross over.
#pragma once
#include <cstdint>
#include <string>

namespace orlix {

// The code point of a code page 1251 byte.
char32_t Cp1251ToUnicode(std::uint8_t byte);
// The byte of a code point; false when the code page has none for it.
bool UnicodeToCp1251(char32_t codePoint, std::uint8_t& byte);

// UTF-8 to code page 1251; characters the code page lacks and malformed sequences are dropped.
std::string Utf8ToCp1251(const std::string& utf8);
std::string Cp1251ToUtf8(const std::string& text);

}  // namespace orlix
