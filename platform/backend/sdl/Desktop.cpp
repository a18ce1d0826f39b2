#include "platform/backend/sdl/Desktop.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "platform/ads/SimulatedNetwork.h"
#include "platform/audio/Audio.h"
#include "platform/backend/sdl/DesktopInput.h"
#include "platform/backend/sdl/DesktopServices.h"
#include "platform/backend/sdl/OverlayPermissions.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/base/Log.h"
#include "platform/render/SceneRenderer.h"

namespace zk {
namespace {

constexpr float kLongestStep = 0.1f;  // a stall (a dragged window) must not leap the game ahead
constexpr Uint32 kFrameMs = 16;

struct Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Sdl() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

int Fail(const std::string& app, const char* what) {
  std::fprintf(stderr, "%s: %s: %s\n", app.c_str(), what, SDL_GetError());
  return 1;
}

// The phone's proportions, as large as the desktop lets them be.
void WindowSize(Vec2 screen, int& w, int& h) {
  w = static_cast<int>(screen.x);
  h = static_cast<int>(screen.y);
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && h > usable.h - 40 && usable.h > 200) {
    w = w * (usable.h - 40) / h;
    h = usable.h - 40;
  }
}

}  // namespace

int RunDesktop(const LaunchSettings& settings, const DesktopOptions& options) {
  const std::string& appName = settings.app.name;
  DesktopLog log(settings.paths.state / (appName + ".log"), appName);
  SetLogSink(&log);
  struct SinkReset {
    ~SinkReset() { SetLogSink(nullptr); }
  } sinkReset;

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail(appName, "cannot open a window");
  Sdl sdl;
  // With no display SDL falls back to drawing nowhere; unless that was asked for, say so.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
    std::fprintf(stderr, "%s: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are unset)\n", appName.c_str());
    return 1;
  }
  int w = 0, h = 0;
  WindowSize(settings.screen, w, h);
  sdl.window = SDL_CreateWindow(settings.app.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl.window) return Fail(appName, "cannot open a window");
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl.renderer) return Fail(appName, "cannot draw into the window");

  SdlAudioOutput sdlAudio;
  NullAudioOutput silence;
  AudioOutput* audio = &sdlAudio;
  std::jthread sounds;
  if (sdlAudio.Open()) {
    sounds = std::jthread([&] {
      if (options.prepareSounds) options.prepareSounds();
      sdlAudio.SetReady();
    });
  } else {
    Debug::Log("audio: " + sdlAudio.Failure() + "; playing without sound");
    audio = &silence;
  }

  DesktopServices services(settings.paths, options.packageId);
  services.deviceLanguage = options.deviceLanguage;
  services.network = options.network;
  services.android = options.android;
  ads::SimulatedNetwork network(ads::SimulatedNetwork::Clock::Real, settings.adsAppId);
  try {
    render::SceneRenderer renderer(sdl.renderer);
    renderer.Fonts().SetLanguage(services.DeviceLanguage());
    SystemOverlay overlay(sdl.renderer, renderer.Fonts());
    OverlayPermissions phone(overlay, settings.app.title, options.sdk);
    for (const std::string& g : options.grants) phone.SetGranted(g, true);
    AppInstance app(settings, services, *audio, options.android ? &phone : nullptr, {}, &network);
    Engine& engine = app.GetEngine();

    auto toPixels = [&](Vec2 p) {
      int ww = 0, wh = 0, ow = 0, oh = 0;
      SDL_GetWindowSize(sdl.window, &ww, &wh);
      SDL_GetRendererOutputSize(sdl.renderer, &ow, &oh);
      return Vec2{ww > 0 ? p.x * ow / ww : p.x, wh > 0 ? p.y * oh / wh : p.y};
    };
    auto toDesign = [&](Vec2 window) {
      int ow = 0, oh = 0;
      SDL_GetRendererOutputSize(sdl.renderer, &ow, &oh);
      return render::FitDesign(ow, oh, engine.GetScene().CanvasSize()).ToDesign(toPixels(window));
    };
    auto toScreen = [&](Vec2 window) {
      Vec2 d = toDesign(window);
      Vec2 screen = engine.ScreenSize(), canvas = engine.GetScene().CanvasSize();
      if (canvas.x <= 0 || canvas.y <= 0) return d;
      return Vec2{d.x * screen.x / canvas.x, d.y * screen.y / canvas.y};
    };
    DesktopInput input(engine, toDesign, toScreen);
    input.SetOverlay(&overlay);
    engine.renderHook = [&] {
      render::DrawState state;
      state.time = engine.Time().time;
      state.pressed = input.Pressed();
      state.focus = input.Focus();
      state.caretOn = SDL_GetTicks() / 530 % 2 == 0;
      renderer.Draw(engine.GetScene(), state);
      overlay.Draw(renderer.LastViewport(), SDL_GetTicks() / 1000.0);
    };

    Uint64 last = SDL_GetPerformanceCounter();
    while (!input.CloseRequested() && !engine.QuitRequested()) {
      Uint32 frameStart = SDL_GetTicks();
      for (SDL_Event e; SDL_PollEvent(&e);) input.Handle(e);
      if (input.CloseRequested()) break;
      Uint64 now = SDL_GetPerformanceCounter();
      float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
      last = now;
      engine.Step(std::min(dt, kLongestStep), input.TakeFrame());
      SDL_RenderPresent(sdl.renderer);
      if (Uint32 spent = SDL_GetTicks() - frameStart; spent < kFrameMs) SDL_Delay(kFrameMs - spent);
    }
    engine.renderHook = nullptr;
    // Leaving the scope runs the game's quit step.
  } catch (const LaunchError& e) {
    std::fprintf(stderr, "%s: %s\n", appName.c_str(), ReasonLine(e.Reason()).c_str());
    return 2;
  }
  return 0;
}

}  // namespace zk
