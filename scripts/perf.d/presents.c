// Counts the pictures a program shows, for scripts/perf: loaded with LD_PRELOAD, it wraps
// SDL's present calls and keeps the count in the file PRESENTS_FILE names (8 bytes, mapped),
// so the measuring script reads it while the program runs, whichever program it is.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t* count_slot;

static void counted(void) {
  if (!count_slot) {
    const char* path = getenv("PRESENTS_FILE");
    if (!path) return;
    const int fd = open(path, O_RDWR | O_CREAT, 0644);
    if (fd < 0) return;
    void* mapped = ftruncate(fd, 8) == 0 ? mmap(0, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    if (mapped == MAP_FAILED) return;
    count_slot = mapped;
  }
  __atomic_add_fetch(count_slot, 1, __ATOMIC_RELAXED);
}

void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  real(window);
  counted();
}

int SDL_UpdateWindowSurface(void* window) {
  static int (*real)(void*);
  if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  const int result = real(window);
  counted();
  return result;
}
