#pragma once
// A flat group is a shape that carries only pictures: its face, its soft shadow and the pictures
// on it are three or more blended copies (the game's cards). Composed once per size and pictures
// into one texture, it is one copy with an opaque middle, which is what lets a board of a hundred
// of them draw in a few milliseconds in software.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/image/PngFile.h"
#include "platform/render/Pixels.h"
#include "platform/render/TextureCache.h"
#include "platform/ui/Layout.h"

namespace zk {
class SceneObject;
class Image;
struct PictureAsset;
}  // namespace zk

namespace zk::render {

struct DrawState;

// The face and its shadow, the same for every group of one size: `pad` pixels of shadow all round.
struct Blank {
  int w = 0, h = 0;  // the face
  float radius = 0;
  Color color;
  bool shadow = false;
  float blur = 0;
  int drop = 0, pad = 0;
};
SurfacePtr MakeBlank(const Blank& blank);

// A picture on a face, at its place in the face's pixels.
struct PlacedPicture {
  std::shared_ptr<const RgbaImage> rgba;
  SDL_Rect rect;
  Color color;  // multiplies the picture's pixels
};
// The pictures scaled to their places and blended over a copy of the blank, at `pad` in.
SurfacePtr Compose(const SDL_Surface& blank, int pad, const std::vector<PlacedPicture>& pictures);

// What a group's texture is made of: its blank and its pictures placed on it.
struct GroupPlan {
  Blank blank;
  uint64_t made = 0;  // what it is made from, as one number
  std::string blankKey, key;
  std::string content;  // the group's pictures whatever their size
  std::vector<PlacedPicture> placed;
  std::vector<const PictureAsset*> sprites;  // decoded only when composed
};

class FlatGroups {
 public:
  FlatGroups(SDL_Renderer* renderer, TextureCache& cache) : renderer_(renderer), cache_(cache) {}

  // Groups of a new size are composed a millisecond's worth per frame, the rest showing their
  // last picture for a frame or two.
  void SpreadComposing(bool spread) { spread_ = spread; }
  void StartFrame(uint64_t frame);
  // The texture that draws `node` whole (the face `face` and what hangs below it, laid out in
  // `box`, at `scale` output pixels a design unit), or null when it is not a flat group.
  const CachedTexture* Find(const SceneObject& node, const Image& face, const Box& box, float scale,
                            const DrawState& state);
  // Some group of the frame shows its last picture: the next frame composes it.
  bool Pending() const { return pending_; }
  // `node`, drawn in this frame, will be laid out in `next`: what the frame's budget leaves
  // composes it at that size before it is needed. With `picture`, `node` is the hidden original
  // of a copy to come that shows `picture` in its pictures' places.
  void Ahead(const SceneObject& node, const Box& next, const PictureAsset* picture = nullptr);
  // Some group told of its next size has not been composed at it yet.
  bool Preparing() const { return preparing_; }
  // Groups composed so far, ahead or when drawn.
  uint64_t Composed() const { return composed_; }
  void EndFrame(float scale, const DrawState& state);

 private:
  SDL_Renderer* renderer_;
  TextureCache& cache_;
  uint64_t frame_ = 0;
  bool spread_ = false;
  std::chrono::steady_clock::duration composing_{};  // spent this frame
  bool pending_ = false;
  bool preparing_ = false;
  bool busy_ = false;  // this frame composed its own groups or took some made ahead
  uint64_t composed_ = 0;
  struct Coming {
    const SceneObject* node;
    Box box;
    const PictureAsset* picture;
  };
  std::vector<Coming> ahead_;  // this frame's
  CachedTexture* Given(const SceneObject& node, const GroupPlan& plan, bool ahead, CachedTexture* t, bool madeFor);
  const CachedTexture* Make(const SceneObject& node, const Image& face, const Box& box, float scale,
                            const DrawState& state, const PictureAsset* instead, bool ahead);
  const CachedTexture* Remembered(const SceneObject& node, uint64_t made, bool ahead);
  CachedTexture* Composed(GroupPlan& plan);
  std::unordered_map<std::string, std::string> lastMade_;  // a group's pictures -> its last texture's key
  struct Memo {
    uint64_t made = 0;  // what its texture was made from
    std::string key;
    TextureRef shown;  // the texture `key` names, as last found
    // Its decoded pictures, for the next size: held while the group shows, let go soon after.
    std::vector<std::shared_ptr<const RgbaImage>> pictures;
    uint64_t shownAt = 0;
    uint64_t aheadMade = 0;  // the same for its next size
    std::string aheadKey;
    uint64_t aheadAt = 0;  // the frame that last made or found it ahead
    // Its pictures as scaled for drawing it by its parts (focused or pressed), and what they show.
    uint64_t partsMade = 0;
    struct Part {
      std::string key;
      TextureRef ref;
    };
    std::vector<Part> parts;
  };
  void NoteParts(const SceneObject& node, const Image& face, const Box& box, float scale, const DrawState& state,
                 Memo& memo);
  std::unordered_map<const SceneObject*, Memo> memo_;   // by node; a stale node only misses
  std::unordered_map<std::string, SurfacePtr> blanks_;  // by size and face
};

}  // namespace zk::render
