#include "platform/render/Blitter.h"

#include <algorithm>
#include <cstring>

namespace zk::render {

namespace {

// An opaque fill straight on the surface SDL draws on, past its renderer's queue: a board's
// backdrop is a whole screen of fills. The browser build's SDL fills a pixel at a time, so there
// it is done by hand; elsewhere SDL's own surface fill is the vector one and far faster than a
// plain loop.
void FillDirect(SDL_Renderer* renderer, SDL_Surface* target, const DrawOp& op, const SDL_Rect& clip) {
  const SDL_Rect bounds{0, 0, target->w, target->h};
  SDL_Rect inClip{}, hit{};
  if (!SDL_IntersectRect(&clip, &bounds, &inClip) || !SDL_IntersectRect(&op.dst, &inClip, &hit)) return;
  const Uint32 pixel = SDL_MapRGBA(target->format, static_cast<uint8_t>(op.color >> 24),
                                   static_cast<uint8_t>(op.color >> 16), static_cast<uint8_t>(op.color >> 8), 255);
  SDL_RenderFlush(renderer);  // what SDL has queued lands first
#if defined(__EMSCRIPTEN__)
  const int pitch = target->pitch / 4;
  uint32_t* row = static_cast<uint32_t*>(target->pixels) + hit.y * pitch + hit.x;
  for (int y = 0; y < hit.h; ++y, row += pitch) std::fill_n(row, hit.w, pixel);
#else
  // The surface's own clip is whatever SDL's last draw left there: `hit` is clipped already.
  SDL_Rect kept{};
  SDL_GetClipRect(target, &kept);
  SDL_SetClipRect(target, nullptr);
  SDL_FillRect(target, &hit, pixel);
  SDL_SetClipRect(target, &kept);
#endif
}

// The pixel orders drawn on by hand: RGB, as the desktop's window surface, and in the browser
// build BGR (red in the low byte), which the page's canvas takes: SDL converts every pixel of
// every copy onto that, with its own rounding.
bool Rgb(const SDL_PixelFormat* f) {
  return f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 && f->Bmask == 0x000000FF;
}
bool Bgr([[maybe_unused]] const SDL_PixelFormat* f) {
#if defined(__wasm_simd128__)
  return f->Rmask == 0x000000FF && f->Gmask == 0x0000FF00 && f->Bmask == 0x00FF0000;
#else
  return false;
#endif
}

void BlendOnto([[maybe_unused]] bool bgr, const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w,
               int h) {
#if defined(__wasm_simd128__)
  if (bgr) return detail::BlendRowsSwapped(src, srcPitchPx, dst, dstPitchPx, w, h);
#endif
  BlendRows(src, srcPitchPx, dst, dstPitchPx, w, h);
}

void CopyOnto([[maybe_unused]] bool bgr, const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w,
              int h) {
#if defined(__wasm_simd128__)
  if (bgr) return detail::CopyRowsSwapped(src, srcPitchPx, dst, dstPitchPx, w, h);
#endif
  for (int y = 0; y < h; ++y) std::memcpy(dst + y * dstPitchPx, src + y * srcPitchPx, static_cast<size_t>(w) * 4);
}

}  // namespace

Blitter::Blitter(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
  accelerated_ = known && !(info.flags & SDL_RENDERER_SOFTWARE);
  software_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
}

void Blitter::Draw(std::vector<DrawOp>& ops, int w, int h, const SDL_Rect* only) {
  directBlends_ = 0;
  if (only) return DrawPart(ops, w, h, *only);
  const bool all = !keepPixels_ || whole_ || w != lastW_ || h != lastH_;
  fromLayer_ = false;
  if (all) {
    damage_ = {{0, 0, w, h}};
    DrawWhole(ops, w, h);
  } else {
    damage_ = render::Damage(last_, ops, w, h);
    for (const SDL_Rect& r : damage_) Run(r, ops);
    layer_.reset();  // the output keeps the frame itself
    layerOps_.clear();
  }
  last_.swap(ops);
  lastW_ = w, lastH_ = h;
  whole_ = false;
  wholeRun_ = all ? wholeRun_ + 1 : 0;
}

void Blitter::DrawPart(std::vector<DrawOp>& ops, int w, int h, SDL_Rect part) {
  const SDL_Rect all{0, 0, w, h};
  SDL_IntersectRect(&part, &all, &part);
  // A scaled copy cut by the part's edge could sample its source otherwise: it is drawn whole.
  for (bool grew = true; grew;) {
    grew = false;
    for (const DrawOp& op : ops) {
      SDL_Rect a = op.Area(), both{};
      if (!op.Exact() && SDL_IntersectRect(&a, &part, &both) && !SDL_RectEquals(&both, &a)) {
        SDL_UnionRect(&part, &a, &part);
        grew = true;
      }
    }
  }
  SDL_IntersectRect(&part, &all, &part);
  damage_ = {part};
  fromLayer_ = false;
  Run(part, ops);
  layer_.reset();
  layerOps_.clear();
  last_.swap(ops);
  lastW_ = w, lastH_ = h;
  whole_ = true;  // the rest was not drawn
  wholeRun_ = 0;
}

// Redrawn whole (nothing kept, or the output lost), frames much like the last ones are drawn into
// a layer that keeps them, only where they differ, and the layer is copied out in one piece.
void Blitter::DrawWhole(const std::vector<DrawOp>& ops, int w, int h) {
  const SDL_Rect all{0, 0, w, h};
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  auto copyOut = [&] {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderCopy(renderer_, layer_.get(), nullptr, &all);
    layerOps_ = ops;
    fromLayer_ = true;
  };
  if (layer_ && layerW_ == w && layerH_ == h) {
    std::vector<SDL_Rect> changed = render::Damage(layerOps_, ops, w, h);
    double px = 0;
    for (const SDL_Rect& r : changed) px += static_cast<double>(r.w) * r.h;
    // Most of it changed (a new step): drawn straight out, and the layer made again from the next.
    if (px <= 0.6 * w * h && SDL_SetRenderTarget(renderer_, layer_.get()) == 0) {
      for (const SDL_Rect& r : changed) Run(r, ops);
      SDL_SetRenderTarget(renderer_, target);
      return copyOut();
    }
  }
  layer_.reset();
  layerOps_.clear();
  // Only a run of whole frames gets a layer (a window's output size of memory): not the one
  // after an exposed window, but those under a full-screen overlay or on an accelerated renderer.
  constexpr int kWholeBeforeLayer = 8;
  // Off screen (a bare surface, a capture) frames are few and far between: no layer there.
  // Nor on the page's canvas: SDL's blend into the layer rounds otherwise than the hand-made one
  // there, and the frames from both would differ where they meet.
  SDL_Surface* direct = DirectTarget();
  if ((keepPixels_ || accelerated_) && wholeRun_ >= kWholeBeforeLayer && w == lastW_ && h == lastH_ &&
      SDL_RenderTargetSupported(renderer_) && !(direct && Bgr(direct->format))) {
    layer_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (layer_ && SDL_SetRenderTarget(renderer_, layer_.get()) == 0) {
      SDL_SetTextureBlendMode(layer_.get(), SDL_BLENDMODE_NONE);
      Run(all, ops);
      SDL_SetRenderTarget(renderer_, target);
      layerW_ = w, layerH_ = h;
      return copyOut();
    }
    layer_.reset();
  }
  Run(all, ops);
}

SDL_Surface* Blitter::DirectTarget() {
  if (!direct_ || !software_ || SDL_GetRenderTarget(renderer_)) return nullptr;
  SDL_Surface* target = surface_;
  if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) target = SDL_GetWindowSurface(window);
  if (!target || SDL_MUSTLOCK(target) || target->format->BytesPerPixel != 4 ||
      !(Rgb(target->format) || Bgr(target->format)))
    return nullptr;
  // Only where SDL draws 1:1 onto that surface.
  int w = 0, h = 0;
  float sx = 0, sy = 0;
  SDL_Rect view{};
  SDL_RenderGetViewport(renderer_, &view);
  SDL_RenderGetScale(renderer_, &sx, &sy);
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w != target->w || h != target->h || sx != 1 || sy != 1 ||
      view.x != 0 || view.y != 0 || view.w != w || view.h != h)
    return nullptr;
  return target;
}

