/*
 * Keeps a stack of layers over the game, the newest on top, and offers input to them from the top
 * down. A press belongs to the overlay if a modal layer is live when it goes down, and it is acted
 * on at the release with both points. Finished layers are skipped by input at once but stay in the
 * stack until Prune, which Draw calls, so a handler can push new layers while the stack is being
 * walked. Draw also sets the time by which input judges a layer finished, and numbers the frames
 * for the cache of shapes and texts.
 */
#include "platform/backend/sdl/SystemOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Shapes.h"
#include "platform/ui/Layout.h"

namespace zk {
namespace {

using namespace system_look;
constexpr Color kPanel = kSheet;
constexpr Color kTitleInk = kInk;
constexpr Color kBodyInk{80, 80, 90, 255};
constexpr Color kToast{50, 50, 56, 235};
constexpr uint64_t kKeepFrames = 120;
// Every draw draws every layer: what one did not use has gone from the screen (a closed ad's
// full-screen panels, a megabyte), and past this much it is not kept for a window at rest.
constexpr size_t kIdleBytes = 256 << 10;

constexpr float kDialogWidth = 880;
constexpr float kPad = 56;
constexpr float kButtonHeight = 120;

// A modal box in the middle of the canvas, its buttons side by side and the last one in the full
// accent colour. Draw works out the button slots that Press and Centers read, so before the first
// draw there is nothing to hit.
class DialogLayer final : public OverlayLayer {
 public:
  explicit DialogLayer(Dialog d) : dialog_(std::move(d)) {}

  void Draw(OverlayPainter& p, double) override {
    float inner = kDialogWidth - 2 * kPad;
    float titleH = dialog_.title.empty() ? 0 : p.TextHeight(dialog_.title, inner, 52, true);
    float bodyH = dialog_.body.empty() ? 0 : p.TextHeight(dialog_.body, inner, 42);
    // Must match the steps y takes below. One line each of title and body gives 56 + 67.6 + 32 +
    // 54.6 + 56 + 120 + 56 = 442.2; the 32 between them is left out when either is missing.
    float height = kPad + titleH + (titleH > 0 && bodyH > 0 ? 32 : 0) + bodyH + 56 + kButtonHeight + kPad;
    Vec2 center = p.Canvas() * 0.5f;
    float top = center.y - height / 2;
    p.Fill(center, p.Canvas(), kScrim);
    p.Fill(center, {kDialogWidth, height}, kPanel, 36);
    float y = top + kPad;
    if (titleH > 0) y += p.Text(dialog_.title, center.x, y, inner, 52, kTitleInk, true) + (bodyH > 0 ? 32 : 0);
    if (bodyH > 0) y += p.Text(dialog_.body, center.x, y, inner, 42, kBodyInk);
    y += 56;
    Layout(center.x, y);
    for (size_t i = 0; i < dialog_.buttons.size(); ++i) {
      bool main = i + 1 == dialog_.buttons.size();
      const Slot& s = slots_[i];
      p.Fill(s.center, s.size, main ? kAccent : kAccentPale, kButtonHeight / 2);
      // A label of one line is 44 * 1.3 = 57.2 high, so starting 28 above the centre puts it about
      // in the middle of the button.
      p.Text(dialog_.buttons[i].label, s.center.x, s.center.y - 28, s.size.x - 24, 44, main ? kPanel : kAccent, true);
      if (focus_.At() == i) p.Ring(s.center, s.size, kButtonHeight / 2, kAccent);
    }
  }

  void Key(LayerKey key) override {
    if (std::optional<size_t> chosen = focus_.Key(key, dialog_.buttons.size())) Choose(*chosen);
  }

  bool Press(Vec2 down, Vec2 up) override {
    for (size_t i = 0; i < slots_.size() && i < dialog_.buttons.size(); ++i)
      if (Tapped(down, up, slots_[i].center, slots_[i].size)) {
        Choose(i);
        return true;
      }
    return true;  // beside the buttons: a system dialog is not dismissed by a stray touch
  }

  bool Back() override {
    // With an index outside the buttons, such as a negative one, the dialog stays open and the key
    // is still taken.
    if (dialog_.backButton >= 0 && static_cast<size_t>(dialog_.backButton) < dialog_.buttons.size())
      Choose(static_cast<size_t>(dialog_.backButton));
    return true;
  }

