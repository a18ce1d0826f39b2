#pragma once
// Draws the scene's UI tree into any SDL renderer, a window's or a software one on a bare
// surface: the scene's design canvas scaled to fit, the rest filled with the background.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/render/Fonts.h"
#include "platform/render/Shapes.h"
#include "platform/render/TextureCache.h"
#include "platform/ui/Layout.h"

namespace zk {
class Scene;
class SceneObject;
class Image;
class Text;
}  // namespace zk

namespace zk::render {

// What the host knows that the scene does not.
struct DrawState {
  double time = 0;                       // game time, against which card animations run
  const SceneObject* pressed = nullptr;  // the button under a held mouse or finger
  const SceneObject* focus = nullptr;    // outlined: the keyboard's selection
  bool caretOn = true;                   // the blink phase of a focused text input's caret
};

// Where the design canvas lands on the output, in output pixels.
struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;
  float scale = 1;
  Vec2 canvas;  // the design size it shows
  Vec2 ToDesign(Vec2 pixel) const { return {(pixel.x - x) / scale, (pixel.y - y) / scale}; }
};
Viewport FitDesign(int outputW, int outputH, Vec2 canvas);

class SceneRenderer {
 public:
  explicit SceneRenderer(SDL_Renderer* renderer, std::shared_ptr<FontSet> fonts = nullptr);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Lays out the grids, then draws every shown node, in tree order. The whole output is
  // covered (the backdrop fills the letterbox bars), so no clear is needed first.
  void Draw(Scene& scene, const DrawState& state);
  const Viewport& LastViewport() const { return viewport_; }
  // The last frame left cards to compose: draw again next frame.
  bool Pending() const { return pending_; }
  // The output keeps its pixels from one frame to the next (a software renderer's surface does,
  // an accelerated renderer's back buffer does not): a frame then redraws only where it differs
  // from the last one.
  void KeepPixels(bool keep) {
    keepPixels_ = keep;
    whole_ = true;
  }
  // Cards of a new size are composed a millisecond's worth per frame, the rest showing their
  // last picture for a frame or two (a window, which must not drop a frame). Off by default: a
  // picture drawn off screen (a demo's, a capture) must be the same whatever the machine's speed.
  void SpreadComposing(bool spread) { spread_ = spread; }
  // The output's pixels were lost or drawn over by someone else: the next frame is drawn whole.
  void Invalidate() { whole_ = true; }
  // Where the last frame drew, in output pixels: rectangles apart, none when it drew nothing.
  // What is drawn over the scene must be drawn there and only there, or it lands twice on the
  // pixels kept.
  const std::vector<SDL_Rect>& Damage() const { return damage_; }
  // The last frame was drawn whole, as one copy of a layer that keeps the frames drawn whole.
  bool FromLayer() const { return fromLayer_; }
  FontSet& Fonts() { return *fonts_; }
  // The surface under a software renderer made with SDL_CreateSoftwareRenderer (a window's is
  // found by itself). Plain blended copies are then done straight on its pixels: the same pixels
  // as SDL's blend, at a fraction of its cost (a board's soft shadows are most of a frame).
  void DrawsOn(SDL_Surface* target) { surface_ = target; }
  // Off, every copy goes through SDL (to compare the two).
  void BlendsDirect(bool direct) { direct_ = direct; }
  size_t DirectBlends() const { return directBlends_; }  // copies the last frame did by hand
  bool Software() const { return software_; }