bool Blitter::BlendDirect(SDL_Surface* target, const DrawOp& op, const SDL_Rect& clip) {
  const SDL_Rect bounds{0, 0, target->w, target->h};
  SDL_Rect inClip{}, hit{};
  if (!SDL_IntersectRect(&clip, &bounds, &inClip) || !SDL_IntersectRect(&op.dst, &inClip, &hit)) return true;
  SDL_BlendMode mode{};
  if (SDL_GetTextureBlendMode(op.texture, &mode) != 0 || mode != SDL_BLENDMODE_BLEND) return false;
  const uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!TexturePixels(op.texture, pixels, pitch)) return false;
  // What SDL has queued lands first.
  SDL_RenderFlush(renderer_);
  auto* out = static_cast<uint32_t*>(target->pixels);
  int outPitch = target->pitch / 4;
  const bool bgr = Bgr(target->format);
  auto blend = [&](const SDL_Rect& r) {
    if (r.w > 0 && r.h > 0)
      BlendOnto(bgr, pixels + (r.y - op.dst.y) * pitch + (r.x - op.dst.x), pitch, out + r.y * outPitch + r.x, outPitch,
                r.w, r.h);
  };
  // A blend copies an opaque pixel and leaves a clear one: a large panel's inside is copied or
  // skipped, and only its edges are blended.
  const Solidity* solid = op.how == DrawOp::Solid ? SolidityOf(op.texture) : nullptr;
  SDL_Rect in{}, inside{};
  if (solid) in = {op.dst.x + solid->inner.x, op.dst.y + solid->inner.y, solid->inner.w, solid->inner.h};
  // Narrow ones blend whole: four calls a row cost more than the blend of their inside saves.
  constexpr int kSplitWidth = 128;
  if (!solid || !SDL_IntersectRect(&in, &hit, &inside) || inside.w < kSplitWidth) {
    blend(hit);
  } else {
    const int right = inside.x + inside.w, bottom = inside.y + inside.h;
    blend({hit.x, hit.y, hit.w, inside.y - hit.y});
    blend({hit.x, bottom, hit.w, hit.y + hit.h - bottom});
    blend({hit.x, inside.y, inside.x - hit.x, inside.h});
    blend({right, inside.y, hit.x + hit.w - right, inside.h});
    if (solid->opaque)
      CopyOnto(bgr, pixels + (inside.y - op.dst.y) * pitch + (inside.x - op.dst.x), pitch,
               out + inside.y * outPitch + inside.x, outPitch, inside.w, inside.h);
  }
  SDL_UnlockTexture(op.texture);
  ++directBlends_;
  return true;
}

