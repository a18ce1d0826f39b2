#include "platform/backend/sdl/Desktop.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <utility>

#include "platform/ads/SimulatedNetwork.h"
#include "platform/audio/Audio.h"
#include "platform/backend/sdl/DesktopInput.h"
#include "platform/backend/sdl/DesktopServices.h"
#include "platform/backend/sdl/OverlayPermissions.h"
#include "platform/backend/sdl/OverlayShare.h"
#include "platform/backend/sdl/Recorder.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/TestAds.h"
#include "platform/base/Escape.h"
#include "platform/base/Log.h"
#include "platform/render/Pictures.h"
#include "platform/render/PresentGate.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SoftwareCameras.h"
#include "platform/screenshot/ScreenshotPackage.h"

namespace zk {
namespace {

// Window events after which the window's pixels may be gone (focus and the pointer leave them be).
bool PixelsLost(Uint8 event) {
  return event == SDL_WINDOWEVENT_EXPOSED || event == SDL_WINDOWEVENT_SHOWN || event == SDL_WINDOWEVENT_RESTORED ||
         event == SDL_WINDOWEVENT_MAXIMIZED || event == SDL_WINDOWEVENT_RESIZED ||
         event == SDL_WINDOWEVENT_SIZE_CHANGED;
}

constexpr float kLongestStep = 0.1f;  // a stall (a dragged window) must not leap the game ahead
constexpr Uint32 kFrameMs = 16;
constexpr int kMinWidth = 360, kMinHeight = 640;  // body text stays about 15 pixels high
constexpr double kOverlayRefresh = 0.25;          // seconds between draws for a notice alone
constexpr Uint32 kCaretMs = 530;                  // the caret shows this long, then hides as long
constexpr Uint32 kKeepDecodedAheadMs = 5000;      // after the first frame: pictures decoded ahead wait this long

// Wakes the window from its rest, from any thread: one event waits in the queue at most.
class Waker {
 public:
  Waker() : type_(SDL_RegisterEvents(1)) {}
  void Wake() {
    if (type_ == static_cast<Uint32>(-1) || pending_.exchange(true)) return;
    SDL_Event e{};
    e.type = type_;
    if (SDL_PushEvent(&e) != 1) pending_ = false;
  }
  // True for its own event, which the window takes out of the queue.
  bool Took(const SDL_Event& e) {
    if (e.type != type_) return false;
    pending_ = false;
    return true;
  }

 private:
  Uint32 type_;
  std::atomic<bool> pending_{false};
};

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

const char* NetworkWord(Reachability r) {
  switch (r) {
    case Reachability::NotReachable: return "none";
    case Reachability::ViaCarrierDataNetwork: return "mobile";
    default: return "lan";
  }
}

std::string ClockWord(const LocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

Vec2 OutputSize(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Whether OpenGL here draws on the CPU (Mesa's llvmpipe or softpipe): it then costs a core at
// rest and a hundred megabytes, where SDL's software renderer presents through X shared memory.
// With no render node there is no GPU to ask; with one, a hidden window's context tells.
bool GlIsCpuRasterizer() {
  std::error_code ec;
  bool renderNode = false;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    renderNode = renderNode || e.path().filename().string().starts_with("renderD");
  if (!renderNode) return true;
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return true;
  bool cpu = true;
  if (SDL_GLContext gl = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = getString ? reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */)) : nullptr;
    cpu = !name || std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software");
    SDL_GL_DeleteContext(gl);
  }
  SDL_DestroyWindow(probe);
  return cpu;
}

SDL_Renderer* MakeRenderer(SDL_Window* window, const std::string& choice) {
  bool software = choice == "software" || (choice.empty() && GlIsCpuRasterizer());
  if (software) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) {
      Debug::Log("window: software renderer");
      return r;
    }
  }
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_RendererInfo info{};
  if (r && SDL_GetRendererInfo(r, &info) == 0) Debug::Log(std::string("window: ") + info.name + " renderer");
  return r;
}

}  // namespace

std::string NoDisplayLine(const std::string& why) {
  return "no display to open a window on (" + why +
         "): run zorvik --demo to watch a game played with no window, or zorvik --headless --script FILE";
}

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

