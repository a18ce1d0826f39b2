#include "platform/render/DecodedPictures.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

namespace zk::render {
namespace {

// Decoded pixels up to this size are found again while anything holds them (a 128 px square is
// 64 KB): a flat group keeps its pictures while it shows, since every new size scales them again.
constexpr size_t kKeepBytes = 256 * 1024;

std::atomic<uint64_t> decodes{0};

struct Held {
  PictureSize size;
  bool failed = false;
  std::weak_ptr<const RgbaImage> kept;
  std::shared_ptr<const RgbaImage> ahead;  // decoded ahead of its first frame, until that frame takes it
};

// Pictures decoded ahead, for ForgetDecodedAhead; the scene's thread hands them over with the scene.
std::mutex aheadLock;
std::vector<std::weak_ptr<void>> aheadHeld;

Held& HeldBy(const PictureAsset& picture) {
  if (!picture.cache) picture.cache = std::make_shared<Held>();
  return *static_cast<Held*>(picture.cache.get());
}

// A file that failed is not read again every frame.
void Fail(const PictureAsset& picture, Held& held) {
  Debug::Log("render: cannot read picture " + picture.file);
  held = Held{};
  held.failed = true;
}

}  // namespace

bool CoversCanvas(const SceneObject& node) {
  if (node.IsPendingDestroy() || !node.ActiveSelf() || !node.fillParent) return false;
  if (node.position.x != 0 || node.position.y != 0 || node.scale.x != 1 || node.scale.y != 1) return false;
  if (const auto* anim = node.GetComponent<Animator>(); anim && anim->CurrentClip()) return false;
  const auto* img = node.GetComponent<Image>();
  if (img && img->Enabled() && !img->sprite && img->icon == Icon::None && img->cornerRadius <= 0 &&
      img->color.a == 255 && (!img->gradientBottom || img->gradientBottom->a == 255))
    return true;
  for (int i = 0; i < node.ChildCount(); ++i)
    if (CoversCanvas(*node.Child(i))) return true;
  return false;
}

int FirstUncovered(const SceneObject& root, const SceneObject* zoomed) {
  for (int i = root.ChildCount() - 1; i > 0; --i)
    if (root.Child(i) != zoomed && CoversCanvas(*root.Child(i))) return i;
  return 0;
}

std::optional<PictureSize> SizeOf(const PictureAsset& picture) {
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

std::shared_ptr<const RgbaImage> Decoded(const PictureAsset& picture) {
  Held& held = HeldBy(picture);
  if (held.ahead) return std::move(held.ahead);
  if (std::shared_ptr<const RgbaImage> kept = held.kept.lock()) return kept;
  if (held.failed) return nullptr;
  ++decodes;
  std::optional<RgbaImage> decoded = LoadPicturePng(picture.file);
  if (!decoded || decoded->width <= 0 || decoded->height <= 0) {
    Fail(picture, held);
    return nullptr;
  }
  auto pixels = std::make_shared<const RgbaImage>(std::move(*decoded));
  held.size = {pixels->width, pixels->height};
  if (pixels->rgba.size() <= kKeepBytes) held.kept = pixels;
  return pixels;
}

SurfacePtr Scaled(const PictureAsset& picture, int w, int h) {
  Held& held = HeldBy(picture);
  std::optional<PictureSize> size = SizeOf(picture);
  const bool large = size && static_cast<size_t>(size->width) * static_cast<size_t>(size->height) * 4 > kKeepBytes;
  // A large picture nobody holds is scaled from its rows as they are read: its whole pixels are
  // never in memory beside the scaled ones and the texture.
  if (large && !held.ahead && held.kept.expired())
    if (std::unique_ptr<PngRows> rows = PngRows::Open(picture.file)) {
      ++decodes;
      SurfacePtr out = ResampleRows([&](int y) { return rows->Row(y); }, rows->Width(), rows->Height(), w, h);
      if (!out) Fail(picture, held);
      return out;
    }
  std::shared_ptr<const RgbaImage> rgba = Decoded(picture);
  if (!rgba) return nullptr;
  return ResampleRgba(rgba->rgba.data(), rgba->width, rgba->height, w, h);
}

std::shared_ptr<const RgbaImage> Kept(const PictureAsset& picture) {
  Held& held = HeldBy(picture);
  return held.ahead ? held.ahead : held.kept.lock();
}

void DecodeAhead(const PictureAsset& picture) {
  Held& held = HeldBy(picture);
  if (held.ahead || held.failed || !held.kept.expired()) return;
  std::shared_ptr<const RgbaImage> pixels = Decoded(picture);
  if (!pixels) return;
  held.ahead = std::move(pixels);
  std::lock_guard lock(aheadLock);
  aheadHeld.push_back(picture.cache);
}

namespace {

void DecodeShown(const SceneObject& node) {
  if (node.IsPendingDestroy() || !node.ActiveSelf()) return;
  if (const auto* img = node.GetComponent<Image>(); img && img->Enabled() && img->sprite) DecodeAhead(*img->sprite);
  for (int i = 0; i < node.ChildCount(); ++i) DecodeShown(*node.Child(i));
}

}  // namespace

void DecodeAhead(const SceneObject& root) {
  // What a cover of the whole canvas hides is not drawn in the first frame.
  const int first = FirstUncovered(root);
  if (root.Parent() || first == 0) return DecodeShown(root);
  for (int i = first; i < root.ChildCount(); ++i) DecodeShown(*root.Child(i));
}

void ForgetDecodedAhead() {
  std::lock_guard lock(aheadLock);
  for (const std::weak_ptr<void>& w : aheadHeld)
    if (std::shared_ptr<void> cache = w.lock()) static_cast<Held*>(cache.get())->ahead.reset();
  aheadHeld.clear();
}

uint64_t DecodeCount() { return decodes.load(); }

Box FitInside(const Box& box, PictureSize picture) {
  float fit = std::min(box.size.x / static_cast<float>(picture.width), box.size.y / static_cast<float>(picture.height));
  Box inner = box;
  inner.size = {static_cast<float>(picture.width) * fit, static_cast<float>(picture.height) * fit};
  return inner;
}

std::string ScaledPictureKey(const PictureAsset& picture, int w, int h) {
  return "pic|" + picture.file + "|" + std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace zk::render