  const std::string& Title() const { return dialog_.title; }
  const std::string& Body() const { return dialog_.body; }
  std::vector<Vec2> Centers() const {
    std::vector<Vec2> out;
    for (const Slot& s : slots_) out.push_back(s.center);
    return out;
  }

 private:
  struct Slot {
    Vec2 center, size;
  };

  void Layout(float centerX, float top) {
    slots_.clear();
    size_t n = dialog_.buttons.size();
    // With no buttons the width below would divide by zero.
    if (n == 0) return;
    float gap = 32, inner = kDialogWidth - 2 * kPad;
    // Two buttons share 768 as (768 - 32) / 2 = 368 each, which puts their centres 200 to the left
    // and right of the middle.
    float w = (inner - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
    for (size_t i = 0; i < n; ++i)
      slots_.push_back({{centerX - inner / 2 + w / 2 + static_cast<float>(i) * (w + gap), top + kButtonHeight / 2},
                        {w, kButtonHeight}});
  }

  void Choose(size_t i) {
    if (done) return;
    done = true;  // the answer is given once, even if the handler shows another dialog
    // The handler may push a layer and make the stack's vector grow. That moves only the pointers,
    // so this object stays where it is. A button without a handler just closes the dialog.
    if (dialog_.buttons[i].onPress) dialog_.buttons[i].onPress();
  }

  Dialog dialog_;
  std::vector<Slot> slots_;
  LayerFocus focus_;
};

// A passing message near the bottom. It takes neither presses nor Back and is not modal, so what
// lies below it stays usable.
class NoticeLayer final : public OverlayLayer {
 public:
  NoticeLayer(std::string text, double seconds) : text_(std::move(text)), seconds_(seconds) {}
  void Draw(OverlayPainter& p, double now) override {
    // The time runs from the first draw, not from the push: a notice hidden under a modal layer
    // since it was pushed still gets its full seconds once it shows.
    if (shownAt_ < 0) shownAt_ = now;
    float h = p.TextHeight(text_, 760, 40) + 60;
    Vec2 center{p.Canvas().x / 2, p.Canvas().y - 260};
    // One line makes h 52 + 60 = 112 and the radius 56, fully round ends; taller notices stop at
    // 60.
    p.Fill(center, {840, h}, kToast, h / 2 > 60 ? 60 : h / 2);
    p.Text(text_, center.x, center.y - h / 2 + 30, 760, 40, kPanel);
  }
  bool Press(Vec2, Vec2) override { return false; }
  bool Back() override { return false; }
  bool Modal() const override { return false; }
  bool Done(double now) const override { return shownAt_ >= 0 && now - shownAt_ >= seconds_; }

