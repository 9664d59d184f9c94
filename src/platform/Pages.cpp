#include <sys/mman.h>

#include <cstdlib>

#include "platform/Platform.h"

namespace platform {

#ifdef QUENRAX_SANITIZED
// Under AddressSanitizer the blocks come from the heap, where it checks every access to them.
void* AllocatePages(std::size_t size) { return std::calloc(size, 1); }
void FreePages(void* pages, std::size_t) { std::free(pages); }
#else
void* AllocatePages(std::size_t size) {
  void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : pages;
}

void FreePages(void* pages, std::size_t size) {
  if (pages) munmap(pages, size);
}
#endif

}  // namespace platform
