#include "Assets/Scene/Zoom.h"

#include "Assets/Scene/Look.h"
#include "Assets/Scripts/PinchZoom.h"
#include "platform/base/Log.h"

using namespace zk;
using namespace scene::look;

namespace scene {

void BuildZoom(Scene& scene, SceneObject& canvas) {
  auto& camera = *scene.FindComponent<Camera>();
  camera.target = &canvas;
  auto& zoom = scene.CreateObject("PinchZoom").AddComponent<PinchZoom>();
  zoom.camera = &camera;
  SceneObject& hud = FullScreen(scene.Root(), "ZoomCanvas");
  // A magnifier beside the number, so the size reads as the zoom and not as a stray digit.
  Label(hud, "ZoomIcon", "\U0001F50D", {412, -800}, {48, 60}, 28, kHint);
  zoom.zoomSize = &Label(hud, "ZoomSize", FormatFloat(camera.orthographicSize), {470, -800}, {80, 60}, 34, kHint);
}

}  // namespace scene
