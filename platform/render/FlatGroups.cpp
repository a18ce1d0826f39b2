#include "platform/render/FlatGroups.h"

#include <cmath>

#include "platform/base/Hash.h"
#include "platform/core/SceneObject.h"
#include "platform/render/DecodedPictures.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Shapes.h"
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

SurfacePtr MakeBlank(const Blank& b) {
  SurfacePtr blank = NewSurface(b.w + 2 * b.pad, b.h + 2 * b.pad);
  if (blank && b.shadow) {
    SurfacePtr shadow = DrawShadow(b.w, b.h, b.radius, b.blur, kShadowColor);
    const int at = b.pad - ShadowPad(b.blur);
    if (shadow) BlendOver(blank.get(), shadow.get(), at, at + b.drop);
  }
  SurfacePtr shape = DrawShape({b.w, b.h, b.radius, b.color, b.color, {}, 0});
  if (blank && shape) BlendOver(blank.get(), shape.get(), b.pad, b.pad);
  return blank;
}

SurfacePtr Compose(const SDL_Surface& blank, int pad, const std::vector<PlacedPicture>& pictures) {
  SurfacePtr canvas = NewSurface(blank.w, blank.h);
  if (!canvas) return nullptr;
  SDL_memcpy(canvas->pixels, blank.pixels, static_cast<size_t>(blank.pitch) * static_cast<size_t>(blank.h));
  for (const PlacedPicture& p : pictures) {
    SurfacePtr pic = ResampleRgba(p.rgba->rgba.data(), p.rgba->width, p.rgba->height, p.rect.w, p.rect.h);
    if (!pic) continue;
    Tint(pic.get(), p.color);
    BlendOver(canvas.get(), pic.get(), pad + p.rect.x, pad + p.rect.y);
  }
  return canvas;
}

void FlatGroups::StartFrame(uint64_t frame) {
  frame_ = frame;
  composing_ = std::chrono::steady_clock::duration::zero();
  pending_ = false;
}

void FlatGroups::Ahead(const SceneObject& node, const Box& next) {
  if (spread_) ahead_.emplace_back(&node, next);
}

void FlatGroups::EndFrame(float scale, const DrawState& state) {
  // After the frame's own groups, so that what it draws never waits for what comes next.
  preparing_ = false;
  for (const auto& [node, box] : ahead_)
    if (const Image* face = node->GetComponent<Image>(); face && face->Enabled())
      Make(*node, *face, box, scale, state, true);
  ahead_.clear();
  if (blanks_.size() > 32) blanks_.clear();  // sizes of a window being resized
  // A group not drawn in this frame lets its pictures go (a window at rest draws no frame to age
  // them away); one long gone goes whole, as its texture has.
  constexpr uint64_t kKeepFrames = 240;
  for (auto it = memo_.begin(); it != memo_.end();) {
    if (it->second.shownAt != frame_) it->second.pictures.clear();
    it = frame_ - it->second.shownAt > kKeepFrames ? memo_.erase(it) : std::next(it);
  }
}

const CachedTexture* FlatGroups::Find(const SceneObject& node, const Image& face, const Box& box, float s,
                                      const DrawState& state) {
  return Make(node, face, box, s, state, false);
}

