#include "platform/backend/sdl/Desktop.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/backend/sdl/TestAds.h"
#include "platform/base/Escape.h"
#include "platform/base/Log.h"
#include "platform/render/DecodedPictures.h"
#include "platform/services/ScriptClock.h"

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
[[maybe_unused]] constexpr int kMinWidth = 360, kMinHeight = 640;  // body text stays about 15 pixels high
constexpr double kOverlayRefresh = 0.25;                           // seconds between draws for a notice alone
constexpr Uint32 kCaretMs = 530;                                   // the caret shows this long, then hides as long
constexpr Uint32 kKeepDecodedAheadMs = 5000;  // after the first frame: pictures decoded ahead wait this long
// A rest this long lets go of what only frames in a row need, and once a window's worth of pixels
// has been drawn since the last time, gives the heap's freed pages back.
constexpr double kTrimAfterRest = 0.25;

int Fail(const std::string& app, const char* what) {
  std::fprintf(stderr, "%s: %s: %s\n", app.c_str(), what, SDL_GetError());
  return 1;
}

int NoDisplay(const std::string& app, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", app.c_str(), NoDisplayLine(app, why).c_str());
  return 2;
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

// The launch options the window found for itself, as a recording's opening line states them.
std::vector<std::string> FoundWords(DesktopServices& services, const DesktopOptions& options, Vec2 screen,
                                    const std::vector<std::string>& remembered) {
  std::vector<std::string> words = options.launchWords;
  auto add = [&](const char* option, std::string value) {
    words.push_back(option);
    words.push_back(std::move(value));
  };
  add("--device-language", services.DeviceLanguage());
  add("--network", NetworkWord(services.NetworkReachability()));
  add("--clock", ClockWord(services.Now()));
  add("--screen", std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
  if (options.device.android) {
    add("--platform", "android");
    add("--sdk", std::to_string(options.device.sdk));
    for (const std::string& g : options.device.grants) add("--grant", g);
    for (const std::string& g : remembered) add("--grant", g);
  }
  return words;
}

}  // namespace

std::string NoDisplayLine(const std::string& app, const std::string& why) {
  return "no display to open a window on (" + why + "): run " + app +
         " --demo to watch a game played with no window, or " + app + " --headless --script FILE";
}

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

SdlWindow::~SdlWindow() {
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
}

Waker::Waker() : type_(SDL_RegisterEvents(1)) {}

void Waker::Wake() {
  if (type_ == static_cast<Uint32>(-1) || pending_.exchange(true)) return;
  SDL_Event e{};
  e.type = type_;
  if (SDL_PushEvent(&e) != 1) pending_ = false;
}

bool Waker::Took(const SDL_Event& e) {
  if (e.type != type_) return false;
  pending_ = false;
  return true;
}

// SDL connects to the display before any thread of ours starts: opening the X input method reads
// the locale's compose table a character at a time, several times slower once stdio locks.
DesktopHost::SdlStart::SdlStart() {
  // A display named but out of reach (its server gone, a forwarded session over): only X is
  // tried, or SDL goes on to Wayland, whose library prints a line of its own, then draws nowhere.
  const char* x = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  const char* driverAsked = SDL_getenv("SDL_VIDEODRIVER");
  xAlone = x && *x && !(wayland && *wayland) && !(driverAsked && *driverAsked);
  if (xAlone) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);  // over an empty variable
  up = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!up) error = SDL_GetError();
}

DesktopHost::DesktopHost(const LaunchSettings& settings, const DesktopOptions& options)
    : settings_(settings),
      options_(options),
      recording_(!options.record.empty()),
      services_(settings.paths, options.device.packageId),
      // A recording's ads follow the frames, as a replay's do.
      network_(recording_ ? ads::SimulatedNetwork::Clock::Script : ads::SimulatedNetwork::Clock::Real,
               settings.adsAppId),
      launch_(settings) {}

DesktopHost::~DesktopHost() {
  if (app_) {
    GetEngine().renderHook = nullptr;
    GetEngine().Queue().SetWake(nullptr);
  }
  network_.SetWake(nullptr);
  network_.SetActionSink(nullptr);
  services_.opener.SetWake(nullptr);
  input_.reset();
  // The game's quit step runs while the window still shows it.
  app_.reset();
}

int DesktopHost::Run() {
  try {
    if (int failed = Open()) return failed;
    while (Frame()) Rest();
    Close();
  } catch (const LaunchError& e) {
    std::fprintf(stderr, "%s\n", OptionErrorLine(settings_.app.name, e.Reason()).c_str());
    return 2;
  }
  return recorder_.Incomplete() ? 1 : 0;  // the play went on, but its recording did not
}

