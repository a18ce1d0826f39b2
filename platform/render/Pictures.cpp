/*
 * Answers questions about picture files on demand and keeps the outcome in a Held record hung on
 * the picture's own cache pointer. SizeOf settles for the file's header, while Decoded reads the
 * whole file and fills in the size too. A failure met by either is remembered for both.
 */
#include "platform/render/Pictures.h"

#include <algorithm>
#include <atomic>

#include "platform/base/Log.h"

namespace zk::render {
namespace {

// Decoded pixels up to this size stay with their picture (a 128 px card is 64 KB).
constexpr size_t kKeepBytes = 256 * 1024;

std::atomic<uint64_t> decodes{0};

struct Held {
  PictureSize size;
  bool failed = false;
  std::shared_ptr<const RgbaImage> pixels;
};

Held& HeldBy(const Picture& picture) {
  if (!picture.cache) picture.cache = std::make_shared<Held>();
  return *static_cast<Held*>(picture.cache.get());
}

// A file that failed is not read again every frame.
void Fail(const Picture& picture, Held& held) {
  Debug::Log("render: cannot read picture " + picture.file);
  held = Held{};
  held.failed = true;
}

}  // namespace

std::optional<PictureSize> SizeOf(const Picture& picture) {
  Held& held = HeldBy(picture);
  if (held.failed) return std::nullopt;
  if (held.size.width == 0) {
    std::optional<PngSize> size = ReadPngSize(picture.file);
    if (!size) {
      Fail(picture, held);
      return std::nullopt;
    }
    held.size = {size->width, size->height};
  }
  return held.size;
}

std::shared_ptr<const RgbaImage> Decoded(const Picture& picture) {
  Held& held = HeldBy(picture);
  if (held.pixels) return held.pixels;
  if (held.failed) return nullptr;
  ++decodes;
  std::optional<RgbaImage> decoded = LoadPicturePng(picture.file);
  if (!decoded || decoded->width <= 0 || decoded->height <= 0) {
    Fail(picture, held);
    return nullptr;
  }
  auto pixels = std::make_shared<const RgbaImage>(std::move(*decoded));
  held.size = {pixels->width, pixels->height};
  // A 256 by 256 picture is exactly 262,144 bytes and still stays; anything larger goes to the
  // caller alone and is decoded again on the next request.
  if (pixels->rgba.size() <= kKeepBytes) held.pixels = pixels;
  return pixels;
}

uint64_t DecodeCount() { return decodes.load(); }

Box FitInside(const Box& box, PictureSize picture) {
  // The smaller ratio wins so that both sides fit: a 50 by 50 picture in a 200 by 100 box gives
  // min(4, 2) = 2, hence 100 by 100.
  float fit = std::min(box.size.x / static_cast<float>(picture.width), box.size.y / static_cast<float>(picture.height));
  Box inner = box;
  inner.size = {static_cast<float>(picture.width) * fit, static_cast<float>(picture.height) * fit};
  return inner;
}

}  // namespace zk::render