const CachedTexture* FlatGroups::Make(const SceneObject& node, const Image& face, const Box& box, float s,
                                      const DrawState& state, bool ahead) {
  if (face.sprite || face.outline || face.gradientBottom || face.color.a != 255) return nullptr;
  if (&node == state.pressed || &node == state.focus) return nullptr;
  std::vector<Part> parts;
  if (!CollectPictures(node, box, state, parts) || parts.empty()) return nullptr;

  Blank b;
  b.w = Px(box.size.x * s), b.h = Px(box.size.y * s);
  b.radius = face.cornerRadius * std::min(box.scale.x, box.scale.y) * s;
  b.color = face.color;
  b.shadow = face.shadow;
  b.blur = ShadowBlur(std::min(box.size.x, box.size.y)) * s;
  b.drop = face.shadow ? static_cast<int>(std::lround(ShadowDrop(b.blur / s) * s)) : 0;
  b.pad = face.shadow ? ShadowPad(b.blur) + b.drop : 0;
  Vec2 origin{box.center.x - box.size.x / 2, box.center.y - box.size.y / 2};

  // What the texture is made from, as one number: a group drawn as last frame finds its texture
  // without building the texture's name again (a hundred of them, every frame).
  Hash made;
  made.Add(box.size).Add(s).Add(b.radius).Add(face.color).Add(face.shadow);
  for (const Part& p : parts)
    made.Add(p.image->sprite).Add(p.image->color).Add(p.box.center - box.center).Add(p.box.size);
  if (auto memo = memo_.find(&node); memo != memo_.end()) {
    if (ahead && memo->second.aheadMade == made.Value())
      if (CachedTexture* hit = cache_.Find(memo->second.aheadKey, frame_)) return hit;
    if (!ahead && memo->second.made == made.Value())
      if (CachedTexture* hit = cache_.Find(memo->second.key, frame_)) {
        memo->second.shownAt = frame_;
        return hit;
      }
    // The size it was made ahead for has come.
    if (!ahead && memo->second.aheadMade == made.Value())
      if (CachedTexture* hit = cache_.Find(memo->second.aheadKey, frame_)) {
        Memo& m = memo->second;
        m.made = m.aheadMade, m.key = m.aheadKey, m.shownAt = frame_;
        return hit;
      }
  }

  std::vector<PlacedPicture> placed;
  const std::string blankKey = std::to_string(b.w) + "x" + std::to_string(b.h) + "|" + std::to_string(b.radius) + "|" +
                               Hex(face.color) + (face.shadow ? "|s" : "|-");
  std::string key = "flat|" + blankKey;
  std::string content;  // the group's pictures whatever their size
  for (const Part& p : parts) {
    std::shared_ptr<const RgbaImage> rgba = Decoded(*p.image->sprite);
    if (!rgba) continue;
    Box inner = FitInside(p.box, {rgba->width, rgba->height});
    int pw = Px(inner.size.x * s), ph = Px(inner.size.y * s);
    int px = static_cast<int>(std::lround((inner.center.x - origin.x) * s - static_cast<float>(pw) / 2.0f));
    int py = static_cast<int>(std::lround((inner.center.y - origin.y) * s - static_cast<float>(ph) / 2.0f));
    placed.push_back({rgba, {px, py, pw, ph}, p.image->color});
    key += "|" + p.image->sprite->file + "@" + std::to_string(px) + "," + std::to_string(py) + "," +
           std::to_string(pw) + "x" + std::to_string(ph) + Hex(p.image->color);
    content += "|" + p.image->sprite->file + Hex(p.image->color);
  }

  // Ahead, the group keeps its place in the frame: only the name of what it will show is kept.
  auto aheadMade = [&](CachedTexture* t) {
    Memo& m = memo_[&node];
    m.aheadMade = made.Value(), m.aheadKey = key;
    return t;
  };
  auto remember = [&] {
    Memo& m = memo_[&node];
    m.pictures.clear();
    for (const PlacedPicture& p : placed) m.pictures.push_back(p.rgba);
    m.shownAt = frame_;
    return &m;
  };
  if (CachedTexture* t = cache_.Find(key, frame_)) {
    if (ahead) return aheadMade(t);
    Memo* m = remember();
    m->made = made.Value(), m->key = key;
    return t;
  }
  constexpr auto kComposeBudget = std::chrono::microseconds(1000);
  if (ahead && composing_ > kComposeBudget) {
    preparing_ = true;
    return nullptr;
  }
  if (spread_ && composing_ > kComposeBudget) {
    // Over budget: the group's last picture at its old size for a frame or two (a plain copy; a
    // scaled blit would cost what composing does), until a later frame composes it.
    auto last = lastMade_.find(content);
    if (CachedTexture* old = last != lastMade_.end() ? cache_.Find(last->second, frame_) : nullptr) {
      pending_ = true;
      remember();  // its pictures wait with it, decoded once
      return old;
    }
  }
  auto started = std::chrono::steady_clock::now();
  SurfacePtr& blank = blanks_[blankKey];
  if (!blank) blank = MakeBlank(b);
  SurfacePtr canvas = blank ? Compose(*blank, b.pad, placed) : nullptr;
  CachedTexture* t =
      &cache_.Put(key, {Upload(renderer_, canvas.get()), b.w + 2 * b.pad, b.h + 2 * b.pad, {}, 0}, frame_);
  ++composed_;
  composing_ += std::chrono::steady_clock::now() - started;
  if (ahead) return aheadMade(t);
  lastMade_[content] = key;
  Memo* m = remember();
  m->made = made.Value(), m->key = key;
  if (lastMade_.size() > 4096) lastMade_.clear();
  return t;
}

}  // namespace zk::render
