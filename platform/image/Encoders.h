#pragma once
// Picture files in memory: JPEG through libjpeg-turbo, PNG through libpng at its fast setting.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/RgbImage.h"

namespace zk {

struct EncodedImage {
  std::vector<uint8_t> bytes;
  std::string error;  // why there are no bytes
  bool Ok() const { return error.empty(); }
};

// Quality 1 to 100, 4:2:0 chroma, baseline.
EncodedImage EncodeJpeg(const PixelView& image, int quality);
// Level 1 with the Sub filter only: a share picture is made on every share, so speed wins over size.
EncodedImage EncodePng(const PixelView& image);

}  // namespace zk