 private:
  std::string text_;
  double seconds_;
  double shownAt_ = -1;
};

}  // namespace

// Moves the focus round the controls and gives an index for Activate only, and then only if
// something has the focus. The first Next lands on the first control, the first Previous on the
// last.
std::optional<size_t> LayerFocus::Key(LayerKey key, size_t controls) {
  if (controls == 0) return std::nullopt;
  // A focus left over from a longer list is dropped, so that the index returned is within the
  // controls.
  if (at_ && *at_ >= controls) at_.reset();
  switch (key) {
    case LayerKey::Activate: return at_;
    case LayerKey::Next: at_ = at_ ? (*at_ + 1) % controls : 0; break;
    // The count is added before the subtraction because the index is unsigned: from 0 of 3
    // controls, (0 + 3 - 1) % 3 = 2.
    case LayerKey::Previous: at_ = at_ ? (*at_ + controls - 1) % controls : controls - 1; break;
  }
  return std::nullopt;
}

// Both ends of the press must be inside, edges included, so a finger that slides off before
// letting go cancels the tap.
bool Tapped(Vec2 down, Vec2 up, Vec2 center, Vec2 size) {
  auto inside = [&](Vec2 p) {
    return std::abs(p.x - center.x) <= size.x / 2 && std::abs(p.y - center.y) <= size.y / 2;
  };
  return inside(down) && inside(up);
}

OverlayPainter::OverlayPainter(SDL_Renderer* renderer, render::FontSet& fonts, render::TextureCache& cache,
                               const render::Viewport& viewport, uint64_t frame)
    : renderer_(renderer), fonts_(fonts), cache_(cache), viewport_(viewport), frame_(frame) {}

// Turns a centre in canvas units into a window rectangle; w and h are already pixels. With the
// viewport at x 10 and scale 0.5, a centre of 540 and a width of 100 start at 10 + 270 - 50 = 230.
SDL_Rect OverlayPainter::Place(Vec2 center, int w, int h) const {
  float s = viewport_.scale;
  return {static_cast<int>(std::lround(static_cast<float>(viewport_.x) + center.x * s - static_cast<float>(w) / 2.0f)),
          static_cast<int>(std::lround(static_cast<float>(viewport_.y) + center.y * s - static_cast<float>(h) / 2.0f)),
          w, h};
}

void OverlayPainter::Fill(Vec2 center, Vec2 size, Color color, float radius) {
  float s = viewport_.scale;
  int w = static_cast<int>(std::lround(size.x * s)), h = static_cast<int>(std::lround(size.y * s));
  if (w <= 0 || h <= 0) return;
  SDL_Rect dst = Place(center, w, h);
  // A square-cornered fill needs no texture and is drawn directly; rounded ones go through the
  // cache in Shape.
  if (radius <= 0) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &dst);
    return;
  }
  render::ShapeStyle style;
  style.width = w;
  style.height = h;
  style.radius = radius * s;
  Shape("fill:", style, dst, color);
}

void OverlayPainter::Shape(const char* kind, const render::ShapeStyle& style, const SDL_Rect& dst, Color color) {
  // The colour is not in the key: it is laid on as a tint at each draw, so equal shapes of
  // different colours share one texture.
  std::string key =
      kind + std::to_string(style.width) + "x" + std::to_string(style.height) + ":" + std::to_string(style.radius);
  render::CachedTexture* t = cache_.Find(key, frame_);
  if (!t) {
    render::SurfacePtr surface = render::DrawShape(style);
    t = &cache_.Put(key, {render::Upload(renderer_, surface.get()), style.width, style.height, {}, 0}, frame_);
  }
  // A failed upload is cached as well, so it draws nothing and is not tried again while the entry
  // lasts.
  if (!t->texture) return;
  SDL_SetTextureColorMod(t->texture.get(), color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(t->texture.get(), color.a);
  SDL_RenderCopy(renderer_, t->texture.get(), nullptr, &dst);
}

// Draws the focus outline outside the control, 10 away and 6 wide. At scale 1 a button of 368 by
// 120 with radius 60 gets a shape of 400 by 152 with radius 76.
void OverlayPainter::Ring(Vec2 center, Vec2 size, float radius, Color color) {
  constexpr float kGap = 10, kWidth = 6;
  float s = viewport_.scale, reach = kGap + kWidth;
  int w = static_cast<int>(std::lround((size.x + 2 * reach) * s)),
      h = static_cast<int>(std::lround((size.y + 2 * reach) * s));
  if (w <= 0 || h <= 0) return;
  render::ShapeStyle style;
  style.width = w;
  style.height = h;
  style.radius = (radius + reach) * s;
  // The inside is fully transparent, so the control shows through, and the white outline takes the
  // tint's colour.
  style.top = style.bottom = {255, 255, 255, 0};
  style.outline = Color{255, 255, 255, 255};
  // At least two pixels, so that the ring stays visible in a small window: at scale 0.25 it would
  // be 1.5.
  style.outlineWidth = std::max(2.0f, kWidth * s);
  Shape("ring:", style, Place(center, w, h), color);
}

render::TextStyle OverlayPainter::Style(float width, float fontSize, Color color, bool bold) const {
  render::TextStyle style;
  // Held to one pixel or more, as the width is below, because a small scale could round it to
  // zero.
  style.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * viewport_.scale)));
  style.color = color;
  style.bold = bold;
  style.maxWidth = std::max(1, static_cast<int>(width * viewport_.scale));
  // A sheet or dialog shows a few lines of any text (a link of a million-letter name), ending in "…".
  style.maxLines = 6;
  return style;
}

