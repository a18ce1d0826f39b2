#pragma once
// What the phone's system would draw above the app, drawn by the window itself: dialogs, short
// notices, and any other layer a platform service needs (a share sheet, a test ad). It sits above
// the scene and takes the pointer and the keys first: while a modal layer shows, the game sees
// none of them. Everything is placed in design units over the scene's canvas.
#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Shapes.h"
#include "platform/render/TextureCache.h"

namespace zk {

// Drawing for layers: flat rounded boxes and wrapped text, in design units.
class OverlayPainter {
 public:
  OverlayPainter(SDL_Renderer* renderer, render::FontSet& fonts, render::TextureCache& cache,
                 const render::Viewport& viewport, uint64_t frame);
  void Fill(Vec2 center, Vec2 size, Color color, float radius = 0);
  // Text wrapped to `width`, its top at `top`; returns the height it took.
  float Text(std::string_view text, float centerX, float top, float width, float fontSize, Color color,
             bool bold = false);
  float TextHeight(std::string_view text, float width, float fontSize, bool bold = false);
  // The keyboard's ring around a control of a layer, a little outside its box.
  void Ring(Vec2 center, Vec2 size, float radius, Color color);
  Vec2 Canvas() const { return viewport_.canvas; }

 private:
  // Pixels of `w` x `h` centred on a design point.
  SDL_Rect Place(Vec2 center, int w, int h) const;
  // A shape made once per size, tinted by `color` as it is copied.
  void Shape(const char* kind, const render::ShapeStyle& style, const SDL_Rect& dst, Color color);
  render::TextStyle Style(float width, float fontSize, Color color, bool bold) const;
  // Where a text's count of lines is kept, by size, width, weight and order of faces.
  std::string LinesKey(std::string_view text, const render::TextStyle& style) const;
  SDL_Renderer* renderer_;
  render::FontSet& fonts_;
  render::TextureCache& cache_;
  render::Viewport viewport_;
  uint64_t frame_;
};

// The system's look, shared by every layer so that they read as one system.
namespace system_look {
constexpr Color kScrim{0, 0, 0, 150};
constexpr Color kSheet{250, 250, 252, 255};
constexpr Color kInk{28, 28, 32, 255};
constexpr Color kAccent{26, 115, 232, 255};
constexpr Color kAccentPale{225, 236, 252, 255};
}  // namespace system_look

// A press that went down at `down` and up at `up`, both on the box at `center` of `size`: a tap
// on a layer's control.
bool Tapped(Vec2 down, Vec2 up, Vec2 center, Vec2 size);

// The keys a layer answers; Back is apart (OverlayLayer::Back).
enum class LayerKey { Next, Previous, Activate };

// Where the keyboard is among a layer's controls, in the order they are laid out: none until a
// key moves it, then around the ends.
class LayerFocus {
 public:
  // The control to activate for `key`, if it is one; moves the focus otherwise.
  std::optional<size_t> Key(LayerKey key, size_t controls);
  std::optional<size_t> At() const { return at_; }

 private:
  std::optional<size_t> at_;
};

class OverlayLayer {
 public:
  virtual ~OverlayLayer() = default;
  virtual void Draw(OverlayPainter& painter, double now) = 0;
  // A press that went down at `down` and up at `up`; true when the layer took it.
  virtual bool Press(Vec2 down, Vec2 up) = 0;
  // The Back key; true when the layer took it.
  virtual bool Back() { return Modal(); }
  // A key of the keyboard, only ever given to the top modal layer.
  virtual void Key(LayerKey) {}
  // A modal layer takes every press, on it or beside it.
  virtual bool Modal() const { return true; }
  // A layer that is done goes away before the next frame is drawn.
  virtual bool Done(double /*now*/) const { return done; }
  // A layer that looks the same until something outside it says otherwise needs no redraws of its own.
  virtual bool Still() const { return false; }
  bool done = false;
};

struct DialogButton {
  std::string label;
  std::function<void()> onPress;
};

struct Dialog {
  std::string title;
  std::string body;
  std::vector<DialogButton> buttons;  // laid out left to right, the last one the main one
  int backButton = -1;                // the button the Back key presses; -1: Back does nothing
};

class SystemOverlay {
 public:
  SystemOverlay(SDL_Renderer* renderer, render::FontSet& fonts);
  ~SystemOverlay();
  // Layers can be pushed before the window exists; drawing needs its renderer.
  void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }

  void ShowDialog(Dialog dialog);
  // A line near the bottom for a few seconds, over the game, taking no input.
  void ShowNotice(std::string text, double seconds = 2.5);
  void Push(std::unique_ptr<OverlayLayer> layer);

  bool Modal() const;
  // Whether any layer is up (a banner, a notice): the window then draws it now and then.
  bool Showing() const {
    for (const auto& l : layers_)
      if (!l->Still()) return true;
    return false;
  }
  // Pointer in design units. True when the overlay takes the event and the game must not see it.
  bool PointerDown(Vec2 design);
  bool PointerUp(Vec2 design);
  bool BackKey();
  // Every key comes here first. True when the overlay takes it: while a modal layer shows it
  // takes them all, and the top one answers with its own focus; nothing beneath sees a key.
  bool KeyDown(const SDL_KeyboardEvent& key);
  void Draw(const render::Viewport& viewport, double now);

  // The dialog on top: its title (empty when none) and where its buttons were last drawn.
  std::string TopDialogTitle() const;
  std::string TopDialogBody() const;
  std::vector<Vec2> TopDialogButtons() const;

 private:
  void Prune(double now);
  SDL_Renderer* renderer_;
  render::FontSet& fonts_;
  render::TextureCache cache_;
  std::vector<std::unique_ptr<OverlayLayer>> layers_;  // bottom first
  bool downTaken_ = false;
  Vec2 downAt_;
  double now_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace zk
