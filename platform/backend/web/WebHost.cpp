#include "platform/backend/web/WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <spawn.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include "platform/backend/headless/ScriptPlay.h"
#include "platform/core/Json.h"
#include "platform/core/Registry.h"
#include "platform/render/Fonts.h"
#include "platform/render/Pixels.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

namespace zk {
namespace {

constexpr double kShortestRest = 0.02;  // less than this and the next animation frame will do
constexpr double kSoundAheadMs = 40;    // the mixer's pieces are made this often, frames or not

EM_JS(char*, zk_web_read, (int what), {
  var s = what == 0 ? (navigator.language || "") : location.host;
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

// The preference file reaches IndexedDB: a tab closed before this ends keeps the file as it was
// at the last sync.
EM_JS(void, zk_web_sync, (), {
  FS.syncfs(
      false, function(err) {
        if (err) console.warn("preferences not kept: " + err);
      });
});

// A picture the game saved goes to the browser's downloads, as a phone's goes to its gallery.
EM_JS(void, zk_web_download, (const char* path), {
  var file = UTF8ToString(path);
  var bytes = FS.readFile(file);
  FS.unlink(file);
  var url = URL.createObjectURL(new Blob([bytes], {
    type:
      "image/jpeg"
  }));
  var a = document.createElement("a");
  a.href = url;
  a.download = file.substring(file.lastIndexOf("/") + 1);
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(
      function() { URL.revokeObjectURL(url); }, 10000);
  var w = 0, h = 0;  // from the frame header (SOF0..SOF2)
  for (var i = 2; i + 9 < bytes.length && bytes[i] == 0xFF;) {
    var marker = bytes[i + 1], length = (bytes[i + 2] << 8) | bytes[i + 3];
    if (marker >= 0xC0 && marker <= 0xC2) {
      h = (bytes[i + 5] << 8) | bytes[i + 6];
      w = (bytes[i + 7] << 8) | bytes[i + 8];
      break;
    }
    i += 2 + length;
  }
  if (Module.onPictureSaved)
    Module.onPictureSaved(
        {name : a.download, size : bytes.length, width : w, height : h, head : Array.from(bytes.subarray(0, 4))});
});

EM_JS(void, zk_web_where, (double x, double y, double w, double h),
      { Module.zk.where = w > 0 ? {x : x, y : y, w : w, h : h} : null; });

// What the page's tests read: JSON text, or null.
EM_JS(void, zk_web_value, (const char* json), { Module.zk.value = json ? JSON.parse(UTF8ToString(json)) : null; });

// The browser's own share sheet, where it has one: 1 when it took the share. One that fails for
// another reason than the player closing it hands the share back to the game's sheet.
EM_JS(int, zk_web_share, (const char* subject, const char* url), {
  var data = {title : UTF8ToString(subject), text : UTF8ToString(subject), url : UTF8ToString(url)};
  if (typeof navigator.share != "function" || (navigator.canShare && !navigator.canShare(data))) return 0;
  navigator.share(data).catch(function(e) {
    if (e && e.name == "AbortError") return;
    console.warn("the browser's share sheet failed: " + e);
    Module._zk_share_failed();
  });
  return 1;
});

// The browser's clipboard; where the page may not write it directly, through a copy event.
EM_JS(void, zk_web_copy, (const char* text), {
  var s = UTF8ToString(text);
  var viaEvent = function() {
    var put = function(e) {
      e.clipboardData.setData("text/plain", s);
      e.preventDefault();
    };
    document.addEventListener("copy", put, true);
    try {
      if (!document.execCommand("copy")) console.warn("the link could not be copied");
    } finally {
      document.removeEventListener("copy", put, true);
    }
  };
  if (navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(s).catch(viaEvent);
  else
    viaEvent();
});

// A link leaves the game for a tab of its own, which cannot reach back into the game's page.
EM_JS(void, zk_web_open, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

EM_JS(void, zk_web_framed, (bool resting), {
  Module.zk.frames++;
  Module.zk.resting = !!resting;
});

std::string TakeString(char* p) {
  std::string s = p ? p : "";
  std::free(p);
  return s;
}

void WakeLater(void*);

}  // namespace

WebHost* gHost = nullptr;

namespace {
void WakeLater(void*) {
  if (gHost) gHost->Wake();
}
}  // namespace

PageFacts ReadPage() { return {TakeString(zk_web_read(0)), TakeString(zk_web_read(1))}; }

std::string LocaleFromLanguageTag(const std::string& tag) {
  std::string out;
  for (char c : tag) {
    if (c == '-') c = '_';
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') break;
    out += c;
  }
  return out.empty() ? "C" : out + ".UTF-8";
}

WebHost::WebHost(const LaunchSettings& settings, const DesktopOptions& options)
    : settings_(settings), options_(options) {
  options_.system.share = [this](const ShareContent& content) {
    if (std::exchange(shareRefused_, false)) return false;
    lastShare_ = content;
    return zk_web_share(content.subject.c_str(), content.url.c_str()) != 0;
  };
  options_.system.copy = [](const std::string& text) {
    SDL_SetClipboardText(text.c_str());  // the game's own text input pastes from SDL's
    zk_web_copy(text.c_str());
  };
  options_.system.open = [](const std::string& url) { zk_web_open(url.c_str()); };
}

void WebHost::ShareFailed() {
  shareFailed_ = true;
  Wake();
}

bool WebHost::Start() {
  // SDL's software window in a page draws at CSS pixels only, whatever the screen's density: the
  // window is made as many pixels as the screen has under the canvas instead (FollowCanvas).
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
  host_ = std::make_unique<DesktopHost>(settings_, options_);
  if (host_->Open() != 0) return false;
  gHost = this;
  PassFiles();
  emscripten_set_interval([](void* audio) { static_cast<SdlAudioOutput*>(audio)->Pump(); }, kSoundAheadMs,
                          &host_->Audio());
  emscripten_set_main_loop_arg(&WebHost::Tick, this, 0, false);
  return true;
}

void WebHost::Wake() {
  if (!paused_) return;
  paused_ = false;
  EM_ASM({ Module.zk.resting = false; });
  emscripten_resume_main_loop();
}

void WebHost::Tick(void* self) { static_cast<WebHost*>(self)->Step(); }

void WebHost::Step() {
  static double restedFrom = -1;
  if (restedFrom >= 0) host_->Rested(std::max(0.0, emscripten_get_now() / 1000.0 - restedFrom));
  restedFrom = -1;
  host_->Network().RunDue();
  FollowCanvas();
  if (std::exchange(shareFailed_, false) && host_->GetEngine().Shares()) {
    shareRefused_ = true;
    host_->GetEngine().Shares()->Open(lastShare_);
  }
  if (!host_->Frame()) {
    host_->Close();
    emscripten_cancel_main_loop();
    gHost = nullptr;
    EM_ASM({
      if (Module.onGameQuit) Module.onGameQuit();
    });
    return;
  }
  if (!framed_) {
    framed_ = true;
    EM_ASM({ Module.zk.firstFrameAt = performance.now(); });
  }
  PassFiles();
  std::optional<double> rest = host_->RestFor();
  const bool resting = !(rest && *rest < kShortestRest);
  // What a test waits on instead of a guess of time: frames run, and the loop at rest.
  zk_web_framed(resting);
  if (!resting) return;
  // Nothing to show until input comes or the next thing is due: no animation frames meanwhile.
  paused_ = true;
  restedFrom = emscripten_get_now() / 1000.0;
  emscripten_pause_main_loop();
  if (rest) emscripten_async_call(&WakeLater, nullptr, static_cast<int>(std::ceil(*rest * 1000)) + 1);
}

// The window is the screen pixels the canvas covers: its CSS size times the density, so that the
// game draws sharp on a dense screen and the pointer's CSS position maps onto it (SDL scales by
// the window's size over the CSS size).
void WebHost::FollowCanvas() {
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1 || cssH < 1)
    return;
  const double density = emscripten_get_device_pixel_ratio();
  const int w = static_cast<int>(std::lround(cssW * density)), h = static_cast<int>(std::lround(cssH * density));
  int nowW = 0, nowH = 0;
  SDL_GetWindowSize(host_->Window(), &nowW, &nowH);
  if (w != nowW || h != nowH) SDL_SetWindowSize(host_->Window(), w, h);
}

void WebHost::PassFiles() {
  std::error_code ec;
  bool changed = false;
  for (const auto& e : std::filesystem::directory_iterator(settings_.paths.config, ec)) {
    auto when = e.last_write_time(ec);
    auto [it, added] = prefsSeen_.try_emplace(e.path(), when);
    if (added || it->second != when) changed = true;
    it->second = when;
  }
  if (changed) zk_web_sync();
  for (auto it = std::filesystem::recursive_directory_iterator(settings_.paths.pictures, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".jpg") zk_web_download(it->path().c_str());
}

}  // namespace zk

// No processes in a page: links open through the page, so the desktop's opener never starts one.
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
  return ENOSYS;
}

// Where a test finds a thing to click, in the canvas' pixels: "select WORD" as the headless
// driver's select names it (newest, wrong, a card's name), or "object NAME". Written to
// Module.zk.where, null when there is no such thing.
using zk::zk_web_value;
using zk::zk_web_where;
extern "C" EMSCRIPTEN_KEEPALIVE void zk_where(const char* how, const char* word) {
  zk_web_where(-1, -1, 0, 0);
  if (!zk::gHost) return;
  zk::Engine& engine = zk::gHost->Host().GetEngine();
  zk::Scene& scene = engine.GetScene();
  const zk::SceneObject* found = nullptr;
  if (std::string(how) == "select")
    found = zk::script::Resolve(scene, "select", word).object;
  else
    found = scene.FindObject(word);
  if (!found || !found->ActiveInHierarchy()) return;
  const zk::Box box = zk::WorldBox(*found);
  const zk::Vec2 screen = engine.ScreenSize();
  const zk::render::Viewport fit =
      zk::render::FitDesign(static_cast<int>(screen.x), static_cast<int>(screen.y), scene.CanvasSize());
  auto px = [](float v) { return static_cast<double>(v); };
  zk_web_where(fit.x + px(box.center.x * fit.scale), fit.y + px(box.center.y * fit.scale), px(box.size.x * fit.scale),
               px(box.size.y * fit.scale));
}

// An operation called by name, as a scene button bound to it would call it (the headless
// driver's `call`, without arguments): 1 when it ran.
extern "C" EMSCRIPTEN_KEEPALIVE int zk_call(const char* component, const char* operation) {
  if (!zk::gHost) return 0;
  const zk::ClassInfo* info = zk::Registry::Get().Find(component);
  const zk::OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
  zk::Component* target = zk::gHost->Host().GetEngine().GetScene().FindComponent(component);
  if (!op || !target || op->Call(*target, {})) return 0;
  zk::gHost->Wake();
  return 1;
}

// A field of a component as the driver's state dump writes it (JSON), into Module.zk.value;
// null when there is no such field.
extern "C" EMSCRIPTEN_KEEPALIVE void zk_field(const char* component, const char* field) {
  zk::zk_web_value(nullptr);
  if (!zk::gHost) return;
  const zk::ClassInfo* info = zk::Registry::Get().Find(component);
  const zk::FieldInfo* f = info ? info->FindField(field) : nullptr;
  const zk::Component* target = zk::gHost->Host().GetEngine().GetScene().FindComponent(component);
  if (!f || !f->dump || !target) return;
  zk::StateDump dump;
  f->dump(*target, "value", dump);
  auto it = dump.Entries().find("value");
  if (it != dump.Entries().end()) zk::zk_web_value(it->second.c_str());
}

// The text of the named object's label, into Module.zk.value; null when it has none.
extern "C" EMSCRIPTEN_KEEPALIVE void zk_text(const char* object) {
  zk::zk_web_value(nullptr);
  if (!zk::gHost) return;
  const zk::SceneObject* found = zk::gHost->Host().GetEngine().GetScene().FindObject(object);
  const zk::Text* text = found ? found->GetComponent<zk::Text>() : nullptr;
  if (text) zk::zk_web_value(zk::json::Quote(text->text).c_str());
}

// The scene as it stands, drawn whole `count` times by the game's renderer into a software target
// of the canvas's size, as the native render benchmark draws it: milliseconds a frame. The
// browser compiles hot code at its best only after it has run a while, so the timed frames follow
// half a second of untimed ones, as the native benchmark's last run follows its shorter ones.
extern "C" EMSCRIPTEN_KEEPALIVE double zk_bench_frames(int count) {
  if (!zk::gHost || count <= 0) return -1;
  zk::Engine& engine = zk::gHost->Host().GetEngine();
  zk::Scene& scene = engine.GetScene();
  zk::render::SurfacePtr surface =
      zk::render::NewSurface(static_cast<int>(scene.CanvasSize().x), static_cast<int>(scene.CanvasSize().y));
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
  double ms = -1;
  {
    zk::render::SceneRenderer r(sdl, std::make_shared<zk::render::FontSet>());
    r.DrawsOn(surface.get());
    zk::render::DrawState state;
    state.time = engine.Time().time;
    r.Draw(scene, state);  // its textures made once, as before the native steady frames
    constexpr double kWarmMs = 500;
    for (const double warm = emscripten_get_now(); emscripten_get_now() - warm < kWarmMs;) r.Draw(scene, state);
    const double start = emscripten_get_now();
    for (int i = 0; i < count; ++i) r.Draw(scene, state);
    ms = (emscripten_get_now() - start) / count;
  }
  SDL_DestroyRenderer(sdl);
  return ms;
}

// The page calls this on input: SDL has queued the event, the loop must run to take it.
extern "C" EMSCRIPTEN_KEEPALIVE void zk_wake() {
  if (zk::gHost) zk::gHost->Wake();
}

// The browser's share sheet would not take the share: the game's own sheet shows it.
extern "C" EMSCRIPTEN_KEEPALIVE void zk_share_failed() {
  if (zk::gHost) zk::gHost->ShareFailed();
}
