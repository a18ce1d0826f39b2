#include "platform/render/DrawList.h"

#include <algorithm>
#include <unordered_map>

#include "platform/base/Hash.h"
#include "platform/render/Shapes.h"
#include "platform/render/TextureCache.h"

namespace zk::render {
namespace {

uint32_t Packed(Color c) {
  return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | c.a;
}

constexpr size_t kNone = ~size_t{0};

// For each op of `now`, the op of `before` that is the same, or kNone; in order.
std::vector<size_t> Match(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now) {
  std::vector<size_t> found(now.size(), kNone);
  // Most frames are the last one but for a few ops: what leads and what trails is matched in place.
  size_t lead = 0;
  while (lead < before.size() && lead < now.size() && before[lead] == now[lead]) found[lead] = lead, ++lead;
  size_t trail = 0;
  while (trail < before.size() - lead && trail < now.size() - lead &&
         before[before.size() - 1 - trail] == now[now.size() - 1 - trail]) {
    found[now.size() - 1 - trail] = before.size() - 1 - trail;
    ++trail;
  }
  auto word = [](int hi, int lo) { return uint64_t{static_cast<uint32_t>(hi)} << 32 | static_cast<uint32_t>(lo); };
  auto hash = [&word](const DrawOp& o) {
    return Hash().Mix(o.id).Mix(word(o.dst.x, o.dst.y)).Mix(word(o.dst.w, o.dst.h)).Mix(o.color).Value();
  };
  std::unordered_map<uint64_t, std::vector<size_t>> at;
  for (size_t i = lead; i < before.size() - trail; ++i) at[hash(before[i])].push_back(i);
  size_t next = lead;  // ops of `before` ahead of this one can no longer be matched
  for (size_t j = lead; j < now.size() - trail; ++j) {
    auto it = at.find(hash(now[j]));
    if (it == at.end()) continue;
    for (size_t i : it->second)
      if (i >= next && before[i] == now[j]) {
        found[j] = i;
        next = i + 1;
        break;
      }
  }
  return found;
}

// Rectangles that overlap become their union, so that no pixel is drawn twice.
void Merge(std::vector<SDL_Rect>& rects) {
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j)
      if (SDL_HasIntersection(&rects[i], &rects[j])) {
        SDL_UnionRect(&rects[i], &rects[j], &rects[i]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
        j = i;  // the grown one may reach those passed over
      }
}

// Where an op came, went or changed: the areas of the ops of either frame that the other lacks.
std::vector<SDL_Rect> Changed(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now) {
  std::vector<SDL_Rect> rects;
  auto add = [&rects](const SDL_Rect& r) {
    if (!SDL_RectEmpty(&r)) rects.push_back(r);
  };
  std::vector<size_t> found = Match(before, now);
  std::vector<bool> kept(before.size());
  for (size_t j = 0; j < now.size(); ++j)
    if (found[j] == kNone)
      add(now[j].Area());
    else
      kept[found[j]] = true;
  for (size_t i = 0; i < before.size(); ++i)
    if (!kept[i]) add(before[i].Area());
  return rects;
}

// A few places apart are drawn apart; many are drawn as one.
constexpr size_t kMostPlaces = 8;

void Gather(std::vector<SDL_Rect>& rects) {
  SDL_Rect all = rects.front();
  for (const SDL_Rect& r : rects) SDL_UnionRect(&all, &r, &all);
  rects = {all};
}

// What cannot be cut is drawn whole, and may reach further: until nothing more is caught.
void GrowOverScaled(const std::vector<DrawOp>& now, std::vector<SDL_Rect>& rects) {
  for (bool grew = !rects.empty(); grew;) {
    grew = false;
    for (const DrawOp& op : now) {
      if (op.Exact()) continue;
      SDL_Rect a = op.Area(), both{};
      for (SDL_Rect& r : rects)
        if (SDL_IntersectRect(&a, &r, &both) && (both.w != a.w || both.h != a.h)) {
          SDL_UnionRect(&r, &a, &r);
          grew = true;
        }
    }
    Merge(rects);
  }
}

std::vector<SDL_Rect> CutTo(const std::vector<SDL_Rect>& rects, const SDL_Rect& whole) {
  std::vector<SDL_Rect> out;
  for (const SDL_Rect& r : rects)
    if (SDL_Rect in{}; SDL_IntersectRect(&r, &whole, &in)) out.push_back(in);
  return out;
}

}  // namespace

SDL_Rect DrawOp::Area() const {
  SDL_Rect a{};
  return SDL_IntersectRect(&dst, &clip, &a) ? a : SDL_Rect{};
}

void DrawList::Copy(const CachedTexture& t, const SDL_Rect& dst, Color mod, float alpha) {
  if (!t.texture || dst.w <= 0 || dst.h <= 0) return;
  auto a = static_cast<uint8_t>(std::clamp(alpha * mod.a, 0.0f, 255.0f));
  if (a == 0) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(t.texture.get(), nullptr, nullptr, &tw, &th);
  bool plain = a == 255 && mod.r == 255 && mod.g == 255 && mod.b == 255;
  bool unscaled = dst.w == tw && dst.h == th;
  DrawOp op;
  op.texture = t.texture.get();
  op.id = t.id;
  op.dst = dst;
  op.clip = clip_;
  op.color = Packed({mod.r, mod.g, mod.b, a});
  op.how = plain && unscaled && SolidityOf(op.texture) ? DrawOp::Solid : DrawOp::Blend;
  op.scaled = !unscaled;
  ops_.push_back(op);
}

void DrawList::Fill(const SDL_Rect& dst, Color c) {
  if (dst.w <= 0 || dst.h <= 0 || c.a == 0) return;
  DrawOp op;
  op.dst = dst;
  op.clip = clip_;
  op.color = Packed(c);
  op.how = DrawOp::Fill;
  ops_.push_back(op);
}

void DrawList::FillGradient(const SDL_Rect& at, Color top, Color bottom, int from, int to) {
  for (const Bands& b : bands_)
    if (SDL_RectEquals(&b.at, &at) && SDL_RectEquals(&b.clip, &clip_) && b.top == top && b.bottom == bottom &&
        b.from == from && b.to == to) {
      ops_.insert(ops_.end(), b.ops.begin(), b.ops.end());
      return;
    }
  const size_t first = ops_.size();
  for (int y = from; y < to;) {
    Color c = GradientRow(top, bottom, y, at.h);
    int rows = 1;
    while (y + rows < to && GradientRow(top, bottom, y + rows, at.h) == c) ++rows;
    Fill({at.x, at.y + y, at.w, rows}, c);
    y += rows;
  }
  constexpr size_t kKeptBands = 4;
  Bands made{at, clip_, top, bottom, from, to, {ops_.begin() + static_cast<std::ptrdiff_t>(first), ops_.end()}};
  if (bands_.size() < kKeptBands)
    bands_.push_back(std::move(made));
  else
    bands_[nextBands_++ % kKeptBands] = std::move(made);
}

std::vector<SDL_Rect> Damage(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now, int w, int h) {
  std::vector<SDL_Rect> rects = Changed(before, now);
  if (rects.size() > 8 * kMostPlaces) Gather(rects);
  Merge(rects);
  GrowOverScaled(now, rects);
  if (rects.size() > kMostPlaces) Gather(rects);
  return CutTo(rects, {0, 0, w, h});
}

}  // namespace zk::render
