/*
 * Turns JPEG and PNG bytes back into tightly packed RGB pixels through libjpeg-turbo and libpng,
 * so that tests can compare them with what was encoded. Both decoders read the header first to
 * size the image, then decode into it, and return nothing if either step fails.
 */
#pragma once
// Decoders for the tests, independent of the game's encoders.
#include <png.h>
#include <turbojpeg.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/image/RgbImage.h"

namespace zt {

inline std::optional<zk::RgbImage> DecodeJpeg(const std::vector<uint8_t>& bytes) {
  tjhandle tj = tjInitDecompress();
  int w = 0, h = 0, sub = 0, space = 0;
  std::optional<zk::RgbImage> out;
  if (tjDecompressHeader3(tj, bytes.data(), bytes.size(), &w, &h, &sub, &space) == 0) {
    zk::RgbImage img(w, h);
    // The row pitch is w * 3 bytes, with no padding. A failure leaves `out` empty and still
    // reaches tjDestroy.
    if (tjDecompress2(tj, bytes.data(), bytes.size(), img.rgb.data(), w, w * 3, h, TJPF_RGB, 0) == 0)
      out = std::move(img);
  }
  tjDestroy(tj);
  return out;
}

inline std::optional<zk::RgbImage> DecodePng(const std::vector<uint8_t>& bytes) {
  png_image image{};
  // libpng refuses an image whose version field isn't set.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  zk::RgbImage img(static_cast<int>(image.width), static_cast<int>(image.height));
  // A stride of 0 asks for rows without padding.
  if (!png_image_finish_read(&image, nullptr, img.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return img;
}

}  // namespace zt
