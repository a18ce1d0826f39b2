/*
 * Resolves the host's folders, checks scene values given as text, and builds the preference store,
 * an ads network if none was passed, the engine, its UI and the scene. Scene values pass two
 * stages: ParseSceneValue tests them against the class registry, and ApplySceneValues sets them on
 * the components at the first load and at each reload. The engine is given plain pointers to the
 * store and the ads SDK, so both must outlive it.
 */
#include "platform/backend/Launch.h"

#include "platform/ads/SimulatedNetwork.h"

#include <cstdlib>

#include "platform/base/Log.h"
#include "platform/core/Inspect.h"
#include "platform/core/Registry.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiFrame.h"

namespace zk {
namespace {

std::filesystem::path EnvPath(const char* name, const std::filesystem::path& fallback) {
  const char* v = std::getenv(name);
  // XDG says relative values are invalid and must be ignored.
  if (v && *v && std::filesystem::path(v).is_absolute()) return v;
  return fallback;
}

std::string PrefJson(const PrefValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return json::Number(static_cast<int>(*i));
  if (auto* f = std::get_if<float>(&v)) return json::Number(*f);
  return json::Quote(std::get<std::string>(v));
}

}  // namespace

std::string DumpState(AppInstance& app, const std::string& prefix) {
  StateDump d;
  Engine& engine = app.GetEngine();
  Scene& scene = engine.GetScene();
  // A registered class with no component in the scene leaves no keys.
  for (auto& info : Registry::Get().Classes())
    if (Component* c = scene.FindComponent(info->name)) info->DumpInstance(*c, d);
  for (auto& [key, value] : app.Prefs().Entries()) d.Put("pref." + key, PrefJson(value));
  d.Put("time.timeScale", json::Number(engine.Time().timeScale));
  d.Put("time.gameTime", json::Number(static_cast<float>(engine.Time().time)));
  EventSystem* es = scene.FindComponent<EventSystem>(true);
  SceneObject* selected = es ? es->Selected() : nullptr;
  d.Put("ui.selected", selected ? json::Quote(selected->Name()) : json::Null());
  return d.ToJson(prefix);
}

std::string OptionErrorLine(const std::string& app, const std::string& reason) {
  return app + ": " + ReasonLine(reason) + " (see " + app + " --help)";
}

HostPaths ResolvePaths(const std::filesystem::path& home, const std::string& appName) {
  HostPaths p;
  if (!home.empty()) {
    std::filesystem::path h = std::filesystem::absolute(home);
    // Filled by position, in the order of the fields of HostPaths; with a home given the XDG
    // variables are not read.
    p = {h / ".config", h / ".local/share", h / ".cache", h / "Pictures", h / ".local/state", h};
  } else {
    const char* envHome = std::getenv("HOME");
    std::filesystem::path h = envHome && *envHome ? envHome : "/tmp";
    p.config = EnvPath("XDG_CONFIG_HOME", h / ".config");
    p.data = EnvPath("XDG_DATA_HOME", h / ".local/share");
    p.cache = EnvPath("XDG_CACHE_HOME", h / ".cache");
    p.pictures = EnvPath("XDG_PICTURES_DIR", h / "Pictures");
    p.state = EnvPath("XDG_STATE_HOME", h / ".local/state");
    p.home = h;
  }
  // Pictures and home get no folder of the app's own: home /h and app game give /h/.config/game
  // but /h/Pictures.
  for (auto* dir : {&p.config, &p.data, &p.cache, &p.state}) *dir /= appName;
  return p;
}

SceneValue ParseSceneValue(const std::string& text) {
  size_t eq = text.find('=');
  size_t dot = text.find('.');
  // The first dot has to come before the first equals sign, so volume=0.5 is refused (dot at 8,
  // equals at 6), while a value may hold dots and further equals signs.
  if (eq == std::string::npos || dot == std::string::npos || dot > eq)
    throw LaunchError("--set wants COMPONENT.FIELD=VALUE, got '" + text + "'");
  // Hud.speed=1.5 has its dot at 3 and its equals sign at 9, which gives Hud, the 5 characters of
  // speed, and 1.5.
  SceneValue v{text.substr(0, dot), text.substr(dot + 1, eq - dot - 1), text.substr(eq + 1)};
  const ClassInfo* info = Registry::Get().Find(v.component);
  if (!info) throw LaunchError("--set: no component " + v.component);
  const FieldInfo* field = info->FindField(v.field);
  if (!field || !field->setting || !field->set)
    throw LaunchError("--set: " + v.component + " has no scene value " + v.field);
  // A value the field cannot take is refused here, before anything of the launch has run.
  if (field->check)
    if (auto err = field->check(v.value)) throw LaunchError("--set " + v.component + "." + v.field + ": " + *err);
  return v;
}

// The settings are kept by reference and read again on each reload, so they must outlive the
// instance.
AppInstance::AppInstance(const LaunchSettings& settings, AppServices& services, AudioOutput& audio,
                         PermissionBridge* permissions, const MediaServices& media, ads::AdsSdk* ads)
    : settings_(settings) {
  prefs_ = std::make_unique<PreferenceStore>(settings.paths.config / "preferences.txt",
                                             [](const std::string& line) { Debug::LogError(line); });
  // Runs before the engine exists, so values put into the store here are in place when the scene
  // loads.
  if (settings.prefsOpened) settings.prefsOpened(*prefs_);
  if (!ads) {
    ownAds_ = std::make_unique<ads::SimulatedNetwork>(ads::SimulatedNetwork::Clock::Script, settings.adsAppId);
    ads = ownAds_.get();
  }
  engine_ = std::make_unique<Engine>(
      EngineServices{&services, &audio, prefs_.get(), permissions, media.cameras, media.shares, media.screenshots, ads},
      settings.seed, settings.screen);
  engine_->GetScene().SetStartOrder(settings.startOrder);
  NewUi();
  engine_->Load(settings.buildScene, [this](Scene& scene) { ApplySceneValues(scene); });
}

void AppInstance::NewUi() {
  auto ui = std::make_unique<UiFrame>(engine_->GetScene());
  ui_ = ui.get();
  engine_->SetUi(std::move(ui));
}

Interaction& AppInstance::GetInteraction() { return ui_->GetInteraction(); }

AppInstance::~AppInstance() {
  Quit();
  engine_.reset();
}

void AppInstance::ApplySceneValues(Scene& scene) const {
  for (const SceneValue& v : settings_.sceneValues) {
    // Neither lookup is tested: the values must have come through ParseSceneValue, which refuses
    // unknown components and fields and those without a setter.
    const FieldInfo* field = Registry::Get().Find(v.component)->FindField(v.field);
    Component* target = scene.FindComponent(v.component);
    if (!target) throw LaunchError("--set: the scene holds no " + v.component);
    if (auto err = field->set(*target, v.value))
      throw LaunchError("--set " + v.component + "." + v.field + ": " + *err);
  }
}

void AppInstance::ReloadScene() {
  // What the keyboard and the pointer held belongs to the scene that goes.
  engine_->SetUi(nullptr);
  // The frame it pointed to belonged to the engine; GetInteraction must not be called until NewUi
  // has set a new one.
  ui_ = nullptr;
  engine_->Reload(settings_.buildScene, [this](Scene& scene) { ApplySceneValues(scene); });
  NewUi();
}

void AppInstance::Quit() {
  if (quit_) return;
  // Set first, so that a second call, such as the destructor's after an explicit Quit, does not
  // quit the engine again.
  quit_ = true;
  engine_->Quit();
}

}  // namespace zk
