#pragma once
// Flat shapes drawn once into surfaces at their exact pixel size: smooth edges, no scaling blur.
#include <optional>

#include "platform/base/Geometry.h"
#include "platform/render/Pixels.h"
#include "platform/ui/Image.h"

namespace zk::render {

struct ShapeStyle {
  int width = 0, height = 0;  // pixels
  float radius = 0;           // pixels, clamped to half the short side
  Color top{255, 255, 255, 255};
  Color bottom{255, 255, 255, 255};  // the same as top unless a gradient is wanted
  std::optional<Color> outline;
  float outlineWidth = 0;  // pixels
  friend bool operator==(const ShapeStyle&, const ShapeStyle&) = default;
};

// Distance from p to the edge of a rounded rectangle centred at the origin (negative inside).
float RoundedRectDistance(float px, float py, float halfW, float halfH, float radius);

SurfacePtr DrawShape(const ShapeStyle& style);
// The fill of row `y` of a shape `height` rows tall, top to bottom (what DrawShape puts there).
Color GradientRow(Color top, Color bottom, int y, int height);

// A soft shadow (or glow) of a rounded rectangle in `color`, `blur` pixels wide on every side.
// The surface is the shape plus `ShadowPad(blur)` around it. With `hole`, what an opaque shape
// shifted by `holeShift` from the shadow would cover is left clear: nobody sees it, and clear
// pixels cost the software renderer nothing.
int ShadowPad(float blur);
SurfacePtr DrawShadow(int width, int height, float radius, float blur, Color color = {0, 0, 0, 255}, bool hole = false,
                      Vec2 holeShift = {});

// An icon as strokes and a triangle with smooth edges, centred in a w x h surface.
SurfacePtr DrawIcon(Icon icon, int w, int h, Color color);

}  // namespace zk::render
