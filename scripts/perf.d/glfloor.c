// The least a GL program pays on this machine, for scripts/perf: an 800 x 600 window that is
// cleared and shown 120 times a second, nothing drawn. What the GL device costs above this is
// the game's; this much is the driver's (with a software GL: its compiler, threads and
// buffers).
//   glfloor            runs until it is killed
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stdio.h>

enum { kWidth = 800, kHeight = 600, kFramesPerSecond = 120 };

int main(void) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "glfloor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("glfloor", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
  if (!window || !SDL_GL_CreateContext(window)) {
    fprintf(stderr, "glfloor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  glClearColor(0, 0, 0, 1);
  const Uint64 ticksPerFrame = SDL_GetPerformanceFrequency() / kFramesPerSecond;
  Uint64 next = SDL_GetPerformanceCounter();
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) return 0;
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    next += ticksPerFrame;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now < next) SDL_Delay((Uint32)((next - now) * 1000 / SDL_GetPerformanceFrequency()));
    else next = now;  // late: count again from here
  }
}
