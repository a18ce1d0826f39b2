#pragma once
// The engine context of one app launch. Phase order of a frame (Step):
//   1. the frame's events go to the UI      5. Start of new components, then Update
//      (pointer, keys, text), at the time   6. scheduled calls and timed sequences that are due
//      the player saw; then a keyboard      7. layout: the grids set their children in their cells
//      focus gone from sight moves on       8. rendering
//   2. time advances by dt × timeScale      9. end-of-frame continuations
//   3. the frame's touches and Back key    10. nodes destroyed during the frame go away
//   4. work posted from other threads
// A pointer in phase 1 meets the layout of the last frame drawn: what the player saw.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"

namespace zk::ads {
class AdsSdk;
}

namespace zk {

class AppServices;
class AudioOutput;
class PermissionBridge;
class CameraRenderer;
class RenderTarget;
class ScreenshotPackage;
class ShareSheet;
class PreferenceStore;
struct PictureAsset;

struct EngineServices {
  AppServices* app = nullptr;
  AudioOutput* audio = nullptr;
  PreferenceStore* prefs = nullptr;
  PermissionBridge* permissions = nullptr;  // unset: everything is granted, as on a desktop
  // Unset where the platform has none: nothing is drawn off screen, shared or saved.
  CameraRenderer* cameras = nullptr;
  ShareSheet* shares = nullptr;
  ScreenshotPackage* screenshots = nullptr;
  ads::AdsSdk* ads = nullptr;
};

// The UI's phases of a frame. The UI lives above the engine (platform/ui), so the app hands it in.
class FrameUi {
 public:
  virtual ~FrameUi() = default;
  // The frame's events, in order; a Back key that the UI leaves to the game sets the frame's
  // escapeDown.
  virtual void Dispatch(InputFrame& frame) = 0;
  // After the events: a keyboard focus that went out of sight moves to one in sight.
  virtual void FrameBegins() = 0;
  virtual void LayOut() = 0;
};

class Engine {
 public:
  Engine(EngineServices services, uint64_t seed, Vec2 screenSize);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The launch in progress; components reach the engine through it.
  static Engine& Current();

  using SceneBuilder = std::function<void(Scene&)>;
  // Builds the scene, lets `configure` adjust scene values, wakes every component and starts them.
  void Load(const SceneBuilder& build, const std::function<void(Scene&)>& configure = {});
  // Unloads everything not kept across loads, then loads the scene again.
  void Reload(const SceneBuilder& build, const std::function<void(Scene&)>& configure = {});

  void Step(float dt, InputFrame input = {});
  // The UI takes events now, between two frames (a script's commands act there): phase 1's
  // events alone. A Back key they leave to the game sets `input.escapeDown`.
  void DispatchInput(InputFrame& input) {
    if (ui_) ui_->Dispatch(input);
  }
  // Real seconds from now until a step could do something without new input: 0 when the next
  // frame may, none when only input or work posted from another thread can. Components' Update
  // reads input only; whatever else they do over time is scheduled, and so counted here.
  std::optional<double> NextWorkIn();
  // The quit step: every component's OnApplicationQuit.
  void Quit();

  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  GameTime& Time() { return time_; }
  Scheduler& GetScheduler() { return scheduler_; }
  Scene& GetScene() { return *scene_; }
  RandomSource& Random() { return random_; }
  InputState& Input() { return input_; }
  // The UI that takes the frame's events and lays the scene out; none: events go nowhere.
  void SetUi(std::unique_ptr<FrameUi> ui) { ui_ = std::move(ui); }
  FrameUi* Ui() { return ui_.get(); }
  MainThreadQueue& Queue() { return *queue_; }
  // For work posted from threads that may outlive this launch.
  const std::shared_ptr<MainThreadQueue>& SharedQueue() const { return queue_; }
  AppServices& App() { return *services_.app; }
  AudioOutput& Audio() { return *services_.audio; }
  PreferenceStore& Prefs() { return *services_.prefs; }
  PermissionBridge& Permissions();
  CameraRenderer* Cameras() { return services_.cameras; }
  ShareSheet* Shares() { return services_.shares; }
  ScreenshotPackage* Screenshots() { return services_.screenshots; }
  ads::AdsSdk& Ads() { return *services_.ads; }
  Vec2 ScreenSize() const { return screenSize_; }
  // The window was resized: touches arrive in the new size's pixels.
  void SetScreenSize(Vec2 size) { screenSize_ = size; }
  // Where the game's canvas is drawn on the screen, in pixels: what a picture of the screen
  // shows. A window letterboxes the canvas and says its size; unset, it is the whole screen.
  Vec2 CanvasPixels() const { return canvasPixels_.x > 0 && canvasPixels_.y > 0 ? canvasPixels_ : screenSize_; }
  void SetCanvasPixels(Vec2 size) { canvasPixels_ = size; }

  std::function<void()> renderHook;
  // Where pixel reads come from (a capture sets it, then clears it).
  RenderTarget* readSource = nullptr;

 private:
  EngineServices services_;
  GameTime time_;
  Scheduler scheduler_;
  std::unique_ptr<Scene> scene_;
  RandomSource random_;
  InputState input_;
  std::unique_ptr<FrameUi> ui_;
  std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
  Vec2 screenSize_;
  Vec2 canvasPixels_;
  bool quitRequested_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace zk
