// Sets the game's name as each language with a full set of texts writes it, one title picture
// per language, drawn from the Noto faces the game ships with:
//   make_titles --sans NotoSans-Bold.ttf --cjk NotoSansCJK-Bold.ttc --out DIR
// Exit 2: bad command line. Exit 1: font or file trouble.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 1000, kHeight = 250;
constexpr int kPad = 24;  // room for the shadow

struct Rgb {
  float r, g, b;
};

struct Title {
  const char* file;
  std::u32string text;
  bool cjk;
  long faceIndex;  // in the CJK collection: 0 Japanese, 1 Korean
  Rgb top, bottom;
};

// Our own lettering: the name in each script, each language its own colours.
const Title kTitles[] = {
    {"title_en", U"Zorvik", false, 0, {255, 255, 255}, {255, 196, 60}},
    {"title_es", U"Zorvik", false, 0, {255, 226, 120}, {240, 90, 60}},
    {"title_jp", U"ゾルヴィク", true, 0, {255, 255, 255}, {255, 120, 150}},
    {"title_kr", U"조르빅", true, 1, {255, 255, 255}, {110, 200, 255}},
};

class Face {
 public:
  ~Face() {
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
  }
  bool Open(const std::string& path, long index) {
    return FT_Init_FreeType(&lib_) == 0 && FT_New_Face(lib_, path.c_str(), index, &face_) == 0;
  }
  // Coverage of the text set at `pixels`, in a canvas of the text's own bounds.
  bool Render(const std::u32string& text, int pixels, std::vector<float>& out, int& w, int& h) {
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels))) return false;
    struct Placed {
      std::vector<uint8_t> bits;
      int x, y, w, h, pitch;
    };
    std::vector<Placed> glyphs;
    long pen = 0;
    FT_UInt previous = 0;
    int minX = 1 << 20, minY = 1 << 20, maxX = -(1 << 20), maxY = -(1 << 20);
    for (char32_t cp : text) {
      FT_UInt index = FT_Get_Char_Index(face_, cp);
      if (index == 0) return false;
      if (previous && FT_HAS_KERNING(face_)) {
        FT_Vector k;
        FT_Get_Kerning(face_, previous, index, FT_KERNING_DEFAULT, &k);
        pen += k.x;
      }
      if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER)) return false;
      FT_GlyphSlot g = face_->glyph;
      Placed p{{},
               static_cast<int>(pen >> 6) + g->bitmap_left,
               -g->bitmap_top,
               static_cast<int>(g->bitmap.width),
               static_cast<int>(g->bitmap.rows),
               g->bitmap.pitch};
      p.bits.assign(g->bitmap.buffer, g->bitmap.buffer + static_cast<size_t>(p.pitch) * static_cast<size_t>(p.h));
      if (p.w > 0 && p.h > 0) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x + p.w), maxY = std::max(maxY, p.y + p.h);
      }
      glyphs.push_back(std::move(p));
      pen += g->advance.x;
      previous = index;
    }
    if (maxX <= minX) return false;
    w = maxX - minX, h = maxY - minY;
    out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f);
    for (const Placed& p : glyphs)
      for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
          float& dst =
              out[static_cast<size_t>(p.y - minY + y) * static_cast<size_t>(w) + static_cast<size_t>(p.x - minX + x)];
          dst = std::max(dst, p.bits[static_cast<size_t>(y * p.pitch + x)] / 255.0f);
        }
    return true;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

// Three box blurs make a near-Gaussian soft edge.
std::vector<float> Blur(std::vector<float> a, int w, int h, int radius) {
  std::vector<float> b(a.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += a[static_cast<size_t>(y * w + std::clamp(x + k, 0, w - 1))];
        b[static_cast<size_t>(y * w + x)] = sum / static_cast<float>(2 * radius + 1);
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += b[static_cast<size_t>(std::clamp(y + k, 0, h - 1) * w + x)];
        a[static_cast<size_t>(y * w + x)] = sum / static_cast<float>(2 * radius + 1);
      }
  }
  return a;
}

bool Make(const Title& t, Face& face, const std::filesystem::path& out) {
  // Measured once, then set at the largest size that fits inside the padding.
  std::vector<float> cov;
  int w = 0, h = 0;
  if (!face.Render(t.text, 200, cov, w, h)) return false;
  float fit = std::min(static_cast<float>(kWidth - 2 * kPad) / static_cast<float>(w),
                       static_cast<float>(kHeight - 2 * kPad) / static_cast<float>(h));
  if (!face.Render(t.text, static_cast<int>(200 * fit), cov, w, h)) return false;

  std::vector<float> text(static_cast<size_t>(kWidth) * kHeight, 0.0f);
  int ox = (kWidth - w) / 2, oy = (kHeight - h) / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      text[static_cast<size_t>((oy + y) * kWidth + ox + x)] = cov[static_cast<size_t>(y * w + x)];
  std::vector<float> shadow = Blur(text, kWidth, kHeight, 5);

  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  constexpr int kDrop = 8;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      float a = text[static_cast<size_t>(y * kWidth + x)];
      int sy = y - kDrop;
      float s = sy >= 0 ? shadow[static_cast<size_t>(sy * kWidth + x)] * 0.55f : 0.0f;
      float k = std::clamp(static_cast<float>(y - oy) / static_cast<float>(std::max(h, 1)), 0.0f, 1.0f);
      Rgb fill{t.top.r + (t.bottom.r - t.top.r) * k, t.top.g + (t.bottom.g - t.top.g) * k,
               t.top.b + (t.bottom.b - t.top.b) * k};
      // The letters over their shadow (a deep violet), straight alpha.
      float outA = a + s * (1 - a);
      Rgb shade{30, 16, 70};
      uint8_t* px = &rgba[static_cast<size_t>(y * kWidth + x) * 4];
      if (outA <= 0) continue;
      px[0] = static_cast<uint8_t>(std::lround((fill.r * a + shade.r * s * (1 - a)) / outA));
      px[1] = static_cast<uint8_t>(std::lround((fill.g * a + shade.g * s * (1 - a)) / outA));
      px[2] = static_cast<uint8_t>(std::lround((fill.b * a + shade.b * s * (1 - a)) / outA));
      px[3] = static_cast<uint8_t>(std::lround(outA * 255));
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGBA;
  // Read at every start: unfiltered rows at a fast zlib level decode in under half the time, for
  // the same pixels in a file half again as large.
  image.flags = PNG_IMAGE_FLAG_FAST;
  int ok = png_image_write_to_file(&image, (out / (std::string(t.file) + ".png")).c_str(), 0, rgba.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> opt;
  for (int i = 1; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];
  if (argc != 7 || !opt.count("--sans") || !opt.count("--cjk") || !opt.count("--out")) {
    std::cerr << "usage: make_titles --sans FONT --cjk COLLECTION --out DIR\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(opt["--out"], ec);
  for (const Title& t : kTitles) {
    Face face;
    const std::string& path = t.cjk ? opt["--cjk"] : opt["--sans"];
    if (!face.Open(path, t.faceIndex)) {
      std::cerr << "make_titles: cannot open " << path << "\n";
      return 1;
    }
    if (!Make(t, face, opt["--out"])) {
      std::cerr << "make_titles: cannot make " << t.file << ".png\n";
      return 1;
    }
  }
  return 0;
}