int DesktopHost::Open() {
  const std::string& appName = settings_.app.name;
  if (recording_ && !recorder_.Open(options_.record, settings_.app.name)) {
    std::fprintf(stderr, "%s: %s\n", appName.c_str(), ReasonLine(recorder_.Failure()).c_str());
    return 2;
  }
  log_ = std::make_unique<DesktopLog>(settings_.paths.state / (appName + ".log"), appName);
  SetLogSink(log_.get());
  WireServices();
  // The game's scene builds on a thread of its own while SDL opens the window and waits for the
  // display to show it; it calls no SDL. The window's size comes after, as a resize would. A
  // recording writes that size into its opening lines, so it builds once it is known. Then it
  // decodes the pictures its first screen shows (the title), which needs no window either.
  // Leaving early waits for the build (the future's end does) and ends that game unseen.
#ifdef ZORVIK_NO_THREADS
  constexpr auto kBuild = std::launch::deferred;  // no threads (the browser): built when taken
#else
  constexpr auto kBuild = std::launch::async;
#endif
  if (!recording_)
    building_ = std::async(kBuild, [this] {
      std::unique_ptr<AppInstance> app = Build();
      render::DecodeAhead(app->GetEngine().GetScene().Root());
      return app;
    });
  if (int failed = OpenWindow()) return failed;
  StartRecording();
  // The window's first round trips to the display while the build ends; their events wait in the queue.
  if (!recording_) SDL_PumpEvents();
  app_ = recording_ ? Build() : building_.get();
  TakeGame();
  return 0;
}

void DesktopHost::WireServices() {
  services_.deviceLanguage = options_.device.language;
  services_.network = options_.device.network;
  services_.android = options_.device.android;
  fonts_ = std::make_shared<render::FontSet>();
  fonts_->SetLanguage(services_.DeviceLanguage());
  overlay_ = std::make_unique<SystemOverlay>(nullptr, *fonts_);
  overlay_->Push(MakeTestAdLayer(network_));
  cameras_ = std::make_unique<render::SoftwareCameras>(fonts_);
  screenshots_ = std::make_unique<FileScreenshots>(services_.PicturesPath());
  services_.openUrl = options_.system.open;
  ShareActions share = options_.system;
  if (!share.copy) share.copy = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
  share.open = [this](const std::string& url) { services_.OpenUrl(url); };
  shareSheet_ = std::make_unique<OverlayShareSheet>(*overlay_, std::move(share));
  phone_ = std::make_unique<OverlayPermissions>(*overlay_, settings_.app.title, options_.device.sdk);
  for (const std::string& g : options_.device.grants) phone_->SetGranted(g, true);
  if (options_.device.android) phone_->RememberIn(settings_.paths.state / "android-permissions.txt");
}

std::unique_ptr<AppInstance> DesktopHost::Build() {
  return std::make_unique<AppInstance>(launch_, services_, audio_, options_.device.android ? phone_.get() : nullptr,
                                       MediaServices{cameras_.get(), shareSheet_.get(), screenshots_.get()}, &network_);
}

int DesktopHost::OpenWindow() {
  const std::string& appName = settings_.app.name;
  if (!sdlStart_.up && sdlStart_.xAlone)
    return NoDisplay(appName, "DISPLAY=" + ReasonLine(SDL_getenv("DISPLAY")) + " cannot be reached");
  if (!sdlStart_.up) {
    SDL_SetError("%s", sdlStart_.error.c_str());
    return Fail(appName, "cannot open a window");
  }
  // With no display SDL falls back to drawing nowhere; unless that was asked for, say so.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* driverAsked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(driverAsked && *driverAsked))
    return NoDisplay(appName, "the display named cannot be reached");
  int w = 0, h = 0;
  WindowSize(settings_.screen, w, h);
  sdl_.window = SDL_CreateWindow(settings_.app.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl_.window) return Fail(appName, "cannot open a window");
#ifndef __EMSCRIPTEN__
  // A page is as large as the browser makes it: held above that, SDL would stretch its canvas.
  SDL_SetWindowMinimumSize(sdl_.window, kMinWidth, kMinHeight);
#endif
  sdl_.renderer = MakeRenderer(sdl_.window, options_.renderer);
  if (!sdl_.renderer) return Fail(appName, "cannot draw into the window");
  // The sound card opens beside the first frame (after the hints, which SDL reads while
  // opening); the game's sounds wait in the mixer until it is heard.
  audio_.OpenInBackground(options_.prepareSounds);
  renderer_ = std::make_unique<render::SceneRenderer>(sdl_.renderer, fonts_);
  // The software renderer's window surface keeps its pixels between presents.
  renderer_->KeepPixels(renderer_->Software());
  renderer_->SpreadComposing(true);
  return 0;
}

