#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/core/Scene.h"
#include "platform/render/DecodedPictures.h"
#include "platform/render/Style.h"
#include "platform/ui/Animator.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace zk::render {
namespace {

// Frames a texture may go unused before it is let go.
constexpr uint64_t kKeepFrames = 240;
// Textures a frame did not draw, kept for a screen that comes back (a popup closed): a few screens' worth.
constexpr size_t kIdleBytes = 2 << 20;
// What stays of them once the window rests: the screen that comes back then is made again, in the
// frame after a rest, where it costs nobody a frame.
constexpr size_t kRestingIdleBytes = 256 << 10;

bool Invisible(const Image& img) { return img.color.a == 0 && !img.outline && !img.gradientBottom && !img.shadow; }

// How a text is set at `s` output pixels a design unit.
TextStyle StyleOf(const Text& text, const Box& box, float s, bool oneLine) {
  TextStyle style;
  style.pixelSize = Px(text.fontSize * s * box.scale.y);
  style.color = {text.color.r, text.color.g, text.color.b, 255};
  style.bold = text.bold;
  style.align = text.align;
  style.maxWidth = oneLine ? 0 : Px(box.size.x * s);  // 0: no wrapping
  style.language = text.language;
  // Only what the box can show is laid out (and keys the cache), however long the text.
  style.maxLines = text.maxLines;
  style.maxHeight = oneLine ? 0 : Px(box.size.y * s);
  style.elideMiddle = text.elideMiddle;
  style.viewWidth = oneLine ? Px(box.size.x * s) : 0;
  return style;
}

// Where a text's texture, `k` output pixels to each of its own, lands in its box.
SDL_Rect Aligned(const Text& text, const CachedTexture& t, const SDL_Rect& area, float k) {
  int w = static_cast<int>(std::lround(static_cast<float>(t.width) * k)),
      h = static_cast<int>(std::lround(static_cast<float>(t.height) * k));
  int x = text.align == TextAlign::Left    ? area.x
          : text.align == TextAlign::Right ? area.x + area.w - w
                                           : area.x + (area.w - w) / 2;
  return {x, area.y + (area.h - h) / 2, w, h};
}

// A text's texture as drawn: what its caret and what is being composed are placed against.
struct PlacedText {
  const CachedTexture& texture;
  SDL_Rect at;  // where the texture is drawn
  float k;      // output pixels to each of the texture's
  float s;      // output pixels to a design unit
  // Within the one line of an input: how far in its text's first `bytes` reach.
  int Along(FontSet& fonts, const Text& text, const TextStyle& style, size_t bytes) const {
    const TextLine& line = texture.lines.back();
    if (bytes >= text.text.size()) return at.x + static_cast<int>(static_cast<float>(line.x + line.width) * k);
    return at.x +
           static_cast<int>(static_cast<float>(line.x + MeasureLine(fonts, text.text.substr(0, bytes), style)) * k);
  }
};

void DrawComposition(DrawList& list, const PlacedText& p, FontSet& fonts, const Text& text, const TextStyle& style,
                     const TextInput& editing) {
  const TextLine& line = p.texture.lines.back();
  int from = p.Along(fonts, text, style, editing.Caret()), to = p.Along(fonts, text, style, editing.CaretShown());
  list.Fill({from, p.at.y + static_cast<int>(static_cast<float>(line.y + line.height) * p.k) - Px(6 * p.s), to - from,
             Px(3 * p.s)},
            text.color);
}

// At the input's caret, or in the middle of an empty input.
void DrawCaret(DrawList& list, const PlacedText& p, FontSet& fonts, const Text& text, const TextStyle& style,
               const TextInput* editing, const SDL_Rect& area) {
  const float s = p.s;
  int cx = area.x + area.w / 2, cy = area.y + area.h / 2, ch = Px(text.fontSize * s * 1.1f);
  if (!p.texture.lines.empty()) {
    const TextLine& last = p.texture.lines.back();
    size_t at = editing ? editing->CaretShown() : text.text.size();
    cx = at < text.text.size() ? p.Along(fonts, text, style, at) + Px(4 * s)
                               : p.at.x + static_cast<int>(static_cast<float>(last.x + last.end) * p.k) +
                                     (last.rightToLeft ? -Px(8 * s) : Px(4 * s));
    cy = p.at.y + static_cast<int>(static_cast<float>(last.y + last.height / 2) * p.k);
  }
  list.Fill({cx, cy - ch / 2, Px(4 * s), ch}, text.color);
}

}  // namespace

