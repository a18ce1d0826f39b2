#include "platform/render/FlatGroups.h"

#include <algorithm>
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
  const PictureAsset* sprite;
  Box box;
};

// Only pictures may hang below a flat group: text, inputs and further shapes draw as they are.
// `instead`, when set, is shown in every picture's place.
bool CollectPictures(const SceneObject& node, const Box& box, const DrawState& state, const PictureAsset* instead,
                     std::vector<Part>& out) {
  for (int i = 0; i < node.ChildCount(); ++i) {
    const SceneObject& child = *node.Child(i);
    if (!child.ActiveSelf() || child.IsPendingDestroy()) continue;
    if (&child == state.pressed || &child == state.focus) return false;
    if (child.GetComponent<Text>() || child.GetComponent<TextInput>() || child.GetComponent<Button>()) return false;
    Box childBox = ChildBox(box, child);
    if (const Image* img = child.GetComponent<Image>(); img && img->Enabled()) {
      const PictureAsset* sprite = instead ? instead : img->sprite;
      if (!sprite) return false;
      out.push_back({img, sprite, childBox});
    }
    if (!CollectPictures(child, childBox, state, instead, out)) return false;
  }
  return true;
}

Blank BlankOf(const Image& face, const Box& box, float s) {
  Blank b;
  b.w = Px(box.size.x * s), b.h = Px(box.size.y * s);
  b.radius = face.cornerRadius * std::min(box.scale.x, box.scale.y) * s;
  b.color = face.color;
  b.shadow = face.shadow;
  b.blur = ShadowBlur(std::min(box.size.x, box.size.y)) * s;
  b.drop = face.shadow ? static_cast<int>(std::lround(ShadowDrop(b.blur / s) * s)) : 0;
  b.pad = face.shadow ? ShadowPad(b.blur) + b.drop : 0;
  return b;
}

// What the texture is made from, as one number: a group drawn as last frame finds its texture
// without building the texture's name again (a hundred of them, every frame).
uint64_t MadeFrom(const Blank& blank, const Image& face, const Box& box, float s, const std::vector<Part>& parts) {
  Hash made;
  made.Add(box.size).Add(s).Add(blank.radius).Add(face.color).Add(face.shadow);
  for (const Part& p : parts) made.Add(p.sprite).Add(p.image->color).Add(p.box.center - box.center).Add(p.box.size);
  return made.Value();
}

// The pictures' places in the face's pixels, and the texture's name: from the pictures' sizes
// alone, so that a texture made already is found without decoding anything.
void Name(GroupPlan& plan, const Image& face, const Box& box, float s, const std::vector<Part>& parts) {
  const Blank& b = plan.blank;
  plan.blankKey = std::to_string(b.w) + "x" + std::to_string(b.h) + "|" + std::to_string(b.radius) + "|" +
                  Hex(face.color) + (face.shadow ? "|s" : "|-");
  plan.key = "flat|" + plan.blankKey;
  const Vec2 origin{box.center.x - box.size.x / 2, box.center.y - box.size.y / 2};
  for (const Part& p : parts) {
    std::optional<PictureSize> size = SizeOf(*p.sprite);
    if (!size) continue;
    Box inner = FitInside(p.box, *size);
    int pw = Px(inner.size.x * s), ph = Px(inner.size.y * s);
    int px = static_cast<int>(std::lround((inner.center.x - origin.x) * s - static_cast<float>(pw) / 2.0f));
    int py = static_cast<int>(std::lround((inner.center.y - origin.y) * s - static_cast<float>(ph) / 2.0f));
    plan.placed.push_back({nullptr, {px, py, pw, ph}, p.image->color});
    plan.sprites.push_back(p.sprite);
    plan.key += "|" + p.sprite->file + "@" + std::to_string(px) + "," + std::to_string(py) + "," + std::to_string(pw) +
                "x" + std::to_string(ph) + Hex(p.image->color);
    plan.content += "|" + p.sprite->file + Hex(p.image->color);
  }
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
    if (!p.rgba) continue;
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
  busy_ = false;
}

