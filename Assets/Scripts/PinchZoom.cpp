#include "Assets/Scripts/PinchZoom.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/EngineFacades.h"

using namespace zk;

namespace {

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Two decimals at most, without trailing zeros: the sums of many small moves ("2.9999995")
// read as the size they are meant to be ("3").
std::string SizeText(float size) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(size));
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

}  // namespace

void PinchZoom::Reflect(ClassBuilder<PinchZoom>& b) {
  b.Field("camera", &PinchZoom::camera)
      .Field("zoomSize", &PinchZoom::zoomSize)
      .Field("orthoZoomSpeed", &PinchZoom::orthoZoomSpeed, FieldRole::Setting);
}

void PinchZoom::Update() {
  if (Input::TouchCount() != 2 || !camera) return;
  Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
  float s = camera->orthographicSize;
  // The upper bound is applied only here, at the start of a two-finger frame: a pinch may
  // leave the size above it until the next one.
  if (s > kMaxSize) {
    camera->orthographicSize = kMaxSize;
  } else {
    float before = Distance(t0.position - t0.deltaPosition, t1.position - t1.deltaPosition);
    float now = Distance(t0.position, t1.position);
    Vec2 canvas = Owner().GetScene().CanvasSize(), screen = Engine::Current().ScreenSize();
    // The canvas point between the fingers (under the pointer, for a wheel) stays where it is.
    Vec2 middle = (t0.position + t1.position) * 0.5f;
    if (screen.x > 0 && screen.y > 0) middle = {middle.x * canvas.x / screen.x, middle.y * canvas.y / screen.y};
    Vec2 held = camera->ToCanvas(middle, canvas);
    camera->orthographicSize = s + (before - now) * orthoZoomSpeed;
    if (camera->orthographicSize < kMinSize) camera->orthographicSize = kMinSize;
    float m = camera->Magnification();
    camera->lookOffset = held - canvas * 0.5f - (middle - canvas * 0.5f) * (1 / m);
  }
  if (zoomSize) zoomSize->text = SizeText(camera->orthographicSize);
}