Viewport FitDesign(int outputW, int outputH, Vec2 canvas) {
  Viewport v;
  v.canvas = canvas;
  if (canvas.x <= 0 || canvas.y <= 0) return v;  // a scene with no canvas shows nothing
  v.scale = std::min(static_cast<float>(outputW) / canvas.x, static_cast<float>(outputH) / canvas.y);
  v.w = static_cast<int>(std::lround(canvas.x * v.scale));
  v.h = static_cast<int>(std::lround(canvas.y * v.scale));
  // A bar of a pixel or two is rounding, not letterboxing: the canvas takes the whole output, so
  // that what covers the canvas (a popup's dimming) covers the last row too.
  if (outputW - v.w <= 2) v.w = outputW;
  if (outputH - v.h <= 2) v.h = outputH;
  v.x = (outputW - v.w) / 2;
  v.y = (outputH - v.h) / 2;
  return v;
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::shared_ptr<FontSet> fonts)
    : renderer_(renderer),
      fonts_(fonts ? std::move(fonts) : std::make_shared<FontSet>()),
      blitter_(renderer),
      flat_(renderer, cache_) {
  if (!fonts_->Ready()) Debug::Log("render: no Noto Sans font found; text is left out");
}

SceneRenderer::~SceneRenderer() = default;

