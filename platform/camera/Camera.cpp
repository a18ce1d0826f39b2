/*
 * Maps points between the view and the canvas by scaling about the canvas centre and shifting by
 * the clamped look offset. Both directions use the same offset and magnification, which keeps them
 * inverses.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"

namespace zk {

Vec2 Camera::Look(Vec2 canvasSize) const {
  float m = Magnification();
  if (m <= 1 || !std::isfinite(lookOffset.x) || !std::isfinite(lookOffset.y)) return {};
  // Half of what the zoom hides: at magnification 2, a canvas 1000 wide shows 500, so the centre
  // may move 250 either way.
  Vec2 room = canvasSize * (0.5f * (1 - 1 / m));
  return {std::clamp(lookOffset.x, -room.x, room.x), std::clamp(lookOffset.y, -room.y, room.y)};
}

Vec2 Camera::ToCanvas(Vec2 view, Vec2 canvasSize) const {
  Vec2 c = canvasSize * 0.5f, look = Look(canvasSize);
  float m = Magnification();
  return {c.x + look.x + (view.x - c.x) / m, c.y + look.y + (view.y - c.y) / m};
}

Vec2 Camera::FromCanvas(Vec2 canvas, Vec2 canvasSize) const {
  Vec2 c = canvasSize * 0.5f, look = Look(canvasSize);
  float m = Magnification();
  return {c.x + (canvas.x - c.x - look.x) * m, c.y + (canvas.y - c.y - look.y) * m};
}

Camera* SceneCamera(const Scene& scene) { return scene.FindComponent<Camera>(true); }

Vec2 CanvasPointUnderCamera(const Scene& scene, Vec2 view) {
  const Camera* camera = SceneCamera(scene);
  return camera ? camera->ToCanvas(view, scene.CanvasSize()) : view;
}

}  // namespace zk
