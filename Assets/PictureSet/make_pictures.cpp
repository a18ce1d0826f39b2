// Cuts every picture in the table out of the colour emoji font and writes it
// as a 128x128 straight-alpha PNG, plus index.txt in table order.
//   make_pictures --font PATH --out DIR
// Exit 2: bad command line. Exit 1: font, glyph or file trouble.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Assets/PictureSet/PictureList.h"
#include "platform/core/Utf8.h"

namespace {

constexpr int kSide = 128;
constexpr char32_t kVariationSelector16 = 0xFE0F;

struct Options {
  std::string font;
  std::string outDir;
};

// Premultiplied, so resampling does not bleed colour out of transparent pixels.
struct PremulImage {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;
};

// Offset of pixel (x, y) in a tightly packed 4-channel buffer.
size_t At(int x, int y, int width) {
  return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& why) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--font" || arg == "--out") && i + 1 < argc) {
      (arg == "--font" ? options.font : options.outDir) = argv[++i];
    } else if (arg == "--font" || arg == "--out") {
      why = std::string(arg) + " needs a value";
      return std::nullopt;
    } else {
      why = "unknown option '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  if (options.font.empty() || options.outDir.empty()) {
    why = "usage: make_pictures --font PATH --out DIR";
    return std::nullopt;
  }
  return options;
}

// Plain FreeType has no shaping, so only single code points (plus an
// optional presentation selector) can be looked up.
std::optional<char32_t> BaseCodePoint(std::string_view codepoints) {
  std::optional<std::u32string> cps = zk::utf8::Decode(codepoints);
  if (!cps) return std::nullopt;
  std::erase(*cps, kVariationSelector16);
  if (cps->size() != 1) return std::nullopt;
  return cps->front();
}

PremulImage FromBgraBitmap(const FT_Bitmap& bitmap) {
  PremulImage img{static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), {}};
  img.rgba.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
  for (int y = 0; y < img.height; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < img.width; ++x) {
      const unsigned char* px = row + x * 4;
      float* dst = &img.rgba[At(x, y, img.width)];
      dst[0] = px[2];
      dst[1] = px[1];
      dst[2] = px[0];
      dst[3] = px[3];
    }
  }
  return img;
}

// Adds `weight` of source sample `s` into output sample `i`, along every line across the axis.
void AddWeighted(const PremulImage& src, PremulImage& dst, int s, int i, double weight, bool horizontal) {
  const int lines = horizontal ? src.height : src.width;
  for (int line = 0; line < lines; ++line) {
    const int sx = horizontal ? s : line, sy = horizontal ? line : s;
    const int dx = horizontal ? i : line, dy = horizontal ? line : i;
    const float* from = &src.rgba[At(sx, sy, src.width)];
    float* to = &dst.rgba[At(dx, dy, dst.width)];
    for (int c = 0; c < 4; ++c) to[c] += static_cast<float>(weight * static_cast<double>(from[c]));
  }
}

// Box filter along one axis: each output sample averages the source span it
// covers, weighting partly covered source pixels by their overlap.
PremulImage ResampleAxis(const PremulImage& src, int newLength, bool horizontal) {
  const int oldLength = horizontal ? src.width : src.height;
  PremulImage dst{horizontal ? newLength : src.width, horizontal ? src.height : newLength, {}};
  dst.rgba.assign(static_cast<size_t>(dst.width) * static_cast<size_t>(dst.height) * 4, 0.0f);
  const double scale = static_cast<double>(oldLength) / newLength;
  for (int i = 0; i < newLength; ++i) {
    const double begin = i * scale;
    const double end = begin + scale;
    for (int s = static_cast<int>(begin); s < oldLength && s < end; ++s) {
      const double weight = (std::min<double>(end, s + 1) - std::max<double>(begin, s)) / scale;
      if (weight > 0) AddWeighted(src, dst, s, i, weight, horizontal);
    }
  }
  return dst;
}

