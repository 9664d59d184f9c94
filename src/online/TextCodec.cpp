/*
 * Turns bytes into five-bit characters and back with a single bit regrouper, run 8 to 5 for
 * encoding and 5 to 8 for decoding. Both directions work out the leading zero bits first, so the
 * regrouper ends on a whole group and has nothing to flush.
 */
#include "online/TextCodec.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quenrax {

namespace {

constexpr int NotInAlphabet = -1;

constexpr std::array<int, 256> MakeCodecIndex() {
  std::array<int, 256> index{};
  for (int& v : index) v = NotInAlphabet;
  // Stops at 32, so the closing zero byte of the string stays outside the alphabet.
  for (int i = 0; i < 32; ++i) index[static_cast<unsigned char>(CodecAlphabet[i])] = i;
  return index;
}

constexpr std::array<int, 256> CodecIndex = MakeCodecIndex();

// Regroups a run of `inWidth`-bit values into `outWidth`-bit values, after `padBits` leading
// zero bits; the caller picks padBits so the total is a multiple of outWidth.
template <typename Emit>
void Regroup(const std::vector<std::uint8_t>& values, int inWidth, int outWidth,
             int padBits, Emit emit) {
  std::uint32_t acc = 0;  // never holds more than inWidth + outWidth - 1 bits
  int bits = padBits;
  for (std::uint8_t v : values) {
    acc = (acc << inWidth) | v;
    bits += inWidth;
    while (bits >= outWidth) {
      bits -= outWidth;
      emit(static_cast<std::uint8_t>((acc >> bits) & ((1u << outWidth) - 1)));
    }
    // Drops the bits already emitted, which keeps the next shift within 32 bits.
    acc &= (1u << bits) - 1;
  }
}

}  // namespace

std::string EncodeText(const std::string& text) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  // For "A" (0x41) this is 2: 00010 00001 gives the groups 2 and 1, so the text becomes "21".
  const int padBits = static_cast<int>((5 - (bytes.size() * 8) % 5) % 5);
  std::string line;
  line.reserve((bytes.size() * 8 + 4) / 5);
  Regroup(bytes, 8, 5, padBits, [&](std::uint8_t v) { line.push_back(CodecAlphabet[v]); });
  return line;
}

std::string DecodeText(const std::string& line) {
  std::vector<std::uint8_t> groups;
  groups.reserve(line.size());
  for (char c : line) {
    const int v = CodecIndex[static_cast<unsigned char>(c)];
    if (v != NotInAlphabet) groups.push_back(static_cast<std::uint8_t>(v));
  }
  // Two characters make 10 bits and need 6 more, so "21" decodes to a zero byte and "A".
  const int padBits = static_cast<int>((8 - (groups.size() * 5) % 8) % 8);
  std::string text;
  text.reserve((groups.size() * 5 + 7) / 8);
  Regroup(groups, 5, 8, padBits, [&](std::uint8_t v) { text.push_back(static_cast<char>(v)); });
  return text;
}

}  // namespace quenrax
