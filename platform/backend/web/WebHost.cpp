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

#include "platform/backend/headless/ScriptPlay.h"
#include "platform/ui/Layout.h"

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
      { Module.zorvik.where = w > 0 ? {x : x, y : y, w : w, h : h} : null; });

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
    : settings_(settings), options_(options) {}

bool WebHost::Start() {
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
  emscripten_resume_main_loop();
}

void WebHost::Tick(void* self) { static_cast<WebHost*>(self)->Step(); }

void WebHost::Step() {
  static double restedFrom = -1;
  if (restedFrom >= 0) host_->Rested(std::max(0.0, emscripten_get_now() / 1000.0 - restedFrom));
  restedFrom = -1;
  host_->Network().RunDue();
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
    EM_ASM({ Module.zorvik.firstFrameAt = performance.now(); });
  }
  PassFiles();
  std::optional<double> rest = host_->RestFor();
  if (rest && *rest < kShortestRest) return;
  // Nothing to show until input comes or the next thing is due: no animation frames meanwhile.
  paused_ = true;
  restedFrom = emscripten_get_now() / 1000.0;
  emscripten_pause_main_loop();
  if (rest) emscripten_async_call(&WakeLater, nullptr, static_cast<int>(std::ceil(*rest * 1000)) + 1);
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
// Module.zorvik.where, null when there is no such thing.
using zk::zk_web_where;
extern "C" EMSCRIPTEN_KEEPALIVE void zorvik_where(const char* how, const char* word) {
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
  zk_web_where(fit.x + box.center.x * fit.scale, fit.y + box.center.y * fit.scale, box.size.x * fit.scale,
               box.size.y * fit.scale);
}

// The page calls this on input: SDL has queued the event, the loop must run to take it.
extern "C" EMSCRIPTEN_KEEPALIVE void zorvik_wake() {
  if (zk::gHost) zk::gHost->Wake();
}