SDL_Rect SceneRenderer::ToPixels(const Box& box, const Xform& xf) const {
  float s = viewport_.scale;
  float cx = box.center.x * xf.scale + xf.shift.x, cy = box.center.y * xf.scale + xf.shift.y;
  float w = box.size.x * xf.scale, h = box.size.y * xf.scale;
  int x0 = static_cast<int>(std::lround(static_cast<float>(viewport_.x) + (cx - w / 2) * s));
  int y0 = static_cast<int>(std::lround(static_cast<float>(viewport_.y) + (cy - h / 2) * s));
  int x1 = static_cast<int>(std::lround(static_cast<float>(viewport_.x) + (cx + w / 2) * s));
  int y1 = static_cast<int>(std::lround(static_cast<float>(viewport_.y) + (cy + h / 2) * s));
  // What reaches an edge of the canvas reaches the viewport's edge, whatever the rounding.
  Vec2 canvas = viewport_.canvas;
  if (cx - w / 2 <= 0.01f) x0 = std::min(x0, viewport_.x);
  if (cy - h / 2 <= 0.01f) y0 = std::min(y0, viewport_.y);
  if (cx + w / 2 >= canvas.x - 0.01f) x1 = std::max(x1, viewport_.x + viewport_.w);
  if (cy + h / 2 >= canvas.y - 0.01f) y1 = std::max(y1, viewport_.y + viewport_.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect SceneRenderer::Place(const Box& box, const Xform& xf, int w, int h) const {
  // Centred on the box at exactly the texture's size: a blit that needs no scaling is a
  // straight copy in the software renderer, several times cheaper than a scaled one.
  float s = viewport_.scale;
  float cx = static_cast<float>(viewport_.x) + (box.center.x * xf.scale + xf.shift.x) * s;
  float cy = static_cast<float>(viewport_.y) + (box.center.y * xf.scale + xf.shift.y) * s;
  int pw = xf.scale == 1 ? w : static_cast<int>(std::lround(static_cast<float>(w) * xf.scale));
  int ph = xf.scale == 1 ? h : static_cast<int>(std::lround(static_cast<float>(h) * xf.scale));
  return {static_cast<int>(std::lround(cx - static_cast<float>(pw) / 2.0f)),
          static_cast<int>(std::lround(cy - static_cast<float>(ph) / 2.0f)), pw, ph};
}

CachedTexture* SceneRenderer::Shape(const std::string& key, int w, int h, const ShapeStyle& style) {
  if (CachedTexture* hit = cache_.Find(key, frame_)) return hit;
  SurfacePtr s = render::DrawShape(style);
  return &cache_.Put(key, {Upload(renderer_, s.get()), w, h, {}, 0}, frame_);
}

void SceneRenderer::Record(Scene& scene, const DrawState& state) {
  ++frame_;
  flat_.StartFrame(frame_);
  state_ = state;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  viewport_ = FitDesign(outW, outH, scene.CanvasSize());
  list_.Clear({0, 0, outW, outH});
  DrawBackdrop(scene, outW, outH);
  list_.SetClip({viewport_.x, viewport_.y, viewport_.w, viewport_.h});
  caretText_ = nullptr;
  editing_ = nullptr;
  hiddenText_ = nullptr;
  inputText_ = nullptr;
  SceneObject& root = scene.Root();
  // The camera's size decides how much of its canvas shows, zoomed about the point it looks at.
  Xform view;
  const Camera* camera = SceneCamera(scene);
  if (camera) {
    view.scale = camera->Magnification();
    Vec2 c = scene.CanvasSize() * 0.5f;
    view.shift = c * (1 - view.scale) - camera->Look(scene.CanvasSize()) * view.scale;
  }
  // Under a cover of the whole canvas nothing is drawn: its texts and pictures are made when they show.
  const int first = FirstUncovered(root, camera && view.scale != 1 ? camera->target.Get() : nullptr);
  for (int i = first; i < root.ChildCount(); ++i) {
    const SceneObject& child = *root.Child(i);
    const bool zoomed = camera && camera->target == &child;
    zoom_ = zoomed ? view.scale : 1;
    DrawNode(child, ChildBox(CanvasBox(scene), child), zoomed ? view : Xform{});
  }
  listW_ = outW, listH_ = outH;
  recorded_ = true;
  // Groups made ahead count as used by this frame: the sweep comes after them.
  flat_.EndFrame(viewport_.scale, state_);
  cache_.Sweep(frame_, kKeepFrames, kIdleBytes);
}

void SceneRenderer::Rests() {
  blitter_.DropLayer();
  cache_.Sweep(frame_, kKeepFrames, kRestingIdleBytes);
}

void SceneRenderer::DrawRecorded(const SDL_Rect* only) {
  if (!std::exchange(recorded_, false)) return;
  list_.TakeOps(drawing_);
  blitter_.Draw(drawing_, listW_, listH_, only);
}

// The backdrop is the first full-screen picture under the root: it also fills the bars that
// letterboxing leaves, carrying its gradient's end colours beyond the canvas.
void SceneRenderer::DrawBackdrop(Scene& scene, int outW, int outH) {
  backdrop_ = nullptr;
  const Image* img = nullptr;
  SceneObject& root = scene.Root();
  for (int i = 0; i < root.ChildCount() && !backdrop_; ++i) {
    const SceneObject& c = *root.Child(i);
    const Image* candidate = c.GetComponent<Image>();
    if (c.fillParent && c.ActiveSelf() && candidate && !candidate->sprite) {
      backdrop_ = &c;
      img = candidate;
    }
  }
  Color top = img ? img->color : Color{0, 0, 0, 255};
  Color bottom = img && img->gradientBottom ? *img->gradientBottom : top;
  // Bands of flat colour, not a texture the size of the window (8 MB at 1080 x 1920): opaque fills
  // cost no more than the copy did. The canvas stands out from its bars like a phone's screen, so
  // that what sits at its top edge reads as the top of the screen, not as something adrift in a
  // tall window.
  const Viewport& v = viewport_;
  list_.Fill({0, 0, outW, v.y}, kLetterbox);
  list_.Fill({0, v.y + v.h, outW, outH - v.y - v.h}, kLetterbox);
  list_.Fill({0, v.y, v.x, v.h}, kLetterbox);
  list_.Fill({v.x + v.w, v.y, outW - v.x - v.w, v.h}, kLetterbox);
  top.a = bottom.a = 255;
  const int x0 = std::max(0, v.x), x1 = std::min(outW, v.x + v.w);
  const int y0 = std::max(0, v.y), y1 = std::min(outH, v.y + v.h);
  list_.FillGradient({x0, v.y, x1 - x0, v.h}, top, bottom, y0 - v.y, y1 - v.y);
}

void SceneRenderer::DrawNode(const SceneObject& node, const Box& box, Xform xf) {
  if (node.IsPendingDestroy()) return;
  if (!node.ActiveSelf()) return;
  Color tint{255, 255, 255, 255};
  ApplyMotion(node, box, xf, tint);
  if (xf.alpha <= 0.004f || xf.scale <= 0.001f) return;
  const auto* face = node.GetComponent<Image>();
  const Image* shown = face && face->Enabled() ? face : nullptr;
  if (shown && tint == kWhite)
    if (const CachedTexture* t = flat_.Find(node, *shown, box, viewport_.scale, state_)) {
      list_.Copy(*t, Place(box, xf, t->width, t->height), kWhite, xf.alpha);
      return;
    }
  if (shown && &node != backdrop_) DrawFace(node, *shown, box, xf, tint);
  if (const auto* input = node.GetComponent<TextInput>()) NoteInput(*input);
  if (const auto* text = node.GetComponent<Text>(); text && text->Enabled() && text != hiddenText_)
    DrawText(*text, box, xf, text == caretText_ && state_.caretOn, text == inputText_);
  for (int i = 0; i < node.ChildCount(); ++i) {
    const SceneObject& child = *node.Child(i);
    DrawNode(child, ChildBox(box, child), xf);
  }
  if (const auto* grid = node.GetComponent<GridLayout>(); grid && grid->Enabled()) PrepareAhead(node, *grid, box);
  if (&node == state_.focus) DrawRing(box, xf, face ? face->cornerRadius : 0, kFocusRing);
}

void SceneRenderer::ApplyMotion(const SceneObject& node, const Box& box, Xform& xf, Color& tint) {
  const auto* anim = node.GetComponent<Animator>();
  const MotionClip* clip = anim ? anim->CurrentClip() : nullptr;
  if (!clip) return;
  Motion m = clip->At(state_.time - anim->StateStartTime());
  // Scale about the node's centre, then shift; children follow through the transform.
  Vec2 shift{box.center.x * (1 - m.scale) + m.offset.x * box.size.x,
             box.center.y * (1 - m.scale) + m.offset.y * box.size.y};
  xf = {xf.scale * m.scale, {xf.shift.x + shift.x * xf.scale, xf.shift.y + shift.y * xf.scale}, xf.alpha * m.alpha};
  tint = m.tint;
  if (m.glow > 0) {
    float side = std::min(box.size.x, box.size.y);
    Color g = m.glowColor;
    g.a = 220;
    const Image* face = node.GetComponent<Image>();
    DrawHalo(box, xf, face ? face->cornerRadius : 0, side * 0.14f, {0, 0}, g, std::min(m.glow, 1.0f),
             face && face->color.a == 255);
  }
}

void SceneRenderer::DrawFace(const SceneObject& node, const Image& img, const Box& box, const Xform& xf, Color tint) {
  if (img.sprite)
    DrawSprite(img, box, xf, tint);
  else if (img.icon != Icon::None)
    DrawIcon(img, box, xf, tint);
  else
    DrawShape(node, img, box, xf, tint);
}

void SceneRenderer::NoteInput(const TextInput& input) {
  inputText_ = input.textComponent.Get();
  if (input.focused && input.textComponent) {
    // While typing, the caret replaces the hint.
    caretText_ = input.textComponent.Get();
    hiddenText_ = input.placeholder.Get();
    editing_ = &input;
  }
}

// What a grid shows next has its flat groups made ahead: the child it takes next, and every
// child at the cell size it announced.
void SceneRenderer::PrepareAhead(const SceneObject& node, const GridLayout& grid, const Box& box) {
  // The child it takes next first: it is new at the next step whatever the size.
  if (const SceneObject* like = grid.nextLike.Get(); like && grid.nextPicture) {
    Box next = ChildBox(box, *like);
    next.extent = grid.nextCellSize.value_or(grid.cellSize);
    next.size = {next.extent.x * next.scale.x, next.extent.y * next.scale.y};
    flat_.Ahead(*like, next, grid.nextPicture);
  }
  for (int i = 0; grid.nextCellSize && i < node.ChildCount(); ++i) {
    const SceneObject& child = *node.Child(i);
    if (!child.ActiveSelf() || child.IsPendingDestroy()) continue;
    Box next = ChildBox(box, child);
    if (!child.fillParent) {
      next.extent = *grid.nextCellSize;
      next.size = {next.extent.x * next.scale.x, next.extent.y * next.scale.y};
    }
    flat_.Ahead(child, next);
  }
}

void SceneRenderer::DrawIcon(const Image& img, const Box& box, const Xform& xf, Color tint) {
  float s = viewport_.scale;
  int w = Px(box.size.x * s), h = Px(box.size.y * s);
  std::string key = "icon|" + std::to_string(static_cast<int>(img.icon)) + "|" + std::to_string(w) + "x" +
                    std::to_string(h) + "|" + Hex(img.color);
  CachedTexture* t = cache_.Find(key, frame_);
  if (!t) {
    SurfacePtr surf = render::DrawIcon(img.icon, w, h, img.color);
    t = &cache_.Put(key, {Upload(renderer_, surf.get()), w, h, {}, 0}, frame_);
  }
  list_.Copy(*t, Place(box, xf, w, h), tint, xf.alpha);
}

void SceneRenderer::DrawShape(const SceneObject& node, const Image& img, const Box& box, const Xform& xf, Color tint) {
  bool pressed = &node == state_.pressed;
  if (Invisible(img)) return;
  float s = viewport_.scale;
  float minSide = std::min(box.size.x, box.size.y);
  float radius = img.cornerRadius * std::min(box.scale.x, box.scale.y);
  if (img.shadow) {
    float blur = ShadowBlur(minSide);
    DrawHalo(box, xf, radius, blur, {0, ShadowDrop(blur)}, kShadowColor, 1, img.color.a == 255 && !img.gradientBottom);
  }
  Color top = img.color, bottom = img.gradientBottom ? *img.gradientBottom : img.color;
  if (pressed) {
    if (top.a < 40) {
      top = bottom = {0, 0, 0, 60};  // a clear button shows its press as a shade
    } else {
      top = Multiply(top, kPressedShade);
      bottom = Multiply(bottom, kPressedShade);
    }
  }
  SDL_Rect dst = ToPixels(box, xf);
  // Flat rectangles need no texture: a fill is cheaper and exact.
  if (radius <= 0 && !img.outline && top == bottom) {
    Color c = Multiply(top, tint);
    c.a = static_cast<uint8_t>(c.a * xf.alpha);
    list_.Fill(dst, c);
    return;
  }
  int w = Px(box.size.x * s), h = Px(box.size.y * s);
  // An opaque gradient with square corners is rows of flat colour: filled where its texture
  // would land, with the texture's own rows, it needs no screen-sized texture (a splash's was 2 MB).
  if (radius <= 0 && !img.outline && top.a == 255 && bottom.a == 255 && tint == kWhite && xf.alpha >= 1 &&
      xf.scale == 1) {
    list_.FillGradient(Place(box, xf, w, h), top, bottom, 0, h);
    return;
  }
  ShapeStyle style{w, h, radius * s, top, bottom, img.outline, OutlineWidthPx(s)};
  std::string key = "shape|" + std::to_string(w) + "x" + std::to_string(h) + "|" + std::to_string(style.radius) + "|" +
                    Hex(top) + Hex(bottom) + "|" + (img.outline ? Hex(*img.outline) : "-") + "|" +
                    std::to_string(style.outlineWidth);
  if (CachedTexture* t = Shape(key, w, h, style)) list_.Copy(*t, Place(box, xf, w, h), tint, xf.alpha);
}

void SceneRenderer::DrawHalo(const Box& box, const Xform& xf, float radius, float blur, Vec2 offset, Color color,
                             float fade, bool overOpaque) {
  float s = viewport_.scale;
  int w = Px(box.size.x * s), h = Px(box.size.y * s);
  float blurPx = std::max(1.0f, blur * s);
  int pad = ShadowPad(blurPx);
  // The colour is baked in: a modulated blit is the software renderer's slowest path.
  Color baked = color;
  Vec2 shiftPx{std::round(offset.x * s), std::round(offset.y * s)};
  std::string key = "halo|" + std::to_string(w) + "x" + std::to_string(h) + "|" + std::to_string(radius * s) + "|" +
                    std::to_string(blurPx) + "|" + Hex(baked) + "|" + (overOpaque ? "o" : "-") +
                    std::to_string(shiftPx.x) + "," + std::to_string(shiftPx.y);
  CachedTexture* t = cache_.Find(key, frame_);
  if (!t) {
    SurfacePtr surf = DrawShadow(w, h, radius * s, blurPx, baked, overOpaque, {-shiftPx.x, -shiftPx.y});
    t = &cache_.Put(key, {Upload(renderer_, surf.get()), surf ? surf->w : 0, surf ? surf->h : 0, {}, 0}, frame_);
  }
  Box moved = box;
  moved.center = box.center + Vec2{shiftPx.x / s, shiftPx.y / s};
  list_.Copy(*t, Place(moved, xf, w + 2 * pad, h + 2 * pad), {255, 255, 255, 255}, xf.alpha * fade);
}

void SceneRenderer::DrawRing(const Box& box, const Xform& xf, float radius, Color color) {
  float s = viewport_.scale;
  float gap = 10;  // design units between the node and its ring
  // A control as large as the canvas (a touch anywhere) gets its ring inside its edge, in sight.
  Vec2 canvas = viewport_.canvas;
  if (box.Left() - gap < 0 || box.Top() - gap < 0 || box.Right() + gap > canvas.x || box.Bottom() + gap > canvas.y)
    gap = -16;
  Box ring = box;
  ring.size = {box.size.x + 2 * gap, box.size.y + 2 * gap};
  int w = Px(ring.size.x * s), h = Px(ring.size.y * s);
  ShapeStyle style{w, h, std::max(0.0f, radius + gap) * s, {0, 0, 0, 0}, {0, 0, 0, 0}, color, std::max(2.0f, 6.0f * s)};
  std::string key = "ring|" + std::to_string(w) + "x" + std::to_string(h) + "|" + std::to_string(style.radius) + "|" +
                    Hex(color) + "|" + std::to_string(style.outlineWidth);
  if (CachedTexture* t = Shape(key, w, h, style)) list_.Copy(*t, Place(ring, xf, w, h), {255, 255, 255, 255}, xf.alpha);
}

void SceneRenderer::DrawSprite(const Image& img, const Box& box, const Xform& xf, Color tint) {
  std::optional<PictureSize> size = SizeOf(*img.sprite);
  if (!size) return;
  Box inner = FitInside(box, *size);
  float s = viewport_.scale;
  int w = Px(inner.size.x * s), h = Px(inner.size.y * s);
  std::string key = ScaledPictureKey(*img.sprite, w, h);
  CachedTexture* t = cache_.Find(key, frame_);
  if (!t) {
    // Scaled once here, so the frame is a plain copy however many nodes show it.
    SurfacePtr surf = Scaled(*img.sprite, w, h);
    if (!surf) return;
    t = &cache_.Put(key, {Upload(renderer_, surf.get()), w, h, {}, 0}, frame_);
  }
  list_.Copy(*t, Place(inner, xf, w, h), Multiply(img.color, tint), xf.alpha);
}

void SceneRenderer::DrawText(const Text& text, const Box& box, const Xform& xf, bool caret, bool oneLine) {
  if (text.text.empty() && !caret) return;
  // Under the camera's zoom the text is set at the size it shows, sharp, not scaled up; so only
  // what shows of it is set.
  SDL_Rect area = ToPixels(box, xf);
  float zoom = zoom_ > 1 ? zoom_ : 1;
  if (zoom > 1 && !SDL_HasIntersection(&area, &list_.Clip())) return;
  float s = viewport_.scale * zoom;
  const TextStyle style = StyleOf(text, box, s, oneLine);
  const CachedTexture* t = TextTexture(text, style, oneLine);
  const float k = xf.scale / zoom;
  SDL_Rect at = Aligned(text, *t, area, k);
  const SDL_Rect outer = list_.Clip();
  const bool clipped = oneLine && at.w + Px(8 * s) > area.w;
  if (clipped) {
    // Too long for the box: its end (where the caret is) stays in view, the start slides out;
    // right to left, the end is at the left.
    at.x = !t->lines.empty() && t->lines.back().rightToLeft ? area.x + Px(8 * s) : area.x + area.w - at.w - Px(8 * s);
    SDL_Rect inside{};
    list_.SetClip(SDL_IntersectRect(&outer, &area, &inside) ? inside : SDL_Rect{});
  }
  const PlacedText drawn{*t, at, k, s};
  const TextInput* editing = &text == caretText_ ? editing_ : nullptr;
  // Everything selected: the text on the system's pale selection colour.
  if (editing && editing->AllSelected()) list_.Fill(at, {170, 200, 250, 255});
  list_.Copy(*t, at, {255, 255, 255, text.color.a}, xf.alpha);
  // What the input method is composing is underlined until it is committed.
  if (editing && !editing->Composing().empty() && !t->lines.empty())
    DrawComposition(list_, drawn, *fonts_, text, style, *editing);
  if (caret) DrawCaret(list_, drawn, *fonts_, text, style, editing, area);
  if (clipped) list_.SetClip(outer);
}

CachedTexture* SceneRenderer::TextTexture(const Text& text, const TextStyle& style, bool oneLine) {
  Excerpt shown = Shown(text.text, style);
  if (oneLine)
    for (std::string* part : {&shown.head, &shown.tail}) std::replace(part->begin(), part->end(), '\n', ' ');
  std::string key = "text|" + std::to_string(style.pixelSize) + "|" + Hex(style.color) + "|" +
                    (style.bold ? "b" : "r") + std::to_string(static_cast<int>(style.align)) + "|" +
                    std::to_string(style.maxWidth) + "|" + std::to_string(style.maxLines) + "|" +
                    std::to_string(style.maxHeight) + (style.elideMiddle ? "m|" : "e|") + text.language + "|" +
                    std::to_string(fonts_->Order()) + "|" + shown.Key();
  if (CachedTexture* t = cache_.Find(key, frame_)) return t;
  TextBlock block = LayOutText(*fonts_, shown, style);
  return &cache_.Put(
      key, {Upload(renderer_, block.surface.get()), block.width, block.height, std::move(block.lines), 0}, frame_);
}

}  // namespace zk::render
