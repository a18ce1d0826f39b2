#include "platform/render/Pictures.h"

#include <algorithm>
#include <memory>

#include "platform/base/Log.h"

namespace zk::render {

const RgbaImage* Decoded(const Picture& picture) {
  if (!picture.cache) {
    auto decoded = LoadPicturePng(picture.file);
    if (!decoded) Debug::Log("render: cannot read picture " + picture.file);
    // An empty image marks a file that failed, so it is not read again every frame.
    picture.cache = std::make_shared<RgbaImage>(decoded ? std::move(*decoded) : RgbaImage{});
  }
  const auto* image = static_cast<const RgbaImage*>(picture.cache.get());
  return image->width > 0 && image->height > 0 ? image : nullptr;
}

Box FitInside(const Box& box, const RgbaImage& image) {
  float fit = std::min(box.size.x / static_cast<float>(image.width), box.size.y / static_cast<float>(image.height));
  Box inner = box;
  inner.size = {static_cast<float>(image.width) * fit, static_cast<float>(image.height) * fit};
  return inner;
}

}  // namespace zk::render
