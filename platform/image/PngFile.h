#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace zk {

// Straight (non-premultiplied) RGBA, rows top to bottom, no padding.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// nullopt for anything that is not a readable PNG; never throws.
std::optional<RgbaImage> LoadPicturePng(const std::filesystem::path& path);

struct PngSize {
  int width = 0, height = 0;
};
// The size in the file's header, without decoding its pixels; nullopt where LoadPicturePng would
// refuse the header. Damage past the header shows only when the pixels are decoded.
std::optional<PngSize> ReadPngSize(const std::filesystem::path& path);

}  // namespace zk