// The engine's screen is the window's pixels, as a phone's is its own; a recording opens with it.
void DesktopHost::StartRecording() {
  if (!recording_) return;
  // The clock and the ads follow the frames, as a replay's do.
  services_.scriptClockStart = SecondsFromLocalTime(RealLocalTime());
  network_.SetOpensByItself(true);
  launch_.screen = OutputSize(sdl_.renderer);
  launch_.prefsOpened = [this, words = FoundWords(services_, options_, launch_.screen, phone_->Remembered())](
                            PreferenceStore& store) { recorder_.Opening(words, store.Entries()); };
  recorder_.SetInner(log_.get());
  SetLogSink(&recorder_);
}

void DesktopHost::TakeGame() {
  Engine& engine = GetEngine();
  SetScreen(OutputSize(sdl_.renderer));
  overlay_->SetRenderer(sdl_.renderer);
  input_ = std::make_unique<DesktopInput>(app_->GetInteraction(), [this] { return Space(); });
  input_->SetOverlay(overlay_.get());
  if (recording_) {
    input_->Record([this](const std::string& line) { recorder_.Input(line); });
    network_.SetActionSink([this](const ads::SimulatedNetwork::Action& action) { recorder_.AdAction(action); });
  }
  engine.renderHook = [this] { Draw(); };
  auto wake = [this] { waker_.Wake(); };
  engine.Queue().SetWake(wake);
  network_.SetWake(wake);
  services_.opener.SetWake(wake);
  last_ = SDL_GetPerformanceCounter();
}

// The engine's screen is the window's pixels; a picture of it (a capture, a share) is of the
// canvas inside the letterbox, whatever the window's shape.
void DesktopHost::SetScreen(Vec2 pixels) {
  Engine& engine = GetEngine();
  engine.SetScreenSize(pixels);
  render::Viewport fit =
      render::FitDesign(static_cast<int>(pixels.x), static_cast<int>(pixels.y), engine.GetScene().CanvasSize());
  engine.SetCanvasPixels({static_cast<float>(fit.w), static_cast<float>(fit.h)});
}

ScreenSpace DesktopHost::Space() const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(sdl_.window, &ww, &wh);
  SDL_GetRendererOutputSize(sdl_.renderer, &ow, &oh);
  Scene& scene = app_->GetEngine().GetScene();
  render::Viewport fit = render::FitDesign(ow, oh, scene.CanvasSize());
  return {{static_cast<float>(ww), static_cast<float>(wh)},
          {static_cast<float>(ow), static_cast<float>(oh)},
          scene.CanvasSize(),
          app_->GetEngine().ScreenSize(),
          {static_cast<float>(fit.x), static_cast<float>(fit.y)},
          fit.scale};
}

void DesktopHost::HandleEvent(const SDL_Event& e) {
  if (waker_.Took(e)) return;
  input_->Handle(e);
  if (e.type != SDL_WINDOWEVENT) return;
  if (PixelsLost(e.window.event)) renderer_->Invalidate();
  if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
  Vec2 size = OutputSize(sdl_.renderer);
  if (size.x <= 0 || size.y <= 0 || size == GetEngine().ScreenSize()) return;
  SetScreen(size);
  if (recording_)
    recorder_.Line("screen " + std::to_string(static_cast<int>(size.x)) + "x" +
                   std::to_string(static_cast<int>(size.y)));
}

bool DesktopHost::Frame() {
  Engine& engine = GetEngine();
  frameStart_ = SDL_GetTicks();
  for (SDL_Event e; SDL_PollEvent(&e);) HandleEvent(e);
  if (input_->CloseRequested()) return false;
  for (const std::string& url : services_.opener.TakeFailures()) shareSheet_->LinkFailed(url);
  Uint64 now = SDL_GetPerformanceCounter();
  float dt = static_cast<float>(now - last_) / static_cast<float>(SDL_GetPerformanceFrequency());
  last_ = now;
  if (input_->TakeActivity()) gate_.Invalidate();
  // A rest is time that passed, not a stall: all of it counts, and the cap is for the rest of
  // the frame.
  float step = static_cast<float>(rested_) + std::min(dt - static_cast<float>(rested_), kLongestStep);
  rested_ = 0;
  InputFrame frame = input_->TakeFrame();
  held_ = !frame.touches.empty();
  // A recording steps the frames a replay steps, its clock and its ads with them.
  if (recording_) recorder_.FrameStarts();
  engine.Step(recording_ ? kScriptFrame : step, std::move(frame));
  if (recording_) {
    services_.scriptSeconds += static_cast<double>(kScriptFrame);
    network_.AdvanceTo(services_.scriptSeconds);
    recorder_.FrameDone();
  }
  if (drawn_) Presented();
  // A quit asked for in this frame (a button, a key, work from another thread) ends the window
  // now: resting first would leave it up until the next event.
  return !engine.QuitRequested() && !input_->CloseRequested();
}

