// The bare SDL programs the window is measured against, doing the same kind of work with nothing
// of the game: a window, SDL's software renderer presenting through X shared memory.
//   bare_sdl first-frame   open, draw and present one frame, print "first frame", wait for a signal
//   bare_sdl rest          a loop that redraws only on events, with a caret blinking twice a second
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

void DrawFrame(SDL_Renderer* r, bool caret) {
  SDL_SetRenderDrawColor(r, 36, 26, 94, 255);
  SDL_RenderClear(r);
  SDL_Rect box{40, 200, 400, 70};
  SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
  SDL_RenderFillRect(r, &box);
  if (caret) {
    SDL_Rect bar{60, 210, 3, 50};
    SDL_SetRenderDrawColor(r, 40, 36, 60, 255);
    SDL_RenderFillRect(r, &bar);
  }
  SDL_RenderPresent(r);
}

}  // namespace

int main(int argc, char** argv) {
  bool rest = argc > 1 && std::strcmp(argv[1], "rest") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* w =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!r) return 1;
  DrawFrame(r, true);
  std::printf("first frame\n");
  std::fflush(stdout);
  bool caret = true;
  Uint32 flipAt = SDL_GetTicks() + 530;
  for (bool running = true; running;) {
    SDL_Event e;
    int timeout = rest ? static_cast<int>(flipAt - SDL_GetTicks()) : 1000;
    if (SDL_WaitEventTimeout(&e, timeout < 1 ? 1 : timeout)) {
      if (e.type == SDL_QUIT) running = false;
      if (rest) DrawFrame(r, caret);
    }
    if (rest && SDL_TICKS_PASSED(SDL_GetTicks(), flipAt)) {
      caret = !caret;
      flipAt += 530;
      DrawFrame(r, caret);
    }
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
