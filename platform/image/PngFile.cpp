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
// 1/2.2 as a gAMA chunk writes it: what libpng takes for sRGB.
constexpr png_fixed_point kSrgbGamma = 45455;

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

struct PngRows::State {
  File file;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~State() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

namespace {

// libpng reports errors by longjmp: these frames hold nothing that needs destroying.
bool ReadHeader(png_structp png, png_infop info, png_uint_32& w, png_uint_32& h, bool& plain) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  // What LoadPicturePng passes through untouched: with a gamma other than sRGB's it converts.
  png_fixed_point gamma = 0;
  const bool srgbGamma =
      png_get_valid(png, info, PNG_INFO_sRGB) || !png_get_gAMA_fixed(png, info, &gamma) || gamma == kSrgbGamma;
  plain = depth == 8 && colour == PNG_COLOR_TYPE_RGBA && interlace == PNG_INTERLACE_NONE && srgbGamma;
  return true;
}

bool ReadRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

// A damaged file is said once, by the renderer; libpng would print it too.
void Quiet(png_structp, png_const_charp) {}
[[noreturn]] void Fault(png_structp png, png_const_charp) { png_longjmp(png, 1); }

}  // namespace

PngRows::PngRows(std::unique_ptr<State> state, int width, int height)
    : state_(std::move(state)), width_(width), height_(height), row_(static_cast<size_t>(width) * 4) {}

PngRows::~PngRows() = default;

std::unique_ptr<PngRows> PngRows::Open(const std::filesystem::path& path) {
  auto state = std::make_unique<State>();
  state->file = OpenPicture(path);
  if (!state->file) return nullptr;
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fault, Quiet);
  if (!state->png) return nullptr;
  state->info = png_create_info_struct(state->png);
  if (!state->info) return nullptr;
  png_init_io(state->png, state->file.get());
  png_uint_32 w = 0, h = 0;
  bool plain = false;
  if (!ReadHeader(state->png, state->info, w, h, plain) || !plain) return nullptr;
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  return std::unique_ptr<PngRows>(new PngRows(std::move(state), static_cast<int>(w), static_cast<int>(h)));
}

const uint8_t* PngRows::Row(int y) {
  if (failed_ || y < next_ - 1 || y >= height_) return nullptr;
  while (next_ <= y) {
    if (!ReadRow(state_->png, row_.data())) {
      failed_ = true;
      return nullptr;
    }
    ++next_;
  }
  return row_.data();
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
