#pragma once
#include <cstdint>
#include <vector>

namespace zk {

// How a picture's bytes hold a pixel. Bgrx is a little-endian ARGB8888 surface's own layout (the
// fourth byte unused): a capture reads it with a plain copy and the encoders take it as it is.
enum class PixelLayout { Rgb, Bgrx };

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
  static size_t BytesPerPixel(PixelLayout l) { return l == PixelLayout::Rgb ? 3 : 4; }
  size_t RowBytes() const { return static_cast<size_t>(width) * BytesPerPixel(layout); }
  uint8_t* Row(int y) { return rgb.data() + static_cast<size_t>(y) * RowBytes(); }
  const uint8_t* Row(int y) const { return rgb.data() + static_cast<size_t>(y) * RowBytes(); }
  bool Valid() const { return width > 0 && height > 0 && rgb.size() == RowBytes() * static_cast<size_t>(height); }
};

}  // namespace zk
