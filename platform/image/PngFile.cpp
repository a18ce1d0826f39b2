#include "platform/image/PngFile.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace zk {

namespace {
// Pictures are small; anything huge is a damaged header, not a picture.
constexpr png_uint_32 kMaxSide = 4096;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Only a regular file is a picture: a FIFO put in a picture's place would block the open (and the
// frame with it), and a device such as /dev/zero never ends.
File OpenPicture(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  File file(::fdopen(fd, "rb"));
  if (!file) ::close(fd);
  return file;
}

// Reads the header into `image`; false (with `image` freed) for anything not a picture of ours.
bool BeginRead(std::FILE* file, png_image& image) {
  image = png_image{};
  image.version = PNG_IMAGE_VERSION;
  // The simplified API reports errors by return value, so no setjmp crosses our C++ objects.
  if (!png_image_begin_read_from_stdio(&image, file)) {
    png_image_free(&image);
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace

std::optional<RgbaImage> LoadPicturePng(const std::filesystem::path& path) {
  File file = OpenPicture(path);
  png_image image;
  if (!file || !BeginRead(file.get(), image)) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;

  RgbaImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  png_image_free(&image);
  return out;
}

std::optional<PngSize> ReadPngSize(const std::filesystem::path& path) {
  File file = OpenPicture(path);
  png_image image;
  if (!file || !BeginRead(file.get(), image)) return std::nullopt;
  PngSize size{static_cast<int>(image.width), static_cast<int>(image.height)};
  png_image_free(&image);
  return size;
}

}  // namespace zk
