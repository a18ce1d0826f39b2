#pragma once
// Drawing a camera's view somewhere other than the screen, and reading its pixels back: what a
// screenshot needs. The engine holds a CameraRenderer that the backend implements with its
// renderer; components use the static calls of `Offscreen`.
#include <memory>
#include <optional>
#include <string>

#include "platform/image/RgbImage.h"

namespace zk {

class Camera;

// A region of pixels; its origin is its bottom-left corner, counted from the bottom-left of
// what it is cut from, as graphics hardware counts.
struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;
};

// An off-screen image of a fixed size that a camera can be drawn into.
class RenderTarget {
 public:
  RenderTarget(int width, int height, int depthBits) : width(width), height(height), depth(depthBits) {}
  virtual ~RenderTarget() = default;
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Copies `region` into `into` with the region's bottom-left corner at (dstX, dstY) of the
  // picture, also counted from the bottom. Only what lies inside both is copied; the rest of the
  // picture keeps its pixels. False (and `problem`) when the target cannot be read.
  virtual bool ReadPixels(const RectInt& region, RgbImage& into, int dstX, int dstY, std::string& problem) = 0;

  // `region`'s pixels where the target keeps them, in its own layout, with no copy: good until it
  // is drawn again or goes. None where it cannot lend them (a texture elsewhere, a region that
  // reaches outside it): ReadPixels then copies.
  virtual std::optional<PixelView> PixelsInPlace(const RectInt& region) {
    (void)region;
    return std::nullopt;
  }

  // Told before drawing: only `region` will be read, so the renderer may leave the rest undrawn.
  // What a read takes from outside it is then unspecified.
  void WillRead(const RectInt& region) { willRead_ = region; }
  const std::optional<RectInt>& WillRead() const { return willRead_; }

  const int width, height, depth;

 private:
  std::optional<RectInt> willRead_;
};

class CameraRenderer {
 public:
  virtual ~CameraRenderer() = default;
  // Null (and `problem`) when the target cannot be made.
  virtual std::unique_ptr<RenderTarget> CreateTarget(int width, int height, int depthBits, std::string& problem) = 0;
  // Draws the scene as `camera` sees it (null: as the screen shows it) into `target`.
  virtual bool Render(const Camera* camera, RenderTarget& target, std::string& problem) = 0;
};

// What components call. The read source is the target that pixel reads come from.
struct Offscreen {
  static std::unique_ptr<RenderTarget> CreateTarget(int width, int height, int depthBits, std::string& problem);
  static bool Render(const Camera* camera, RenderTarget& target, std::string& problem);
  static void SetReadSource(RenderTarget* target);
  static RenderTarget* ReadSource();
  // Reads `region` of the read source into `picture` at (dstX, dstY), bottom-left origins.
  static bool ReadPixels(RgbImage& picture, const RectInt& region, int dstX, int dstY, std::string& problem);
  // The read source's own pixels of `region`, where it can lend them.
  static std::optional<PixelView> PixelsInPlace(const RectInt& region);
};

}  // namespace zk