void FlatGroups::Ahead(const SceneObject& node, const Box& next, const PictureAsset* picture) {
  if (spread_) ahead_.push_back({&node, next, picture});
}

void FlatGroups::EndFrame(float scale, const DrawState& state) {
  // After the frame's own groups, so that what it draws never waits for what comes next; and not
  // in a frame that made its own or took what was made ahead (the step itself): the next one.
  preparing_ = busy_ && !ahead_.empty();
  for (size_t i = 0; !busy_ && i < ahead_.size(); ++i)
    if (const Image* face = ahead_[i].node->GetComponent<Image>(); face && face->Enabled())
      Make(*ahead_[i].node, *face, ahead_[i].box, scale, state, ahead_[i].picture, true);
  ahead_.clear();
  if (blanks_.size() > 32) blanks_.clear();  // sizes of a window being resized
  // A group not drawn in this frame lets its pictures go (a window at rest draws no frame to age
  // them away); one long gone goes whole, as its texture has.
  constexpr uint64_t kKeepFrames = 240;
  for (auto it = memo_.begin(); it != memo_.end();) {
    if (it->second.shownAt != frame_ && it->second.aheadAt != frame_) it->second.pictures.clear();
    it = frame_ - std::max(it->second.shownAt, it->second.aheadAt) > kKeepFrames ? memo_.erase(it) : std::next(it);
  }
}

const CachedTexture* FlatGroups::Find(const SceneObject& node, const Image& face, const Box& box, float s,
                                      const DrawState& state) {
  return Make(node, face, box, s, state, nullptr, false);
}

// The texture the node was last given for what it is made from, now or ahead.
const CachedTexture* FlatGroups::Remembered(const SceneObject& node, uint64_t made, bool ahead) {
  auto memo = memo_.find(&node);
  if (memo == memo_.end()) return nullptr;
  Memo& m = memo->second;
  if (ahead) {
    CachedTexture* hit = m.aheadMade == made ? cache_.Find(m.aheadKey, frame_) : nullptr;
    if (hit) m.aheadAt = frame_;
    return hit;
  }
  if (m.made == made)
    if (CachedTexture* hit = cache_.Find(m.key, m.shown, frame_)) {
      m.shownAt = frame_;
      // Used while the group shows, the pictures scaled for its parts are not idle: the keyboard
      // passing over a board again finds each one made.
      if (m.partsMade == made)
        for (Memo::Part& part : m.parts) cache_.Find(part.key, part.ref, frame_);
      return hit;
    }
  // The size it was made ahead for has come.
  if (m.aheadMade == made)
    if (CachedTexture* hit = cache_.Find(m.aheadKey, frame_)) {
      m.made = m.aheadMade, m.key = m.aheadKey, m.shownAt = frame_, m.shown = {};
      busy_ = true;
      return hit;
    }
  return nullptr;
}

// Decodes the plan's pictures (those a memo holds are found again), composes and uploads them.
CachedTexture* FlatGroups::Composed(GroupPlan& plan) {
  for (size_t i = 0; i < plan.placed.size(); ++i) plan.placed[i].rgba = Decoded(*plan.sprites[i]);
  SurfacePtr& blank = blanks_[plan.blankKey];
  if (!blank) blank = MakeBlank(plan.blank);
  SurfacePtr canvas = blank ? Compose(*blank, plan.blank.pad, plan.placed) : nullptr;
  const int w = plan.blank.w + 2 * plan.blank.pad, h = plan.blank.h + 2 * plan.blank.pad;
  ++composed_;
  return &cache_.Put(plan.key, {Upload(renderer_, canvas.get()), w, h, {}, 0}, frame_);
}