 private:
  // design point p maps to p * scale + shift before the viewport: what a motion does
  struct Xform {
    float scale = 1;
    Vec2 shift;
    float alpha = 1;
  };
  void DrawBackdrop(Scene& scene);
  void DrawNode(const SceneObject& node, const Box& box, Xform xf);
  // A shape carrying only pictures, drawn from one composed texture; false when it is not one.
  bool DrawFlat(const SceneObject& node, const Image& face, const Box& box, const Xform& xf);
  void DrawShape(const SceneObject& node, const Image& image, const Box& box, const Xform& xf, Color tint);
  void DrawIcon(const Image& image, const Box& box, const Xform& xf, Color tint);
  void DrawSprite(const Image& image, const Box& box, const Xform& xf, Color tint);
  // `oneLine`: an input's text, kept on one line, scrolled so its end shows, clipped to its box.
  void DrawText(const Text& text, const Box& box, const Xform& xf, bool caret, bool oneLine = false);
  void DrawHalo(const Box& box, const Xform& xf, float radius, float blur, Vec2 offset, Color color, float fade,
                bool overOpaque);
  void DrawRing(const Box& box, const Xform& xf, float radius, Color color);
  SDL_Rect ToPixels(const Box& box, const Xform& xf) const;
  SDL_Rect Place(const Box& box, const Xform& xf, int w, int h) const;
  // Drawing is recorded first, then done only where this frame differs from the last.
  struct Op {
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
    bool operator==(const Op& o) const {
      return texture == o.texture && id == o.id && SDL_RectEquals(&dst, &o.dst) && SDL_RectEquals(&clip, &o.clip) &&
             color == o.color && how == o.how && scaled == o.scaled;
    }
  };
  void Blit(const CachedTexture& t, const SDL_Rect& dst, Color mod, float alpha);
  void Fill(const SDL_Rect& dst, Color c);
  // Rows [from, to) of a vertical gradient as tall as `at`, as bands of flat colour.
  void FillGradient(const SDL_Rect& at, Color top, Color bottom, int from, int to);
  static constexpr size_t kNone = ~size_t{0};
  // For each op of `now`, the op of `before` that is the same, or kNone; in order.
  static std::vector<size_t> Match(const std::vector<Op>& before, const std::vector<Op>& now);
  // Where ops_ differs from `before`, on a w x h output.
  std::vector<SDL_Rect> Changed(const std::vector<Op>& before, int w, int h) const;
  void DrawWhole(int w, int h);
  void Run(const SDL_Rect& area, const std::vector<Op>& ops);
  // Where blended copies can be done by hand this frame: the pixels SDL draws on, or null.
  SDL_Surface* DirectTarget();
  bool BlendDirect(SDL_Surface* target, const Op& op, const SDL_Rect& clip);
  CachedTexture* Shape(const std::string& key, int w, int h, const ShapeStyle& style);

  SDL_Renderer* renderer_;
  std::shared_ptr<FontSet> fonts_;
  TextureCache cache_;
  Viewport viewport_;
  DrawState state_;
  const SceneObject* backdrop_ = nullptr;
  const Text* caretText_ = nullptr;
  const Text* hiddenText_ = nullptr;
  const Text* inputText_ = nullptr;
  uint64_t frame_ = 0;
  // Cards composed anew in one frame get a time budget; the rest show their last picture scaled
  // for a frame or two (a board whose card size changed must not stall the frame).
  std::chrono::steady_clock::duration composing_{};
  bool pending_ = false;
  std::unordered_map<std::string, std::string> lastComposed_;  // a card's pictures -> its last key
  struct FlatMemo {
    uint64_t made = 0;  // what its texture was made from
    std::string key;
  };
  std::unordered_map<const SceneObject*, FlatMemo> flatMemo_;  // by node; a stale node only misses
  std::unordered_map<std::string, SurfacePtr> blankCards_;     // card faces with their shadows, per size
  std::vector<Op> ops_, lastOps_;
  SDL_Rect clip_{};  // what the ops recorded now are clipped to
  bool keepPixels_ = false;
  bool spread_ = false;
  bool whole_ = true;
  int wholeRun_ = 0;  // whole frames running, up to the last one
  bool accelerated_ = false;
  bool software_ = false;
  bool direct_ = true;
  SDL_Surface* surface_ = nullptr;
  size_t directBlends_ = 0;
  bool fromLayer_ = false;
  TexturePtr layer_;  // whole frames running, kept: drawn into where they differ, copied out whole
  std::vector<Op> layerOps_;
  int layerW_ = 0, layerH_ = 0;
  int lastW_ = 0, lastH_ = 0;
  std::vector<SDL_Rect> damage_;
};

}  // namespace zk::render
