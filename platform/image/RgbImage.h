#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zk {

// How a picture's bytes hold a pixel. Bgrx is a little-endian ARGB8888 surface's own layout (the
// fourth byte unused): a capture reads it with a plain copy and the encoders take it as it is.
enum class PixelLayout { Rgb, Bgrx };

inline size_t BytesPerPixel(PixelLayout l) { return l == PixelLayout::Rgb ? 3 : 4; }

// Pixels kept by someone else (a picture, a render target's own memory), rows top to bottom and
// `pitch` bytes apart: what the encoders read. Good for as long as their owner keeps them.
struct PixelView {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  size_t pitch = 0;
  PixelLayout layout = PixelLayout::Rgb;

  const uint8_t* Row(int y) const { return pixels + static_cast<size_t>(y) * pitch; }
  bool Valid() const {
    return pixels && width > 0 && height > 0 && pitch >= static_cast<size_t>(width) * BytesPerPixel(layout);
  }
};

// 24-bit RGB pixels (or Bgrx), rows top to bottom, no padding: what a capture reads and the
// encoders take.
struct RgbImage {
  int width = 0;
  int height = 0;
  PixelLayout layout = PixelLayout::Rgb;
  std::vector<uint8_t> rgb;  // the pixels, in `layout`

  RgbImage() = default;
  // All black.
  RgbImage(int w, int h, PixelLayout l = PixelLayout::Rgb)
      : width(w), height(h), layout(l), rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * BytesPerPixel(l), 0) {}
  static size_t BytesPerPixel(PixelLayout l) { return zk::BytesPerPixel(l); }
  size_t RowBytes() const { return static_cast<size_t>(width) * BytesPerPixel(layout); }
  uint8_t* Row(int y) { return rgb.data() + static_cast<size_t>(y) * RowBytes(); }
  const uint8_t* Row(int y) const { return rgb.data() + static_cast<size_t>(y) * RowBytes(); }
  bool Valid() const { return width > 0 && height > 0 && rgb.size() == RowBytes() * static_cast<size_t>(height); }
  // An invalid picture gives an invalid view.
  operator PixelView() const { return {Valid() ? rgb.data() : nullptr, width, height, RowBytes(), layout}; }
};

}  // namespace zk