void Blitter::Run(const SDL_Rect& area, const std::vector<DrawOp>& ops) {
  SDL_Rect current{0, 0, -1, -1};
  SDL_Surface* direct = DirectTarget();
  for (const DrawOp& op : ops) {
    SDL_Rect clip{}, hit{};
    if (!SDL_IntersectRect(&op.clip, &area, &clip) || !SDL_IntersectRect(&op.dst, &clip, &hit)) continue;
    if (!SDL_RectEquals(&clip, &current)) {
      SDL_RenderSetClipRect(renderer_, &clip);
      current = clip;
    }
    auto r = static_cast<uint8_t>(op.color >> 24), g = static_cast<uint8_t>(op.color >> 16),
         b = static_cast<uint8_t>(op.color >> 8), a = static_cast<uint8_t>(op.color);
    switch (op.how) {
      case DrawOp::Fill:
        if (direct && a == 255) {
          FillDirect(renderer_, direct, op, clip);
          break;
        }
        // An opaque fill replaces what is there, as its blend would: the plain fill is far cheaper.
        SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, r, g, b, a);
        SDL_RenderFillRect(renderer_, &op.dst);
        break;
      case DrawOp::Opaque: SDL_RenderCopy(renderer_, op.texture, nullptr, &op.dst); break;
      case DrawOp::Solid:
      case DrawOp::Blend:
        if (direct && op.color == 0xFFFFFFFF && !op.scaled && BlendDirect(direct, op, clip)) break;
        SDL_SetTextureColorMod(op.texture, r, g, b);
        SDL_SetTextureAlphaMod(op.texture, a);
        if (op.how == DrawOp::Solid && CopySolid(renderer_, op.texture, op.dst)) break;
        SDL_RenderCopy(renderer_, op.texture, nullptr, &op.dst);
        break;
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace zk::render
