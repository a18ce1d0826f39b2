#pragma once
// Textures the renderer made once and draws every frame, by a key that names all that went
// into them. What goes unused for a while is dropped (a shrinking shape leaves many sizes).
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

class TextureCache {
 public:
  CachedTexture* Find(const std::string& key, uint64_t frame) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.usedAt = frame;
    return &it->second;
  }
  CachedTexture& Put(const std::string& key, CachedTexture value, uint64_t frame) {
    value.usedAt = frame;
    value.id = NewId();
    return entries_[key] = std::move(value);
  }
  // A name for a texture made outside the cache, from the same series.
  uint64_t NewId() { return ++ids_; }
  void Sweep(uint64_t frame, uint64_t maxAge) {
    for (auto it = entries_.begin(); it != entries_.end();)
      it = frame - it->second.usedAt > maxAge ? entries_.erase(it) : std::next(it);
  }

 private:
  std::unordered_map<std::string, CachedTexture> entries_;
  uint64_t ids_ = 0;
};

}  // namespace zk::render
