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
  zoom.zoomSize = &Label(hud, "ZoomSize", FormatFloat(camera.orthographicSize), {440, -800}, {160, 60}, 34, kHint);
}

}  // namespace scene