// Shrinks to fit the square keeping aspect, then centres the visible part
// (not the strike's padded cell) and un-premultiplies.
std::vector<uint8_t> FitToSquare(PremulImage img) {
  const double scale = std::min({1.0, static_cast<double>(kSide) / img.width, static_cast<double>(kSide) / img.height});
  if (scale < 1.0) {
    img = ResampleAxis(img, std::max(1, static_cast<int>(std::lround(img.width * scale))), true);
    img = ResampleAxis(img, std::max(1, static_cast<int>(std::lround(img.height * scale))), false);
  }
  int minX = img.width, minY = img.height, maxX = -1, maxY = -1;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (img.rgba[At(x, y, img.width) + 3] < 0.5f) continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4, 0);
  if (maxX < 0) return out;
  const int offX = (kSide - (maxX - minX + 1)) / 2 - minX;
  const int offY = (kSide - (maxY - minY + 1)) / 2 - minY;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const int tx = x + offX, ty = y + offY;
      if (tx < 0 || ty < 0 || tx >= kSide || ty >= kSide) continue;
      const float* px = &img.rgba[At(x, y, img.width)];
      uint8_t* to = &out[At(tx, ty, kSide)];
      const float alpha = px[3];
      if (alpha < 0.5f) continue;
      for (int c = 0; c < 3; ++c)
        to[c] = static_cast<uint8_t>(std::clamp(std::lround(px[c] * 255.0f / alpha), 0L, 255L));
      to[3] = static_cast<uint8_t>(std::clamp(std::lround(alpha), 0L, 255L));
    }
  }
  return out;
}

bool WritePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSide;
  image.height = kSide;
  image.format = PNG_FORMAT_RGBA;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

class FontFace {
 public:
  ~FontFace() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  // Empty on success, otherwise why the font is unusable.
  std::string Open(const std::string& path) {
    if (FT_Init_FreeType(&library_)) return "cannot start FreeType";
    if (FT_New_Face(library_, path.c_str(), 0, &face_)) return "cannot open font " + path;
    if (!FT_HAS_COLOR(face_) || face_->num_fixed_sizes < 1) return "not a colour bitmap font: " + path;
    // The strike is fixed; FT_Set_Pixel_Sizes refuses it.
    if (FT_Select_Size(face_, 0)) return "cannot select the font's bitmap strike";
    return {};
  }
  std::optional<PremulImage> Render(char32_t cp) {
    const FT_UInt index = FT_Get_Char_Index(face_, cp);
    if (index == 0) return std::nullopt;
    if (FT_Load_Glyph(face_, index, FT_LOAD_COLOR)) return std::nullopt;
    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0) return std::nullopt;
    return FromBgraBitmap(bitmap);
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  std::string why;
  const std::optional<Options> options = ParseOptions(argc, argv, why);
  if (!options) {
    std::cerr << "make_pictures: " << why << "\n";
    return 2;
  }
  FontFace font;
  why = font.Open(options->font);
  if (!why.empty()) {
    std::cerr << "make_pictures: " << why << "\n";
    return 1;
  }
  const std::filesystem::path outDir = options->outDir;
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::cerr << "make_pictures: cannot create " << outDir << ": " << ec.message() << "\n";
    return 1;
  }

  int failures = 0;
  for (const zk::assets::PictureEntry& entry : zk::assets::PictureEntries()) {
    const std::optional<char32_t> cp = BaseCodePoint(entry.codepoints);
    if (!cp) {
      std::cerr << "make_pictures: '" << entry.name << "' is not a single emoji\n";
      ++failures;
      continue;
    }
    std::optional<PremulImage> glyph = font.Render(*cp);
    if (!glyph) {
      std::cerr << "make_pictures: no colour glyph for '" << entry.name << "'\n";
      ++failures;
      continue;
    }
    if (!WritePng(outDir / (std::string(entry.name) + ".png"), FitToSquare(std::move(*glyph)))) {
      std::cerr << "make_pictures: cannot write " << entry.name << ".png\n";
      ++failures;
    }
  }
  if (failures > 0) return 1;

  // Written last so a failed run leaves no index and the build retries it.
  std::ofstream index(outDir / "index.txt");
  for (const zk::assets::PictureEntry& entry : zk::assets::PictureEntries()) index << entry.name << "\n";
  index.close();
  if (!index) {
    std::cerr << "make_pictures: cannot write index.txt\n";
    return 1;
  }
  return 0;
}
