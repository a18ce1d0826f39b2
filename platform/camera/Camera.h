#pragma once
// An orthographic camera over the UI canvas. Its size is half the visible height in world
// units; at `canvasHalfHeight` the whole canvas shows, smaller sizes show less of it, larger
// ones more (the rest is background).
#include <cmath>
#include <string>

#include "platform/base/Geometry.h"
#include "platform/core/Component.h"
#include "platform/core/Inspect.h"

namespace zk {

class RenderTarget;
class Scene;

class Camera final : public Component {
  ZK_COMPONENT(Camera)
 public:
  static constexpr float kCanvasHalfHeight = 5.0f;

  float orthographicSize = kCanvasHalfHeight;
  float canvasHalfHeight = kCanvasHalfHeight;
  // While set, the camera draws into it rather than onto the screen.
  RenderTarget* targetTexture = nullptr;

  // Draws the camera's view once into `targetTexture`; false (and `problem`) when it cannot.
  bool Render(std::string& problem) const;

  // What it looks at: the canvas that zooms. Whatever else lies under the scene's root is drawn
  // over it as it is (a size label that must stay in sight).
  Ref<SceneObject> target;

  // How many times larger than the canvas's own scale things appear: 1 at the whole canvas.
  // A size that is not above zero shows the canvas as it is.
  float Magnification() const {
    return orthographicSize > 0 && canvasHalfHeight > 0 ? canvasHalfHeight / orthographicSize : 1.0f;
  }

  // Which canvas point the view's centre shows, as an offset from the canvas's centre in design
  // units: zero, the centre, unless a zoom moved it (about the fingers or the pointer).
  Vec2 lookOffset;
  // The offset as far as this size lets it go: the view never leaves the canvas, and showing all
  // of it (or more) centres it.
  Vec2 Look(Vec2 canvasSize) const;

  // Between a point of the view and the canvas point under it, in design units.
  Vec2 ToCanvas(Vec2 view, Vec2 canvasSize) const;
  Vec2 FromCanvas(Vec2 canvas, Vec2 canvasSize) const;
};

// The scene's camera, the first enabled one; null when it has none.
Camera* SceneCamera(const Scene& scene);
// A point of the view as the canvas under the scene's camera has it (itself with no camera).
Vec2 CanvasPointUnderCamera(const Scene& scene, Vec2 view);

template <>
struct Inspector<Ref<Camera>> {
  static void Dump(const Ref<Camera>& c, const std::string& key, StateDump& d) {
    d.Put(key + ".orthographicSize", c ? json::Number(c->orthographicSize) : json::Null());
  }
  static SetResult SetProperty(Ref<Camera>& c, std::string_view prop, std::string_view text) {
    if (!c) return "the reference is unset";
    if (prop == "orthographicSize") {
      float v = 0;
      if (!ParseFloat(text, v) || !std::isfinite(v)) return "not a number: " + std::string(text);
      c->orthographicSize = v;
      return {};
    }
    if (prop == "active" || prop == "enabled") {
      bool on = false;
      if (!ParseBool(text, on)) return "not true or false: " + std::string(text);
      c->SetEnabled(on);
      return {};
    }
    return "no property " + std::string(prop);
  }
};

}  // namespace zk
