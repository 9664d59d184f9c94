/*
 * Draws bytes from the kernel through getrandom and spells 16 of them as a 32-character token.
 */
#include "server/Token.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace quenrax::scores {

void RandomBytes(void* out, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  std::size_t filled = 0;
  while (filled < size) {
    // A call may deliver fewer bytes than asked or be interrupted by a signal, so the loop carries
    // on from what is filled.
    const ssize_t n = getrandom(bytes + filled, size - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("no random bytes from the system");
    filled += std::size_t(n);
  }
}

std::string NewToken() {
  unsigned char bytes[16];
  RandomBytes(bytes, sizeof bytes);
  static const char* hex = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // High half first: 0xAF becomes "af".
    token += hex[b >> 4];
    token += hex[b & 15];
  }
  return token;
}

}  // namespace quenrax::scores