// The render hook, in the frame's rendering phase.
void DesktopHost::Draw() {
  Engine& engine = GetEngine();
  render::DrawState state;
  state.time = engine.Time().time;
  state.pressed = input_->Pressed();
  state.focus = input_->Focus();
  state.caretOn = !input_->Typing() || SDL_GetTicks() / kCaretMs % 2 == 0;
  double now = SDL_GetTicks() / 1000.0;
  bool overlayDue = overlay_->Modal() || (overlay_->Showing() && now - overlayDrawn_ >= kOverlayRefresh);
  uint64_t adsNow = network_.Generation();
  bool overlayChanged = overlayDue || std::exchange(adsSeen_, adsNow) != adsNow;
  drawn_ = gate_.Due(*renderer_, engine.GetScene(), state) || overlayChanged;
  if (!drawn_) return;
  // Only the scene's own changes are drawn in part: the overlay is drawn over them there.
  if (overlayChanged || overlay_->Showing()) renderer_->Invalidate();
  renderer_->DrawRecorded();
  if (renderer_->Pending()) gate_.Invalidate();  // groups left to compose: the next frame draws
  for (const SDL_Rect& r : renderer_->Damage()) {
    drawnSinceTrim_ += static_cast<double>(r.w) * r.h;
    SDL_RenderSetClipRect(sdl_.renderer, &r);
    overlay_->Draw(renderer_->LastViewport(), now);
  }
  SDL_RenderSetClipRect(sdl_.renderer, nullptr);
  overlayDrawn_ = now;
}

void DesktopHost::Presented() {
  SDL_RenderPresent(sdl_.renderer);
  // For the log only (a recording's lines are the game's): how long the window took to show.
  if (!shown_) {
    log_->Debug("window: first frame presented " + std::to_string(SDL_GetTicks()) + " ms after start");
    shownAt_ = SDL_GetTicks();
  }
  shown_ = true;
  // By now the first screen has shown, under the splash or not; what was decoded ahead for it and
  // not drawn (the screen changed first) goes.
  if (shownAt_ && SDL_GetTicks() - shownAt_ > kKeepDecodedAheadMs) {
    render::ForgetDecodedAhead();
    shownAt_ = 0;
  }
}

// Seconds until something is due, or none; 0 for the next frame.
std::optional<double> DesktopHost::RestFor() const {
  if (recording_ || held_ || !gate_.Settled() || overlay_->Modal()) return 0.0;
  std::optional<double> rest = app_->GetEngine().NextWorkIn();
  auto sooner = [&rest](double s) { rest = rest ? std::min(*rest, s) : s; };
  Uint32 ticks = SDL_GetTicks();
  double now = ticks / 1000.0;
  if (input_->Typing()) sooner((kCaretMs - ticks % kCaretMs) / 1000.0);
  if (overlay_->Showing()) sooner(std::max(0.0, overlayDrawn_ + kOverlayRefresh - now));
  return rest;
}

void DesktopHost::Rest() {
  Uint32 spent = SDL_GetTicks() - frameStart_;
  std::optional<double> rest = RestFor();
  if (!rest || *rest * 1000 > kFrameMs) {
    if (!rest || *rest > kTrimAfterRest) {
      renderer_->Rests();
#if defined(__GLIBC__)
      // glibc keeps the pages of what a board freed (its pictures' pixels, all sizes) inside the heap,
      // among what is still held, where free() cannot give them back: the window gets them back at
      // rest. Not at every rest: a blinking caret draws a few pixels and frees nothing.
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(sdl_.renderer, &w, &h);
      if (drawnSinceTrim_ >= static_cast<double>(w) * h) {
        malloc_trim(0);
        drawnSinceTrim_ = 0;
      }
#endif
    }
    // A millisecond late rather than early, so that what is due is due when the frame runs.
    int ms = rest ? static_cast<int>(std::ceil(*rest * 1000)) + 1 : -1;
    Uint64 from = SDL_GetPerformanceCounter();
    if (ms < 0)
      SDL_WaitEvent(nullptr);
    else
      SDL_WaitEventTimeout(nullptr, ms);
    rested_ =
        static_cast<double>(SDL_GetPerformanceCounter() - from) / static_cast<double>(SDL_GetPerformanceFrequency());
  } else if (spent < kFrameMs) {
    SDL_Delay(kFrameMs - spent);
  }
}

void DesktopHost::Close() {
  if (!recording_) return;
  if (GetEngine().QuitRequested())
    recorder_.GameQuit();
  else
    recorder_.Closed(*app_);
}

}  // namespace zk
