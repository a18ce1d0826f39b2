#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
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

// A picture's rows read one after another, top to bottom, without its whole pixels in memory:
// the very bytes LoadPicturePng gives. Only for the files whose bytes go through unchanged
// (8-bit RGBA, not interlaced, sRGB): Open gives null for others, which LoadPicturePng reads.
class PngRows {
 public:
  static std::unique_ptr<PngRows> Open(const std::filesystem::path& path);
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Row `y`, at or after the last one asked for (those between are read and let go); null once
  // the file turns out damaged. Valid until the next call.
  const uint8_t* Row(int y);

 private:
  struct State;
  explicit PngRows(std::unique_ptr<State> state, int width, int height);
  std::unique_ptr<State> state_;
  int width_ = 0, height_ = 0;
  int next_ = 0;  // the row the file reads next
  bool failed_ = false;
  std::vector<uint8_t> row_;
};

struct PngSize {
  int width = 0, height = 0;
};
// The size in the file's header, without decoding its pixels; nullopt where LoadPicturePng would
// refuse the header. Damage past the header shows only when the pixels are decoded.
std::optional<PngSize> ReadPngSize(const std::filesystem::path& path);

}  // namespace zk
