/*
 * Runs one launch: it builds or reloads the scene, carries it through each frame and works out how
 * long the host may sleep between frames. The newest Engine is the current one, and its destructor
 * puts back the one it found, so nested engines must end in reverse order of creation.
 */
#include "platform/core/Engine.h"

#include <cassert>

#include "platform/android/PermissionBridge.h"

namespace zk {
namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine(EngineServices services, uint64_t seed, Vec2 screenSize)
    : services_(services),
      scheduler_(time_),
      scene_(std::make_unique<Scene>(scheduler_)),
      random_(seed),
      screenSize_(screenSize),
      previous_(gCurrent) {
  gCurrent = this;
}

Engine::~Engine() {
  ui_.reset();  // it holds the scene's nodes
  scene_.reset();
  gCurrent = previous_;
}

Engine& Engine::Current() {
  assert(gCurrent && "no engine is running");
  return *gCurrent;
}

void Engine::Load(const SceneBuilder& build, const std::function<void(Scene&)>& configure) {
  scene_->BeginBuild();
  build(*scene_);
  if (configure) configure(*scene_);
  // Waking comes after `configure`, so Awake already sees the adjusted scene values.
  scene_->WakeAll();
  scene_->StartPending();
}

void Engine::Reload(const SceneBuilder& build, const std::function<void(Scene&)>& configure) {
  scene_->UnloadForReload();
  Load(build, configure);
}

void Engine::Step(float dt, InputFrame input) {
  if (ui_) {
    ui_->Dispatch(input);
    ui_->FrameBegins();
  }
  time_.Advance(dt);
  // The UI has to run before this: Dispatch may set escapeDown in `input`, which is moved away
  // here.
  input_.BeginFrame(std::move(input));
  queue_->Drain();
  scene_->StartPending();
  scene_->UpdateAll();
  scheduler_.RunDue();
  if (ui_) ui_->LayOut();
  if (renderHook) renderHook();
  scheduler_.RunEndOfFrame();
  scene_->FlushDestroyed();
  input_.EndFrame();
}

std::optional<double> Engine::NextWorkIn() {
  if (!queue_->Empty() || scene_->MayStartSomething()) return 0.0;
  std::optional<double> due = scheduler_.NextDue();
  if (!due) return std::nullopt;
  double ahead = *due - time_.time;
  // Overdue work counts as due now even at a timeScale of 0, so this test precedes the next.
  if (ahead <= kTimeEpsilon) return 0.0;
  if (time_.timeScale <= 0) return std::nullopt;  // game time halts: only input moves it on
  // Game seconds become real ones: 3 ahead at timeScale 0.5 is a wait of 6.
  return ahead / static_cast<double>(time_.timeScale);
}

PermissionBridge& Engine::Permissions() {
  static GrantedPermissions desktop;
  return services_.permissions ? *services_.permissions : desktop;
}

void Engine::Quit() { scene_->QuitAll(); }

}  // namespace zk