int RunDesktop(const LaunchSettings& settings, const DesktopOptions& options) {
  Recorder recorder;
  if (!options.record.empty() && !recorder.Open(options.record, settings.app.name)) {
    std::fprintf(stderr, "%s: %s\n", settings.app.name.c_str(), ReasonLine(recorder.Failure()).c_str());
    return 2;
  }
  const std::string& appName = settings.app.name;
  DesktopLog log(settings.paths.state / (appName + ".log"), appName);
  SetLogSink(&log);
  struct SinkReset {
    ~SinkReset() { SetLogSink(nullptr); }
  } sinkReset;

  Sdl sdl;  // first: what holds SDL textures goes before SDL does
  // A display named but out of reach (its server gone, a forwarded session over): only X is
  // tried, or SDL goes on to Wayland, whose library prints a line of its own, then draws nowhere.
  const char* x = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  const char* driverAsked = SDL_getenv("SDL_VIDEODRIVER");
  const bool xAlone = x && *x && !(wayland && *wayland) && !(driverAsked && *driverAsked);
  if (xAlone) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);  // over an empty variable
  // SDL connects to the display before any thread of ours starts: opening the X input method reads
  // the locale's compose table a character at a time, several times slower once stdio locks.
  const bool sdlUp = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  const std::string sdlError = sdlUp ? std::string() : SDL_GetError();
  SdlAudioOutput audio;
  DesktopServices services(settings.paths, options.packageId);
  services.deviceLanguage = options.deviceLanguage;
  services.network = options.network;
  services.android = options.android;
  ads::SimulatedNetwork network(ads::SimulatedNetwork::Clock::Real, settings.adsAppId);
  try {
    auto fonts = std::make_shared<render::FontSet>();
    fonts->SetLanguage(services.DeviceLanguage());
    SystemOverlay overlay(nullptr, *fonts);
    overlay.Push(MakeTestAdLayer(network));
    // Captures draw the same scene with the same fonts into targets of their own.
    render::SoftwareCameras cameras(fonts);
    FileScreenshots screenshots(services.PicturesPath());
    OverlayShareSheet shareSheet(overlay, {[](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                                           [&services](const std::string& url) { services.OpenUrl(url); }});
    OverlayPermissions phone(overlay, settings.app.title, options.sdk);
    for (const std::string& g : options.grants) phone.SetGranted(g, true);
    LaunchSettings launch = settings;
    const bool recording = !options.record.empty();
    auto build = [&] {
      return std::make_unique<AppInstance>(launch, services, audio, options.android ? &phone : nullptr,
                                           MediaServices{&cameras, &shareSheet, &screenshots}, &network);
    };
    // The game's scene builds on a thread of its own while SDL opens the window and waits for the
    // display to show it; it calls no SDL. The window's size comes after, as a resize would. A
    // recording writes that size into its opening lines, so it builds once it is known. Then it
    // decodes the pictures its first screen shows (the title), which needs no window either.
    std::future<std::unique_ptr<AppInstance>> building;
    if (!recording)
      building = std::async(std::launch::async, [&] {
        std::unique_ptr<AppInstance> app = build();
        render::DecodeAhead(app->GetEngine().GetScene().Root());
        return app;
      });
    // Leaving early waits for the build (the future's end does) and ends that game unseen.

    // No window can open here: the game's one line says why and what runs instead.
    auto noDisplay = [&](const std::string& why) {
      std::fprintf(stderr, "%s: %s\n", appName.c_str(), NoDisplayLine(why).c_str());
      return 2;
    };
    if (!sdlUp && xAlone) return noDisplay("DISPLAY=" + ReasonLine(x) + " cannot be reached");
    if (!sdlUp) {
      SDL_SetError("%s", sdlError.c_str());
      return Fail(appName, "cannot open a window");
    }
    // With no display SDL falls back to drawing nowhere; unless that was asked for, say so.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(driverAsked && *driverAsked))
      return noDisplay("the display named cannot be reached");
    int w = 0, h = 0;
    WindowSize(settings.screen, w, h);
    sdl.window = SDL_CreateWindow(settings.app.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window) return Fail(appName, "cannot open a window");
    SDL_SetWindowMinimumSize(sdl.window, kMinWidth, kMinHeight);
    sdl.renderer = MakeRenderer(sdl.window, options.renderer);
    if (!sdl.renderer) return Fail(appName, "cannot draw into the window");

    // The sound card opens beside the first frame (after the hints, which SDL reads while
    // opening); the game's sounds wait in the mixer until it is heard.
    audio.OpenInBackground(options.prepareSounds);

    render::SceneRenderer renderer(sdl.renderer, fonts);
    // The engine's screen is the window's pixels, as a phone's is its own. (`launch` is the
    // building thread's until it is done.)
    const Vec2 pixels = OutputSize(sdl.renderer);
    if (recording) {
      launch.screen = pixels;
      std::vector<std::string> words = options.launchWords;
      auto add = [&](const char* option, std::string value) {
        words.push_back(option);
        words.push_back(std::move(value));
      };
      add("--device-language", services.DeviceLanguage());
      add("--network", NetworkWord(services.NetworkReachability()));
      add("--clock", ClockWord(services.Now()));
      add("--screen",
          std::to_string(static_cast<int>(launch.screen.x)) + "x" + std::to_string(static_cast<int>(launch.screen.y)));
      if (options.android) {
        add("--platform", "android");
        add("--sdk", std::to_string(options.sdk));
        for (const std::string& g : options.grants) add("--grant", g);
      }
      launch.prefsOpened = [&recorder, words](PreferenceStore& store) { recorder.Opening(words, store.Entries()); };
      recorder.SetInner(&log);
      SetLogSink(&recorder);
    }
    // The window's first round trips to the display while the build ends; their events wait in the queue.
    if (!recording) SDL_PumpEvents();
    std::unique_ptr<AppInstance> built = recording ? build() : building.get();
    AppInstance& app = *built;
    app.GetEngine().SetScreenSize(pixels);
    overlay.SetRenderer(sdl.renderer);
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
    if (recording) input.record = [&recorder](const std::string& line) { recorder.Line(line); };
    // The game steps every frame; the window draws and presents only what changed.
    render::PresentGate gate;
    // The software renderer's window surface keeps its pixels between presents.
    renderer.KeepPixels(renderer.Software());
    renderer.SpreadComposing(true);
    bool drawn = false;
    double overlayDrawn = -1;
    uint64_t adsSeen = ~uint64_t{0};
    engine.renderHook = [&] {
      render::DrawState state;
      state.time = engine.Time().time;
      state.pressed = input.Pressed();
      state.focus = input.Focus();
      state.caretOn = !input.Typing() || SDL_GetTicks() / kCaretMs % 2 == 0;
      double now = SDL_GetTicks() / 1000.0;
      bool overlayDue = overlay.Modal() || (overlay.Showing() && now - overlayDrawn >= kOverlayRefresh);
      uint64_t adsNow = network.Generation();
      bool overlayChanged = overlayDue || std::exchange(adsSeen, adsNow) != adsNow;
      drawn = gate.Due(renderer, engine.GetScene(), state) || overlayChanged;
      if (!drawn) return;
      // Only the scene's own changes are drawn in part: the overlay is drawn over them there.
      if (overlayChanged || overlay.Showing()) renderer.Invalidate();
      renderer.DrawRecorded();
      if (renderer.Pending()) gate.Invalidate();  // groups left to compose: the next frame draws
      for (const SDL_Rect& r : renderer.Damage()) {
        SDL_RenderSetClipRect(sdl.renderer, &r);
        overlay.Draw(renderer.LastViewport(), now);
      }
      SDL_RenderSetClipRect(sdl.renderer, nullptr);
      overlayDrawn = now;
    };

    // Between frames with nothing to show or do, the window sleeps until the next thing that can
    // change the screen or the game: input, a due call or sequence, the caret's next flip, the
    // overlay's next refresh, or work from another thread (which wakes it).
    Waker waker;
    auto wake = [&waker] { waker.Wake(); };
    engine.Queue().SetWake(wake);
    network.SetWake(wake);
    services.opener.SetWake(wake);
    struct Unwake {
      Engine& engine;
      ads::SimulatedNetwork& network;
      LinkOpener& opener;
      ~Unwake() {
        engine.Queue().SetWake(nullptr);
        network.SetWake(nullptr);
        opener.SetWake(nullptr);
      }
    } unwake{engine, network, services.opener};
    // Seconds until something is due, or none; 0 for the next frame.
    auto restFor = [&](bool held) -> std::optional<double> {
      if (recording || held || !gate.Settled() || overlay.Modal()) return 0.0;
      std::optional<double> rest = engine.NextWorkIn();
      auto sooner = [&rest](double s) { rest = rest ? std::min(*rest, s) : s; };
      Uint32 ticks = SDL_GetTicks();
      double now = ticks / 1000.0;
      if (input.Typing()) sooner((kCaretMs - ticks % kCaretMs) / 1000.0);
      if (overlay.Showing()) sooner(std::max(0.0, overlayDrawn + kOverlayRefresh - now));
      return rest;
    };

    Uint64 last = SDL_GetPerformanceCounter();
    double rested = 0;  // seconds the last rest took
    bool shown = false;
    Uint32 shownAt = 0;  // while pictures decoded ahead may wait for their first frame
    while (!input.CloseRequested() && !engine.QuitRequested()) {
      Uint32 frameStart = SDL_GetTicks();
      for (SDL_Event e; SDL_PollEvent(&e);) {
        if (waker.Took(e)) continue;
        input.Handle(e);
        if (e.type == SDL_WINDOWEVENT && PixelsLost(e.window.event)) renderer.Invalidate();
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Vec2 size = OutputSize(sdl.renderer);
          if (size.x > 0 && size.y > 0 && !(size == engine.ScreenSize())) {
            engine.SetScreenSize(size);
            if (recording)
              recorder.Line("screen " + std::to_string(static_cast<int>(size.x)) + "x" +
                            std::to_string(static_cast<int>(size.y)));
          }
        }
      }
      if (input.CloseRequested()) break;
      for (const std::string& url : services.opener.TakeFailures()) shareSheet.LinkFailed(url);
      Uint64 now = SDL_GetPerformanceCounter();
      float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
      last = now;
      if (input.TakeActivity()) gate.Invalidate();
      // A rest is time that passed, not a stall: all of it counts, and the cap is for the rest of
      // the frame.
      float step = static_cast<float>(rested) + std::min(dt - static_cast<float>(rested), kLongestStep);
      rested = 0;
      InputFrame frame = input.TakeFrame();
      // Fingers down: the pinch reads them every frame.
      const bool held = !frame.touches.empty();
      // A recording steps the frames a replay steps: 1/60 s each.
      engine.Step(recording ? 1.0f / 60 : step, std::move(frame));
      if (recording) recorder.FrameDone();
      if (drawn) {
        SDL_RenderPresent(sdl.renderer);
        // For the log only (a recording's lines are the game's): how long the window took to show.
        if (!shown) {
          log.Debug("window: first frame presented " + std::to_string(SDL_GetTicks()) + " ms after start");
          shownAt = SDL_GetTicks();
        }
        shown = true;
        // By now the first screen has shown, under the splash or not; what was decoded ahead for it
        // and not drawn (the screen changed first) goes.
        if (shownAt && SDL_GetTicks() - shownAt > kKeepDecodedAheadMs) {
          render::ForgetDecodedAhead();
          shownAt = 0;
        }
      }
      // A quit asked for in this frame (a button, a key, work from another thread) ends the
      // window now: resting first would leave it up until the next event.
      if (engine.QuitRequested() || input.CloseRequested()) break;
      Uint32 spent = SDL_GetTicks() - frameStart;
      std::optional<double> rest = restFor(held);
      if (!rest || *rest * 1000 > kFrameMs) {
        // A millisecond late rather than early, so that what is due is due when the frame runs.
        int ms = rest ? static_cast<int>(std::ceil(*rest * 1000)) + 1 : -1;
        Uint64 from = SDL_GetPerformanceCounter();
        if (ms < 0)
          SDL_WaitEvent(nullptr);
        else
          SDL_WaitEventTimeout(nullptr, ms);
        rested = static_cast<double>(SDL_GetPerformanceCounter() - from) /
                 static_cast<double>(SDL_GetPerformanceFrequency());
      } else if (spent < kFrameMs) {
        SDL_Delay(kFrameMs - spent);
      }
    }
    if (recording) {
      if (engine.QuitRequested())
        recorder.GameQuit();
      else
        recorder.Closed(app);
    }
    engine.renderHook = nullptr;
    // Leaving the scope runs the game's quit step.
  } catch (const LaunchError& e) {
    std::fprintf(stderr, "%s: %s\n", appName.c_str(), ReasonLine(e.Reason()).c_str());
    return 2;
  }
  return recorder.Incomplete() ? 1 : 0;  // the play went on, but its recording did not
}

}  // namespace zk
