#pragma once
// The spaces a point passes through before the UI takes it: the window's points (as the system
// reports them), the window's pixels, the canvas's design units where the canvas is drawn in
// those pixels, and the engine's screen (the canvas stretched over it: what touches and script
// lines are in). The camera's zoom comes after, in the UI. Made anew for every event, since a
// window may change size between two of them.
#include "platform/base/Geometry.h"

namespace zk {

struct ScreenSpace {
  Vec2 window;  // the window's size in points
  Vec2 pixels;  // its size in pixels
  Vec2 canvas;  // the design canvas
  Vec2 screen;  // the engine's screen, in pixels
  // Where the canvas lands in the pixels: its corner and its scale.
  Vec2 origin;
  float scale = 1;

  // With no window to letterbox in (headless): the canvas stretched over the screen.
  static ScreenSpace Stretched(Vec2 size, Vec2 design) { return {size, size, design, size, {}, 0}; }

  Vec2 PixelOf(Vec2 point) const {
    return {window.x > 0 ? point.x * pixels.x / window.x : point.x,
            window.y > 0 ? point.y * pixels.y / window.y : point.y};
  }
  Vec2 DesignOf(Vec2 point) const {
    if (scale <= 0) return DesignOfScreen(point);
    Vec2 p = PixelOf(point);
    return {(p.x - origin.x) / scale, (p.y - origin.y) / scale};
  }
  Vec2 ScreenOfDesign(Vec2 design) const {
    if (canvas.x <= 0 || canvas.y <= 0) return design;
    return {design.x * screen.x / canvas.x, design.y * screen.y / canvas.y};
  }
  Vec2 ScreenOf(Vec2 point) const { return ScreenOfDesign(DesignOf(point)); }
  Vec2 DesignOfScreen(Vec2 point) const { return {point.x * canvas.x / screen.x, point.y * canvas.y / screen.y}; }
};

}  // namespace zk
