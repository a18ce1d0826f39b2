#pragma once
// Small pixel tools for the renderer's own surfaces (ARGB8888, straight alpha).
#include <SDL.h>

#include <cstdint>
#include <functional>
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
// The filter's weights are made once per pair of sizes; rows go through SSE2 or AVX2 where the
// processor has them, with the very float operations of the plain way, so the pixels are the same.
SurfacePtr ResampleRgba(const uint8_t* rgba, int w, int h, int dstW, int dstH);
// The same from rows handed over one at a time (`row(y)`, y rising, each once), so that a large
// picture is never whole in memory; null when a row is null.
SurfacePtr ResampleRows(const std::function<const uint8_t*(int)>& row, int w, int h, int dstW, int dstH);
SurfacePtr Resample(SDL_Surface* src, int dstW, int dstH);

// Lays `src` over `dst` at (x, y) with straight alpha done right (SDL's blend darkens edges
// drawn onto a clear surface).
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y);

// In a software renderer a texture is made streaming, so that its pixels can be read where
// they lie (TexturePixels) and blended by BlendRows.
TexturePtr Upload(SDL_Renderer* renderer, SDL_Surface* surface);

// A software renderer's texture pixels, read in place (no copy); false for any other texture.
// Unlock with SDL_UnlockTexture.
bool TexturePixels(SDL_Texture* texture, const uint32_t*& pixels, int& pitchPx);

// `w` x `h` ARGB8888 pixels blended over 32-bit RGB pixels with the very arithmetic of SDL's
// software blend, bit for bit (each channel: s * a / 256 + d * (255 - a) / 256; a clear pixel
// leaves the target, an opaque one replaces it), four pixels at a time.
void BlendRows(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h);
namespace detail {  // the ways BlendRows picks from, by what the processor has
void BlendRowsPlain(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h);
#if defined(__x86_64__)
void BlendRowsSse2(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h);
void BlendRowsAvx2(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h);
bool HasAvx2();
#endif
#if defined(__wasm_simd128__)
void BlendRowsWasm(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h);
// The same and a plain copy onto BGR pixels (red in the low byte, as a browser's canvas takes
// them): the source's red and blue change places on the way.
void BlendRowsSwapped(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h);
void CopyRowsSwapped(const uint32_t* src, int srcPitchPx, uint32_t* dst, int dstPitchPx, int w, int h);
#endif
SurfacePtr ResampleRgbaPlain(const uint8_t* rgba, int w, int h, int dstW, int dstH);
#if defined(__x86_64__)
SurfacePtr ResampleRgbaSse2(const uint8_t* rgba, int w, int h, int dstW, int dstH);
SurfacePtr ResampleRgbaAvx2(const uint8_t* rgba, int w, int h, int dstW, int dstH);
#endif
}  // namespace detail

// An unscaled, unmodulated blended copy of an uploaded texture to `dst`, done in pieces: its
// opaque middle is a plain copy, a clear one is left out, only the frame around it is blended.
// The pixels are those of one blended copy. False (nothing drawn) for a texture without a middle.
bool CopySolid(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& dst);

}  // namespace zk::render
