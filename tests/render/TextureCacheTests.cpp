// A texture found through a ref is the one its key would find: a ref must never lead to a texture
// the cache has dropped (freed memory) or to one made again under its key since.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/TextureCache.h"

namespace {

using zk::render::CachedTexture;
using zk::render::TextureCache;
using zk::render::TextureRef;

CachedTexture Sized(int w, int h) {
  CachedTexture t;
  t.width = w, t.height = h;
  return t;
}

TEST(TextureCache, ARefFindsWhatItsKeyFinds) {
  struct Case {
    const char* what;
    std::function<void(TextureCache&)> meanwhile;  // between frame 10, which set the ref, and frame 20
  };
  const Case cases[] = {
      {"nothing happened", [](TextureCache&) {}},
      {"it aged away", [](TextureCache& c) { c.Sweep(20, 5); }},
      {"another aged away",
       [](TextureCache& c) {
         c.Find("a", 19);
         c.Sweep(20, 5);
       }},
      {"it went over the idle cap", [](TextureCache& c) { c.Sweep(11, 100, 0); }},
      {"another went over the idle cap",
       [](TextureCache& c) {
         c.Find("a", 11);
         c.Put("c", Sized(8, 8), 11);
         c.Sweep(11, 100, 0);
       }},
      {"it was made again", [](TextureCache& c) { c.Put("a", Sized(4, 4), 15); }},
      {"it was dropped and made again",
       [](TextureCache& c) {
         c.Sweep(20, 5);
         c.Put("a", Sized(4, 4), 20);
       }},
  };
  for (const Case& k : cases) {
    TextureCache cache;
    cache.Put("a", Sized(4, 4), 0);
    cache.Put("b", Sized(4, 4), 0);
    TextureRef ref;
    ASSERT_NE(cache.Find("a", ref, 10), nullptr) << k.what;
    k.meanwhile(cache);
    CachedTexture* byRef = cache.Find("a", ref, 20);
    CachedTexture* byKey = cache.Find("a", 20);
    EXPECT_EQ(byRef, byKey) << k.what;
    if (byRef && byKey) {
      EXPECT_EQ(byRef->id, byKey->id) << k.what;
    }
    EXPECT_EQ(cache.Find("a", ref, 20), byKey) << k.what << ": and again through the ref as set now";
  }
}

}  // namespace
