// The text codec of Config.cfg and of the online score submission: every byte becomes eight
// bits, the bit run is cut into five-bit groups and each group becomes one letter or digit, so
// the result is safe in a text file and in a URL without escaping.
#pragma once
#include <string>

namespace quenrax {

// The 32 characters of the codec, indexed by group value 0..31. Stored files and the score
// server depend on this exact table: never change it.
inline constexpr char CodecAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

// Bytes (code page 1251) to codec characters: the 8n bits are padded on the LEFT with 0 to
// 4 zero bits to a multiple of 5, then read as five-bit groups, most significant bit first.
// A text whose length is a multiple of 5 gets no padding bits. "" encodes to "".
std::string EncodeText(const std::string& text);

// Codec characters back to bytes: characters outside the alphabet (including lower case,
// CR, spaces) are skipped; the 5m bits are padded on the LEFT with zero bits to a multiple
// of 8. So a text encoded from a length that is not a multiple of 5 comes back with one
// leading byte 0 (EncodeText("true") decodes to "\0true"). "" decodes to "".
std::string DecodeText(const std::string& line);

}  // namespace quenrax
