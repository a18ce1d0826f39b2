#pragma once
// Draws draw lists on an SDL renderer. Where the output keeps its pixels from one frame to the
// next, a frame is drawn only where its list differs from the last one drawn; a run of frames
// drawn whole goes through a layer kept between them; plain blended copies onto a software
// renderer's own surface are done by hand.
#include <SDL.h>

#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Pixels.h"

namespace zk::render {

class Blitter {
 public:
  explicit Blitter(SDL_Renderer* renderer);

  // Draws `ops` on a w x h output; they are kept (swapped out of `ops`) to compare the next frame with.
  // `only`: just that part (and what a scaled copy across its edge needs) is drawn; the next
  // frame is then drawn whole.
  void Draw(std::vector<DrawOp>& ops, int w, int h, const SDL_Rect* only = nullptr);

  void KeepPixels(bool keep) {
    keepPixels_ = keep;
    whole_ = true;
  }
  void Invalidate() { whole_ = true; }
  // A layer is worth a window's size of memory only while whole frames keep coming.
  void DropLayer() {
    layer_.reset();
    layerOps_.clear();
  }
  const std::vector<SDL_Rect>& Damage() const { return damage_; }
  bool FromLayer() const { return fromLayer_; }
  void DrawsOn(SDL_Surface* target) { surface_ = target; }
  void BlendsDirect(bool direct) { direct_ = direct; }
  size_t DirectBlends() const { return directBlends_; }
  bool Software() const { return software_; }

 private:
  void DrawWhole(const std::vector<DrawOp>& ops, int w, int h);
  void DrawPart(std::vector<DrawOp>& ops, int w, int h, SDL_Rect part);
  void Run(const SDL_Rect& area, const std::vector<DrawOp>& ops);
  // Where blended copies can be done by hand this frame: the pixels SDL draws on, or null.
  SDL_Surface* DirectTarget();
  bool BlendDirect(SDL_Surface* target, const DrawOp& op, const SDL_Rect& clip);

  SDL_Renderer* renderer_;
  bool accelerated_ = false;
  bool software_ = false;
  bool keepPixels_ = false;
  bool whole_ = true;
  int wholeRun_ = 0;  // whole frames running, up to the last one
  std::vector<DrawOp> last_;
  int lastW_ = 0, lastH_ = 0;
  std::vector<SDL_Rect> damage_;
  bool direct_ = true;
  SDL_Surface* surface_ = nullptr;
  size_t directBlends_ = 0;
  bool fromLayer_ = false;
  TexturePtr layer_;  // whole frames running, kept: drawn into where they differ, copied out whole
  std::vector<DrawOp> layerOps_;
  int layerW_ = 0, layerH_ = 0;
};

}  // namespace zk::render
