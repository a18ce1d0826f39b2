// A card is a rounded face, its shadow and a picture: three blits, mostly of blended pixels.
// Composed once into one texture per size and picture, it is one blit with an opaque middle,
// which is what lets a board of a hundred cards draw in a few milliseconds in software.
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/Pictures.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Style.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace zk::render {
namespace {

struct Part {
  const Image* image;
  Box box;
};

// Only pictures may hang below a flat group: text, inputs and further shapes draw as they are.
bool CollectPictures(const SceneObject& node, const Box& box, const DrawState& state, std::vector<Part>& out) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    const SceneObject& child = *node.Child(i);
    if (!child.ActiveSelf() || child.IsPendingDestroy()) continue;
    if (&child == state.pressed || &child == state.focus) return false;
    if (child.GetComponent<Text>() || child.GetComponent<TextInput>() || child.GetComponent<Button>()) return false;
    Box childBox = ChildBox(box, child);
    if (const Image* img = child.GetComponent<Image>(); img && img->Enabled()) {
      if (!img->sprite) return false;
      out.push_back({img, childBox});
    }
    if (!CollectPictures(child, childBox, state, out)) return false;
  }
  return true;
}

void Tint(SDL_Surface* s, Color c) {
  if (c == kWhite) return;
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      uint32_t& p = px[y * (s->pitch / 4) + x];
      Color m = Multiply({static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                          static_cast<uint8_t>(p >> 24)},
                         c);
      p = static_cast<uint32_t>(m.a) << 24 | static_cast<uint32_t>(m.r) << 16 | static_cast<uint32_t>(m.g) << 8 | m.b;
    }
}

}  // namespace

