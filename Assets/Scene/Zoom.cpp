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
  // A magnifier beside the number, so the size reads as the zoom and not as a stray digit. Up
  // and left of the pause button: zooming moves that button along the line to the centre, away
  // from here, and its focus ring stays clear too.
  Label(hud, "ZoomIcon", "\U0001F50D", {222, -900}, {48, 60}, 28, kHint);
  zoom.zoomSize = &Label(hud, "ZoomSize", FormatFloat(camera.orthographicSize), {280, -900}, {80, 60}, 34, kHint);
}

}  // namespace scene
