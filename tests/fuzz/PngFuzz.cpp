// The picture loader on any bytes written as a picture file. Beyond not crashing: the size read
// from the header alone agrees with a full decode, and a decode holds exactly its pixels.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/image/PngFile.h"

namespace {

const std::filesystem::path& Scratch() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("zorvik-fuzz-png-" + std::to_string(::getpid()) + ".png");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& path = Scratch();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);

  std::optional<zk::PngSize> header = zk::ReadPngSize(path);
  std::optional<zk::RgbaImage> decoded = zk::LoadPicturePng(path);
  if (decoded) {
    // Damage past the header shows only in a decode, so a decode implies a readable header.
    if (!header || header->width != decoded->width || header->height != decoded->height) std::abort();
    if (decoded->rgba.size() != static_cast<size_t>(decoded->width) * static_cast<size_t>(decoded->height) * 4)
      std::abort();
  }
  std::filesystem::remove(path);
  return 0;
}