bool SceneRenderer::DrawFlat(const SceneObject& node, const Image& face, const Box& box, const Xform& xf) {
  if (face.sprite || face.outline || face.gradientBottom || face.color.a != 255) return false;
  if (&node == state_.pressed || &node == state_.focus) return false;
  std::vector<Part> parts;
  if (!CollectPictures(node, box, state_, parts) || parts.empty()) return false;

  float s = viewport_.scale;
  int w = Px(box.size.x * s), h = Px(box.size.y * s);
  float radius = face.cornerRadius * std::min(box.scale.x, box.scale.y) * s;
  float blur = ShadowBlur(std::min(box.size.x, box.size.y)) * s;
  int drop = face.shadow ? static_cast<int>(std::lround(ShadowDrop(blur / s) * s)) : 0;
  int pad = face.shadow ? ShadowPad(blur) + drop : 0;
  Vec2 origin{box.center.x - box.size.x / 2, box.center.y - box.size.y / 2};

  // What the card's texture is made from, as one number: a card drawn as last frame finds its
  // texture without building the texture's name again (a hundred cards, every frame).
  uint64_t made = 1469598103934665603ull;
  auto mix = [&made](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) made = (made ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  };
  for (float v : {box.size.x, box.size.y, s, radius}) mix(&v, sizeof v);
  mix(&face.color, sizeof face.color);
  mix(&face.shadow, sizeof face.shadow);
  for (const Part& p : parts) {
    mix(&p.image->sprite, sizeof p.image->sprite);
    mix(&p.image->color, sizeof p.image->color);
    Vec2 offset = p.box.center - box.center;
    for (float v : {offset.x, offset.y, p.box.size.x, p.box.size.y}) mix(&v, sizeof v);
  }
  if (auto memo = flatMemo_.find(&node); memo != flatMemo_.end() && memo->second.made == made)
    if (CachedTexture* hit = cache_.Find(memo->second.key, frame_)) {
      Blit(*hit, Place(box, xf, hit->width, hit->height), kWhite, xf.alpha);
      return true;
    }

  struct Placed {
    std::shared_ptr<const RgbaImage> rgba;
    SDL_Rect rect;  // inside the face, pixels
    Color color;
    std::string file;
  };
  std::vector<Placed> placed;
  const std::string blankKey = std::to_string(w) + "x" + std::to_string(h) + "|" + std::to_string(radius) + "|" +
                               Hex(face.color) + (face.shadow ? "|s" : "|-");
  std::string key = "flat|" + blankKey;
  std::string content;  // the card's pictures whatever their size
  for (const Part& p : parts) {
    std::shared_ptr<const RgbaImage> rgba = Decoded(*p.image->sprite);
    if (!rgba) continue;
    Box inner = FitInside(p.box, {rgba->width, rgba->height});
    int pw = Px(inner.size.x * s), ph = Px(inner.size.y * s);
    int px = static_cast<int>(std::lround((inner.center.x - origin.x) * s - pw / 2.0f));
    int py = static_cast<int>(std::lround((inner.center.y - origin.y) * s - ph / 2.0f));
    placed.push_back({rgba, {px, py, pw, ph}, p.image->color, p.image->sprite->file});
    key += "|" + p.image->sprite->file + "@" + std::to_string(px) + "," + std::to_string(py) + "," +
           std::to_string(pw) + "x" + std::to_string(ph) + Hex(p.image->color);
    content += "|" + p.image->sprite->file + Hex(p.image->color);
  }

  CachedTexture* t = cache_.Find(key, frame_);
  if (t) flatMemo_[&node] = {made, key};
  constexpr auto kComposeBudget = std::chrono::microseconds(1000);
  if (!t && spread_ && composing_ > kComposeBudget) {
    // Over budget: the card's last picture at its old size for a frame or two (a plain copy; a
    // scaled blit would cost what composing does), until a later frame composes it.
    auto last = lastComposed_.find(content);
    if (CachedTexture* old = last != lastComposed_.end() ? cache_.Find(last->second, frame_) : nullptr) {
      pending_ = true;
      Blit(*old, Place(box, xf, old->width, old->height), kWhite, xf.alpha);
      return true;
    }
  }
  if (!t) {
    auto started = std::chrono::steady_clock::now();
    // The face and its shadow are the same for every card of a size: made once per size.
    SurfacePtr& blank = blankCards_[blankKey];
    if (!blank) {
      blank = NewSurface(w + 2 * pad, h + 2 * pad);
      if (blank && face.shadow) {
        SurfacePtr shadow = DrawShadow(w, h, radius, blur, kShadowColor);
        if (shadow) BlendOver(blank.get(), shadow.get(), pad - ShadowPad(blur), pad - ShadowPad(blur) + drop);
      }
      SurfacePtr shape = render::DrawShape({w, h, radius, face.color, face.color, {}, 0});
      if (blank && shape) BlendOver(blank.get(), shape.get(), pad, pad);
    }
    SurfacePtr canvas = blank ? NewSurface(blank->w, blank->h) : nullptr;
    if (canvas)
      SDL_memcpy(canvas->pixels, blank->pixels, static_cast<size_t>(blank->pitch) * static_cast<size_t>(blank->h));
    if (canvas) {
      for (const Placed& p : placed) {
        SurfacePtr pic = ResampleRgba(p.rgba->rgba.data(), p.rgba->width, p.rgba->height, p.rect.w, p.rect.h);
        if (!pic) continue;
        Tint(pic.get(), p.color);
        BlendOver(canvas.get(), pic.get(), pad + p.rect.x, pad + p.rect.y);
      }
    }
    t = &cache_.Put(key, {Upload(renderer_, canvas.get()), w + 2 * pad, h + 2 * pad, {}, 0}, frame_);
    lastComposed_[content] = key;
    flatMemo_[&node] = {made, key};
    if (lastComposed_.size() > 4096) lastComposed_.clear();
    composing_ += std::chrono::steady_clock::now() - started;
  }
  Blit(*t, Place(box, xf, t->width, t->height), kWhite, xf.alpha);
  return true;
}

}  // namespace zk::render
