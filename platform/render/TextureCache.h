#pragma once
// Textures the renderer made once and draws every frame, by a key that names all that went
// into them. What goes unused for a while is dropped (a shrinking shape leaves many sizes).
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Pixels.h"
#include "platform/render/TextLayout.h"

namespace zk::render {

struct CachedTexture {
  TexturePtr texture;  // null when making it failed: not tried again while cached
  int width = 0, height = 0;
  std::vector<TextLine> lines;  // for text: where each line landed
  uint64_t usedAt = 0;
  uint64_t id = 0;  // set by the cache: no two textures it ever held share one
};

// Where a texture was found, for finding it again without its key: holds while the cache has
// dropped nothing since (a key is a long string to hash, a hundred of them a frame).
struct TextureRef {
  CachedTexture* texture = nullptr;
  uint64_t id = 0;
  uint64_t drops = 0;
};

class TextureCache {
 public:
  CachedTexture* Find(const std::string& key, uint64_t frame) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.usedAt = frame;
    return &it->second;
  }
  // As Find(key), through `ref` while it holds; `ref` is then set to what was found.
  CachedTexture* Find(const std::string& key, TextureRef& ref, uint64_t frame) {
    CachedTexture* t = ref.texture && ref.drops == drops_ && ref.texture->id == ref.id ? ref.texture : Find(key, frame);
    if (t) t->usedAt = frame;
    ref = t ? TextureRef{t, t->id, drops_} : TextureRef{};
    return t;
  }
  CachedTexture& Put(const std::string& key, CachedTexture value, uint64_t frame) {
    value.usedAt = frame;
    value.id = NewId();
    return entries_[key] = std::move(value);
  }
  // A name for a texture made outside the cache, from the same series.
  uint64_t NewId() { return ++ids_; }
  // Drops what went unused for `maxAge` frames, and of what this frame did not use, all past the
  // `idleBytes` most lately used: a window at rest draws no frames to age a finished board's away.
  void Sweep(uint64_t frame, uint64_t maxAge, size_t idleBytes = SIZE_MAX) {
    idle_.clear();
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (frame - it->second.usedAt > maxAge) {
        it = entries_.erase(it);
        ++drops_;
        continue;
      }
      if (it->second.usedAt != frame) idle_.push_back(it);
      ++it;
    }
    std::sort(idle_.begin(), idle_.end(), [](auto a, auto b) { return a->second.usedAt > b->second.usedAt; });
    size_t kept = 0;
    for (auto it : idle_) {
      kept += static_cast<size_t>(it->second.width) * static_cast<size_t>(it->second.height) * 4;
      if (kept > idleBytes) {
        entries_.erase(it);
        ++drops_;
      }
    }
  }

 private:
  std::unordered_map<std::string, CachedTexture> entries_;
  std::vector<std::unordered_map<std::string, CachedTexture>::iterator> idle_;
  uint64_t ids_ = 0;
  uint64_t drops_ = 0;  // entries erased so far: a ref set before the last one may point at nothing
};

}  // namespace zk::render