CachedTexture* FlatGroups::Given(const SceneObject& node, const GroupPlan& plan, bool ahead, CachedTexture* t,
                                 bool madeFor) {
  Memo& m = memo_[&node];
  // Its pictures, held for its next size: a copy made from it later (the next card) finds them too.
  m.pictures.clear();
  for (size_t i = 0; i < plan.sprites.size(); ++i)
    if (auto rgba = plan.placed[i].rgba ? plan.placed[i].rgba : Kept(*plan.sprites[i])) m.pictures.push_back(rgba);
  // Ahead, the group keeps its place in the frame: only the name of what it will show is kept.
  if (ahead) {
    m.aheadMade = plan.made, m.aheadKey = plan.key, m.aheadAt = frame_;
    return t;
  }
  m.shownAt = frame_;
  if (madeFor) m.made = plan.made, m.key = plan.key, m.shown = {};
  return t;
}

void FlatGroups::NoteParts(const SceneObject& node, const Image& face, const Box& box, float s, const DrawState& state,
                           Memo& m) {
  std::vector<Part> parts;
  if (!CollectPictures(node, box, state, nullptr, parts) || parts.empty()) return;
  GroupPlan plan;
  plan.blank = BlankOf(face, box, s);
  plan.made = MadeFrom(plan.blank, face, box, s, parts);
  if (plan.made == m.partsMade) return;
  Name(plan, face, box, s, parts);
  m.parts.clear();
  for (size_t i = 0; i < plan.sprites.size(); ++i)
    m.parts.push_back({ScaledPictureKey(*plan.sprites[i], plan.placed[i].rect.w, plan.placed[i].rect.h), {}});
  m.partsMade = plan.made;
}

const CachedTexture* FlatGroups::Make(const SceneObject& node, const Image& face, const Box& box, float s,
                                      const DrawState& state, const PictureAsset* instead, bool ahead) {
  if (face.sprite || face.outline || face.gradientBottom || face.color.a != 255) return nullptr;
  if (&node == state.pressed || &node == state.focus) {
    // Drawn by its parts while it is pressed or focused, it still shows: its pictures stay held, or
    // every card the keyboard passes over would be decoded again.
    if (auto memo = memo_.find(&node); memo != memo_.end()) {
      memo->second.shownAt = frame_;
      NoteParts(node, face, box, s, state, memo->second);
    }
    return nullptr;
  }
  std::vector<Part> parts;
  if (!CollectPictures(node, box, state, instead, parts) || parts.empty()) return nullptr;
  GroupPlan plan;
  plan.blank = BlankOf(face, box, s);
  plan.made = MadeFrom(plan.blank, face, box, s, parts);
  if (const CachedTexture* hit = Remembered(node, plan.made, ahead)) return hit;
  busy_ = busy_ || !ahead;  // a group shows something new
  Name(plan, face, box, s, parts);
  if (CachedTexture* t = cache_.Find(plan.key, frame_)) return Given(node, plan, ahead, t, true);
  constexpr auto kComposeBudget = std::chrono::microseconds(1000);
  if (composing_ > kComposeBudget) {
    if (ahead) {
      preparing_ = true;
      return nullptr;
    }
    // Over budget: the group's last picture at its old size for a frame or two (a plain copy; a
    // scaled blit would cost what composing does), until a later frame composes it.
    auto last = spread_ ? lastMade_.find(plan.content) : lastMade_.end();
    if (CachedTexture* old = last != lastMade_.end() ? cache_.Find(last->second, frame_) : nullptr) {
      pending_ = true;
      return Given(node, plan, false, old, false);
    }
  }
  auto started = std::chrono::steady_clock::now();
  CachedTexture* t = Composed(plan);
  composing_ += std::chrono::steady_clock::now() - started;
  if (!ahead) {
    lastMade_[plan.content] = plan.key;
    if (lastMade_.size() > 4096) lastMade_.clear();
  }
  return Given(node, plan, ahead, t, true);
}

}  // namespace zk::render
