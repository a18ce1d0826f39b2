#pragma once
// A frame as the renderer means to draw it: copies of textures and fills in order, each cut to a
// clip. Built first and drawn after, it is also what says whether a frame differs from the last
// one, and where: whatever can be drawn is in it.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/base/Geometry.h"

namespace zk::render {

struct CachedTexture;

struct DrawOp {
  enum How : uint8_t { Blend, Solid, Opaque, Fill };
  SDL_Texture* texture = nullptr;
  uint64_t id = 0;  // what the texture holds
  SDL_Rect dst{}, clip{};
  uint32_t color = 0;  // the texture's colour and alpha modulation, or the fill's colour
  How how = Blend;
  bool scaled = false;
  // Cut by any clip, it gives the very pixels it gives whole (a scaled copy may sample its
  // source a little differently once cut).
  bool Exact() const { return !scaled; }
  SDL_Rect Area() const;  // the pixels it can touch
  bool operator==(const DrawOp& o) const {
    return texture == o.texture && id == o.id && SDL_RectEquals(&dst, &o.dst) && SDL_RectEquals(&clip, &o.clip) &&
           color == o.color && how == o.how && scaled == o.scaled;
  }
};

class DrawList {
 public:
  // Starts a frame; what follows is cut to `clip`.
  void Clear(const SDL_Rect& clip) {
    ops_.clear();
    clip_ = clip;
  }
  void SetClip(const SDL_Rect& clip) { clip_ = clip; }
  const SDL_Rect& Clip() const { return clip_; }
  // The texture at `dst`, its colour multiplied by `mod`, its alpha by `mod`'s and by `alpha`.
  void Copy(const CachedTexture& t, const SDL_Rect& dst, Color mod, float alpha);
  void Fill(const SDL_Rect& dst, Color c);
  // Rows [from, to) of a vertical gradient as tall as `at`, as bands of flat colour.
  void FillGradient(const SDL_Rect& at, Color top, Color bottom, int from, int to);
  const std::vector<DrawOp>& Ops() const { return ops_; }
  // Hands the ops over (to what draws them), leaving the list empty.
  void TakeOps(std::vector<DrawOp>& into) {
    into.swap(ops_);
    ops_.clear();
  }

 private:
  std::vector<DrawOp> ops_;
  SDL_Rect clip_{};
  // The bands of the last few gradients: a backdrop's are the same every frame, a row at a time to find.
  struct Bands {
    SDL_Rect at, clip;
    Color top, bottom;
    int from, to;
    std::vector<DrawOp> ops;
  };
  std::vector<Bands> bands_;
  size_t nextBands_ = 0;
};

// Where `now` differs from `before` on a w x h output: rectangles apart, none when both draw the
// same pixels. A pixel that no op changed, came or went over is drawn by the same ops in the same
// order as before, so it is as it was.
std::vector<SDL_Rect> Damage(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now, int w, int h);

}  // namespace zk::render
