#pragma once
// Small pixel tools for the renderer's own surfaces (ARGB8888, straight alpha).
#include <SDL.h>

#include <cstdint>
#include <memory>

namespace zk::render {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Where an uploaded texture is wholly opaque, or wholly clear: the largest rectangle of either
// around its centre, found once when it is made. A blit copies the one and skips the other, so
// a large panel is not blended pixel by pixel.
struct Solidity {
  SDL_Rect inner{};
  bool opaque = false;  // the rectangle is opaque; else it is clear
};
const Solidity* SolidityOf(SDL_Texture* t);

struct TextureDeleter {
  void operator()(SDL_Texture* t) const;
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A cleared ARGB8888 surface; null (with SDL's error set) when it cannot be had.
SurfacePtr NewSurface(int w, int h);
// The same pixels as ARGB8888, whatever format they came in.
SurfacePtr ToArgb(SDL_Surface* s);

// Resamples straight-alpha RGBA bytes (R,G,B,A per pixel) to a new size: a tent filter as wide
// as the shrink, so small cards stay smooth instead of sparkling.
SurfacePtr ResampleRgba(const uint8_t* rgba, int w, int h, int dstW, int dstH);
SurfacePtr Resample(SDL_Surface* src, int dstW, int dstH);

// Lays `src` over `dst` at (x, y) with straight alpha done right (SDL's blend darkens edges
// drawn onto a clear surface).
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y);

TexturePtr Upload(SDL_Renderer* renderer, SDL_Surface* surface);

// An unscaled, unmodulated blended copy of an uploaded texture to `dst`, done in pieces: its
// opaque middle is a plain copy, a clear one is left out, only the frame around it is blended.
// The pixels are those of one blended copy. False (nothing drawn) for a texture without a middle.
bool CopySolid(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& dst);

}  // namespace zk::render