std::string OverlayPainter::LinesKey(std::string_view text, const render::TextStyle& style) const {
  // The text comes last, after a fixed number of fields, so colons within it cannot make two
  // different keys equal.
  return "lines:" + std::to_string(fonts_.Order()) + ":" + std::to_string(style.pixelSize) + ":" +
         std::to_string(style.maxWidth) + (style.bold ? ":b:" : ":r:") + std::string(text);
}

float OverlayPainter::TextHeight(std::string_view text, float width, float fontSize, bool bold) {
  render::TextStyle style = Style(width, fontSize, {0, 0, 0, 255}, bold);
  // Wrapping shapes the text: once per text, size and order of faces, not every frame. The count
  // of lines is kept where the texts' textures are, and goes when they go.
  std::string key = LinesKey(text, style);
  render::CachedTexture* known = cache_.Find(key, frame_);
  if (!known)
    known =
        &cache_.Put(key, {nullptr, static_cast<int>(render::ShownLines(fonts_, text, style).size()), 0, {}, 0}, frame_);
  // In these entries width holds the number of lines and there is no texture. Two lines at size 42
  // give 2 * 42 * 1.3 = 109.2 canvas units.
  return static_cast<float>(known->width) * fontSize * 1.3f;
}

// Draws the text centred on centerX and returns the height TextHeight gives for it, so a caller
// that measured first and then adds up the results stays in step.
float OverlayPainter::Text(std::string_view text, float centerX, float top, float width, float fontSize, Color color,
                           bool bold) {
  // Set in white so that the tint below can give it any colour from the one cached texture.
  render::TextStyle style = Style(width, fontSize, {255, 255, 255, 255}, bold);
  std::string key = "text:" + std::to_string(style.pixelSize) + ":" + std::to_string(style.maxWidth) +
                    (bold ? ":b:" : ":r:") + std::string(text);
  render::CachedTexture* t = cache_.Find(key, frame_);
  if (!t) {
    render::TextBlock block = render::LayOutText(fonts_, text, style);
    // The lines it was set in are the count TextHeight would wrap it again for.
    if (std::string lines = LinesKey(text, style); !block.lines.empty() && !cache_.Find(lines, frame_))
      cache_.Put(lines, {nullptr, static_cast<int>(block.lines.size()), 0, {}, 0}, frame_);
    t = &cache_.Put(key,
                    {block.surface ? render::Upload(renderer_, block.surface.get()) : nullptr, block.width,
                     block.height, block.lines, 0},
                    frame_);
  }
  float height = TextHeight(text, width, fontSize, bold);
  // The height is returned even when there is nothing to draw, so the layout below does not shift.
  if (!t->texture) return height;
  float s = viewport_.scale;
  // The texture's height is in pixels, hence the division. With a height of 109.2 and a block of
  // 50 pixels at scale 0.5, which is 100 units, the text starts 4.6 below top.
  float blockTop = top + (height - static_cast<float>(t->height) / s) / 2;
  SDL_Rect dst{static_cast<int>(
                   std::lround(static_cast<float>(viewport_.x) + centerX * s - static_cast<float>(t->width) / 2.0f)),
               static_cast<int>(std::lround(static_cast<float>(viewport_.y) + blockTop * s)), t->width, t->height};
  SDL_SetTextureColorMod(t->texture.get(), color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(t->texture.get(), color.a);
  SDL_RenderCopy(renderer_, t->texture.get(), nullptr, &dst);
  return height;
}

SystemOverlay::SystemOverlay(SDL_Renderer* renderer, render::FontSet& fonts) : renderer_(renderer), fonts_(fonts) {}
SystemOverlay::~SystemOverlay() = default;

void SystemOverlay::ShowDialog(Dialog dialog) { Push(std::make_unique<DialogLayer>(std::move(dialog))); }

void SystemOverlay::ShowNotice(std::string text, double seconds) {
  Push(std::make_unique<NoticeLayer>(std::move(text), seconds));
}

void SystemOverlay::Push(std::unique_ptr<OverlayLayer> layer) { layers_.push_back(std::move(layer)); }

void SystemOverlay::Prune(double now) {
  std::erase_if(layers_, [now](const std::unique_ptr<OverlayLayer>& l) { return l->Done(now); });
}

bool SystemOverlay::Modal() const {
  return std::any_of(layers_.begin(), layers_.end(),
                     [this](const std::unique_ptr<OverlayLayer>& l) { return l->Modal() && !l->Done(now_); });
}

bool SystemOverlay::PointerDown(Vec2 design) {
  // Decided here for the whole press: one begun in the game is released to the game even if a
  // dialog opens in between, and one begun on a dialog never reaches the game.
  downTaken_ = Modal();
  downAt_ = design;
  return downTaken_;
}

bool SystemOverlay::PointerUp(Vec2 design) {
  if (!downTaken_) return false;
  downTaken_ = false;
  // The top layer that is live answers; a handler may push a new one, so walk by index.
  for (size_t i = layers_.size(); i-- > 0;) {
    OverlayLayer& l = *layers_[i];
    if (l.Done(now_)) continue;
    // A notice declines the press and lets it go on to the dialog below; a modal layer ends the
    // walk whatever it answers.
    if (l.Press(downAt_, design) || l.Modal()) break;
  }
  return true;
}

bool SystemOverlay::BackKey() {
  for (size_t i = layers_.size(); i-- > 0;) {
    OverlayLayer& l = *layers_[i];
    if (!l.Done(now_) && l.Back()) return true;
  }
  return false;
}

bool SystemOverlay::KeyDown(const SDL_KeyboardEvent& key) {
  SDL_Keycode k = key.keysym.sym;
  // Repeats of a held key are taken while a modal layer is live but do not count as Back, so
  // holding Escape closes one layer and not the whole stack.
  if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) return key.repeat ? Modal() : BackKey();
  std::optional<LayerKey> what;
  switch (k) {
    case SDLK_TAB: what = (key.keysym.mod & KMOD_SHIFT) ? LayerKey::Previous : LayerKey::Next; break;
    case SDLK_DOWN:
    case SDLK_RIGHT: what = LayerKey::Next; break;
    case SDLK_UP:
    case SDLK_LEFT: what = LayerKey::Previous; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      if (!key.repeat) what = LayerKey::Activate;  // a held key presses once
      break;
    default: break;
  }
  // The top live modal layer answers; a handler may push a new layer, so walk by index.
  for (size_t i = layers_.size(); i-- > 0;) {
    OverlayLayer& l = *layers_[i];
    if (l.Done(now_) || !l.Modal()) continue;
    if (what) l.Key(*what);
    // Keys without a meaning here are taken too, so that the game does not react behind a modal
    // layer.
    return true;
  }
  return false;
}

