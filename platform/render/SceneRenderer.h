#pragma once
// Draws the scene's UI tree into any SDL renderer, a window's or a software one on a bare
// surface: the scene's design canvas scaled to fit, the rest filled with the background.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/render/Blitter.h"
#include "platform/render/DrawList.h"
#include "platform/render/FlatGroups.h"
#include "platform/render/Fonts.h"
#include "platform/render/Shapes.h"
#include "platform/render/TextureCache.h"
#include "platform/ui/Layout.h"

namespace zk {
class Scene;
class SceneObject;
class GridLayout;
class Image;
class Text;
class TextInput;
}  // namespace zk

namespace zk::render {

// What the host knows that the scene does not.
struct DrawState {
  double time = 0;                       // game time, against which motions run
  const SceneObject* pressed = nullptr;  // the button under a held mouse or finger
  const SceneObject* focus = nullptr;    // outlined: the keyboard's selection
  bool caretOn = true;                   // the blink phase of a focused text input's caret
};

// Where the design canvas lands on the output, in output pixels.
struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;
  float scale = 1;
  Vec2 canvas;  // the design size it shows
  Vec2 ToDesign(Vec2 pixel) const {
    return {(pixel.x - static_cast<float>(x)) / scale, (pixel.y - static_cast<float>(y)) / scale};
  }
};
Viewport FitDesign(int outputW, int outputH, Vec2 canvas);

// Walks the scene's tree into a draw list, which the blitter then draws; shapes carrying only
// pictures come from the composer of flat groups.
class SceneRenderer {
 public:
  explicit SceneRenderer(SDL_Renderer* renderer, std::shared_ptr<FontSet> fonts = nullptr);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Lays out the grids, then draws every shown node, in tree order. The whole output is
  // covered (the backdrop fills the letterbox bars), so no clear is needed first.
  void Draw(Scene& scene, const DrawState& state) {
    Record(scene, state);
    DrawRecorded();
  }
  // Draw in two steps: the frame's draw list first (what decides whether it must be drawn at
  // all), then drawing it, once.
  void Record(Scene& scene, const DrawState& state);
  const std::vector<DrawOp>& Recorded() const { return list_.Ops(); }
  // `only`: just that part of the output (what an off-screen read takes), the next frame whole.
  void DrawRecorded(const SDL_Rect* only = nullptr);
  const Viewport& LastViewport() const { return viewport_; }
  // The last frame left flat groups to compose: draw again next frame.
  bool Pending() const { return flat_.Pending(); }
  // Groups of a grid that announced its next cell size are not all made at that size yet.
  bool PreparingAhead() const { return flat_.Preparing(); }
  uint64_t GroupsComposed() const { return flat_.Composed(); }
  // The output keeps its pixels from one frame to the next (a software renderer's surface does,
  // an accelerated renderer's back buffer does not): a frame then redraws only where it differs
  // from the last one.
  void KeepPixels(bool keep) { blitter_.KeepPixels(keep); }
  // Flat groups of a new size are composed a millisecond's worth per frame, the rest showing
  // their last picture for a frame or two (a window, which must not drop a frame). Off by
  // default: a picture drawn off screen (a demo's, a capture) must be the same whatever the
  // machine's speed.
  void SpreadComposing(bool spread) { flat_.SpreadComposing(spread); }
  // The output's pixels were lost or drawn over by someone else: the next frame is drawn whole.
  void Invalidate() { blitter_.Invalidate(); }
  // The output rests: what only a run of frames drawn whole needs goes.
  void Rests();
  // Where the last frame drew, in output pixels: rectangles apart, none when it drew nothing.
  // What is drawn over the scene must be drawn there and only there, or it lands twice on the
  // pixels kept.
  const std::vector<SDL_Rect>& Damage() const { return blitter_.Damage(); }
  // The last frame was drawn whole, as one copy of a layer that keeps the frames drawn whole.
  bool FromLayer() const { return blitter_.FromLayer(); }
  FontSet& Fonts() { return *fonts_; }
  // The surface under a software renderer made with SDL_CreateSoftwareRenderer (a window's is
  // found by itself). Plain blended copies are then done straight on its pixels: the same pixels
  // as SDL's blend, at a fraction of its cost (a board's soft shadows are most of a frame).
  void DrawsOn(SDL_Surface* target) { blitter_.DrawsOn(target); }
  // Off, every copy goes through SDL (to compare the two).
  void BlendsDirect(bool direct) { blitter_.BlendsDirect(direct); }
  size_t DirectBlends() const { return blitter_.DirectBlends(); }  // copies the last frame did by hand
  bool Software() const { return blitter_.Software(); }

 private:
  // design point p maps to p * scale + shift before the viewport: what a motion does
  struct Xform {
    float scale = 1;
    Vec2 shift;
    float alpha = 1;
  };
  void DrawBackdrop(Scene& scene, int outW, int outH);
  void DrawNode(const SceneObject& node, const Box& box, Xform xf);
  // The node's motion at this frame's time, into the transform it and its children are drawn
  // with and its tint; a glowing one's halo is drawn.
  void ApplyMotion(const SceneObject& node, const Box& box, Xform& xf, Color& tint);
  void DrawFace(const SceneObject& node, const Image& image, const Box& box, const Xform& xf, Color tint);
  void NoteInput(const TextInput& input);
  void PrepareAhead(const SceneObject& node, const GridLayout& grid, const Box& box);
  void DrawShape(const SceneObject& node, const Image& image, const Box& box, const Xform& xf, Color tint);
  void DrawIcon(const Image& image, const Box& box, const Xform& xf, Color tint);
  void DrawSprite(const Image& image, const Box& box, const Xform& xf, Color tint);
  // `oneLine`: an input's text, kept on one line, scrolled so its end shows, clipped to its box.
  void DrawText(const Text& text, const Box& box, const Xform& xf, bool caret, bool oneLine = false);
  CachedTexture* TextTexture(const Text& text, const TextStyle& style, bool oneLine);
  void DrawHalo(const Box& box, const Xform& xf, float radius, float blur, Vec2 offset, Color color, float fade,
                bool overOpaque);
  void DrawRing(const Box& box, const Xform& xf, float radius, Color color);
  SDL_Rect ToPixels(const Box& box, const Xform& xf) const;
  SDL_Rect Place(const Box& box, const Xform& xf, int w, int h) const;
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
  const TextInput* editing_ = nullptr;
  float zoom_ = 1;  // the camera's magnification over the subtree being drawn  // the input being typed into: its
                    // caret, selection, composition
  uint64_t frame_ = 0;
  DrawList list_;
  int listW_ = 0, listH_ = 0;  // the output the list was made for
  bool recorded_ = false;      // and not drawn yet
  std::vector<DrawOp> drawing_;
  Blitter blitter_;
  FlatGroups flat_;
};

}  // namespace zk::render
