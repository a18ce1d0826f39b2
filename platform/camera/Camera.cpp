#include "platform/camera/Camera.h"

#include "platform/core/Scene.h"

namespace zk {

Vec2 Camera::ToCanvas(Vec2 view, Vec2 canvasSize) const {
  Vec2 c = canvasSize * 0.5f;
  float m = Magnification();
  return {c.x + (view.x - c.x) / m, c.y + (view.y - c.y) / m};
}

Vec2 Camera::FromCanvas(Vec2 canvas, Vec2 canvasSize) const {
  Vec2 c = canvasSize * 0.5f;
  float m = Magnification();
  return {c.x + (canvas.x - c.x) * m, c.y + (canvas.y - c.y) * m};
}

Camera* SceneCamera(const Scene& scene) { return scene.FindComponent<Camera>(true); }

Vec2 CanvasPointUnderCamera(const Scene& scene, Vec2 view) {
  const Camera* camera = SceneCamera(scene);
  return camera ? camera->ToCanvas(view, scene.CanvasSize()) : view;
}

}  // namespace zk
