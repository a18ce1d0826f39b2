/*
 * Forwards off-screen drawing to the current engine's camera renderer, and pixel reads to the
 * target set as read source. A caller creates a target, renders into it, makes it the source and
 * then reads; rendering does not select the source by itself.
 */
#include "platform/camera/Offscreen.h"

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"

namespace zk {

std::unique_ptr<RenderTarget> Offscreen::CreateTarget(int width, int height, int depthBits, std::string& problem) {
  // Checked before the renderer is looked up, so an empty size gives the same message on every
  // platform.
  if (width <= 0 || height <= 0) {
    problem = "a render target needs a size";
    return nullptr;
  }
  CameraRenderer* r = Engine::Current().Cameras();
  if (!r) {
    problem = "this platform cannot draw off screen";
    return nullptr;
  }
  return r->CreateTarget(width, height, depthBits, problem);
}

bool Offscreen::Render(const Camera* camera, RenderTarget& target, std::string& problem) {
  CameraRenderer* r = Engine::Current().Cameras();
  if (!r) {
    problem = "this platform cannot draw off screen";
    return false;
  }
  return r->Render(camera, target, problem);
}

bool Camera::Render(std::string& problem) const {
  if (!targetTexture) {
    problem = "the camera has no render target";
    return false;
  }
  return Offscreen::Render(this, *targetTexture, problem);
}

// The caller keeps ownership: set another source or null before the target is destroyed, or later
// reads follow a dangling pointer.
void Offscreen::SetReadSource(RenderTarget* target) { Engine::Current().readSource = target; }

RenderTarget* Offscreen::ReadSource() { return Engine::Current().readSource; }

bool Offscreen::ReadPixels(RgbImage& picture, const RectInt& region, int dstX, int dstY, std::string& problem) {
  RenderTarget* source = ReadSource();
  if (!source) {
    problem = "no render target to read from";
    return false;
  }
  return source->ReadPixels(region, picture, dstX, dstY, problem);
}

std::optional<PixelView> Offscreen::PixelsInPlace(const RectInt& region) {
  RenderTarget* source = ReadSource();
  // No source and a source that cannot lend look the same here; ReadPixels tells them apart
  // through its problem text.
  return source ? source->PixelsInPlace(region) : std::nullopt;
}

}  // namespace zk