void SystemOverlay::Draw(const render::Viewport& viewport, double now) {
  now_ = now;
  Prune(now);
  ++frame_;
  OverlayPainter painter(renderer_, fonts_, cache_, viewport, frame_);
  // Modal layers cover what lies under them; only the top modal one and notices above it show.
  size_t first = 0;
  // Ends on the last modal layer, or on 0 when there is none, so that all notices show. For
  // dialog, notice, dialog, notice it gives 2, and the last two are drawn.
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i]->Modal()) first = i;
  for (size_t i = first; i < layers_.size(); ++i) layers_[i]->Draw(painter, now);
  // Comes after the drawing, when what this frame used has been looked up under its number.
  cache_.Sweep(frame_, kKeepFrames, kIdleBytes);
}

namespace {
// Finds the newest unanswered dialog, passing over layers of other kinds that lie above it.
const DialogLayer* TopDialog(const std::vector<std::unique_ptr<OverlayLayer>>& layers) {
  for (size_t i = layers.size(); i-- > 0;)
    if (auto* d = dynamic_cast<const DialogLayer*>(layers[i].get()); d && !d->done) return d;
  return nullptr;
}
}  // namespace

std::string SystemOverlay::TopDialogTitle() const {
  const DialogLayer* d = TopDialog(layers_);
  return d ? d->Title() : "";
}

std::string SystemOverlay::TopDialogBody() const {
  const DialogLayer* d = TopDialog(layers_);
  return d ? d->Body() : "";
}

std::vector<Vec2> SystemOverlay::TopDialogButtons() const {
  const DialogLayer* d = TopDialog(layers_);
  // The centres come from the dialog's last draw, so one just pushed gives an empty list.
  return d ? d->Centers() : std::vector<Vec2>{};
}

}  // namespace zk
