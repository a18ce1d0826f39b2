#include "platform/backend/sdl/Desktop.h"

#include <SDL.h>

#include <cstdio>

#include "platform/backend/sdl/DesktopServices.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"

namespace zk {

int RunDesktop(const LaunchSettings& settings, const DesktopOptions& options) {
  DesktopLog log(settings.paths.state / "zorvik.log");
  SetLogSink(&log);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "zorvik: cannot open a window: %s\n", SDL_GetError());
    SetLogSink(nullptr);
    return 1;
  }
  int w = static_cast<int>(settings.screen.x), h = static_cast<int>(settings.screen.y);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && h > usable.h) {
    // Keep the phone's proportions inside the desktop.
    w = w * (usable.h - 40) / h;
    h = usable.h - 40;
  }
  SDL_Window* window = SDL_CreateWindow("Zorvik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "zorvik: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    SetLogSink(nullptr);
    return 1;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);

  DesktopServices services(settings.paths, options.packageId);
  NullAudioOutput audio;
  {
    AppInstance app(settings, services, audio);
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    while (running) {
      InputFrame input;
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) input.escapeDown = true;
      }
      Uint64 now = SDL_GetPerformanceCounter();
      float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
      last = now;
      app.GetEngine().Step(dt > 0.1f ? 0.1f : dt, std::move(input));
      SDL_SetRenderDrawColor(renderer, 36, 26, 94, 255);
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
      if (app.GetEngine().QuitRequested()) running = false;
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  SetLogSink(nullptr);
  return 0;
}

}  // namespace zk
