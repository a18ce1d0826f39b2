/*
 * Checks the PNG pictures made by the build against the picture table: the index file, size,
 * colour, centring, uniqueness, alpha form and channel order. The suite loads the table's pictures
 * once into a shared list, and the tests walk that list or look a picture up by name. A picture
 * that fails to load is left out of the list, so the tests that only walk it say nothing about it,
 * and the comparison of loaded names with the table is what reports it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Assets/PictureSet/PictureList.h"
#include "platform/image/PngFile.h"
#include "tests/pictures/PictureDir.h"

namespace {

using zk::LoadPicturePng;
using zk::RgbaImage;
using zk::assets::PictureEntries;

constexpr int kSide = 128;

struct Picture {
  std::string name;
  RgbaImage image;
};

// Starts inside out, so the first visible pixel sets all four edges and a picture without one
// keeps maxX at -1. The edges are inclusive: 3 to 124 is a width of 122.
struct Bounds {
  int minX = kSide, minY = kSide, maxX = -1, maxY = -1;
  int Width() const { return maxX - minX + 1; }
  int Height() const { return maxY - minY + 1; }
};

Bounds VisibleBounds(const RgbaImage& img) {
  Bounds b;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      // Four bytes per pixel with alpha last: x = 5, y = 2 in a picture 128 wide is pixel 261,
      // with its alpha at byte 1047.
      const size_t alphaAt = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4 + 3;
      if (img.rgba[alphaAt] == 0) continue;
      b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
      b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
    }
  }
  return b;
}

// Loaded once: every check below walks the whole set.
class GeneratedPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pictures_ = new std::vector<Picture>;
    for (const auto& entry : PictureEntries()) {
      auto img = LoadPicturePng(kPictureDir / (std::string(entry.name) + ".png"));
      if (img) pictures_->push_back({entry.name, std::move(*img)});
    }
  }
  static void TearDownTestSuite() {
    delete pictures_;
    pictures_ = nullptr;
  }
  static const std::vector<Picture>& All() { return *pictures_; }
  // Returns null for a name that was not loaded. The pointer is good until the suite is torn down,
  // as the list does not change after loading.
  static const RgbaImage* Find(std::string_view name) {
    for (const auto& p : All()) {
      if (p.name == name) return &p.image;
    }
    return nullptr;
  }

 private:
  static inline std::vector<Picture>* pictures_ = nullptr;
};

TEST_F(GeneratedPictures, IndexListsEveryNameInTableOrder) {
  std::ifstream index(kPictureDir / "index.txt");
  ASSERT_TRUE(index) << "no index.txt in " << kPictureDir;
  std::vector<std::string> lines;
  for (std::string line; std::getline(index, line);) lines.push_back(line);
  std::vector<std::string> expected;
  for (const auto& entry : PictureEntries()) expected.emplace_back(entry.name);
  // Comparing the whole lists catches a missing, extra or misplaced line alike.
  EXPECT_EQ(lines, expected);
}

TEST_F(GeneratedPictures, EveryEntryHasALoadableSquarePng) {
  std::set<std::string> loaded;
  for (const auto& p : All()) {
    loaded.insert(p.name);
    EXPECT_EQ(p.image.width, kSide) << p.name;
    EXPECT_EQ(p.image.height, kSide) << p.name;
    EXPECT_EQ(p.image.rgba.size(), static_cast<size_t>(kSide) * kSide * 4) << p.name;
  }
  for (const auto& entry : PictureEntries()) {
    EXPECT_TRUE(loaded.contains(entry.name)) << entry.name << ".png missing or unreadable";
  }
}

TEST_F(GeneratedPictures, EachIsARealColourfulPicture) {
  for (const auto& p : All()) {
    // Counts pixels that are at least half opaque; more than 1638 of the 16384 are required.
    int visible = 0;
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < p.image.rgba.size(); i += 4) {
      if (p.image.rgba[i + 3] < 128) continue;
      ++visible;
      // Packs red, green and blue into one number, so 255, 128, 0 becomes 0xFF8000. Alpha is left
      // out, so one colour at several opacities counts once.
      colours.insert(uint32_t{p.image.rgba[i]} << 16 | uint32_t{p.image.rgba[i + 1]} << 8 | p.image.rgba[i + 2]);
    }
    // The thinnest pictures (broom, pencil) still cover well over a tenth.
    EXPECT_GT(visible, kSide * kSide / 10) << p.name;
    EXPECT_GE(colours.size(), 32u) << p.name;
  }
}

TEST_F(GeneratedPictures, ContentIsCentredAndFillsTheSquare) {
  for (const auto& p : All()) {
    const Bounds b = VisibleBounds(p.image);
    ASSERT_GE(b.maxX, 0) << p.name << " is empty";
    // Pixels run from 0 to 127, so the middle is 63.5. Edges at 3 and 125 give 64.0, which is
    // within the tolerance of 1. The longer side must reach 96 pixels.
    EXPECT_NEAR((b.minX + b.maxX) / 2.0, (kSide - 1) / 2.0, 1.0) << p.name;
    EXPECT_NEAR((b.minY + b.maxY) / 2.0, (kSide - 1) / 2.0, 1.0) << p.name;
    EXPECT_GE(std::max(b.Width(), b.Height()), kSide * 3 / 4) << p.name << " was shrunk too far";
  }
}

TEST_F(GeneratedPictures, NoTwoArePixelIdentical) {
  // Equal pixels always hash alike, so comparing only pictures with the same hash misses no pair.
  // Different pictures may share a hash, hence the full comparison below.
  std::multimap<size_t, const Picture*> byHash;
  for (const auto& p : All()) {
    const std::string_view bytes(reinterpret_cast<const char*>(p.image.rgba.data()), p.image.rgba.size());
    const size_t hash = std::hash<std::string_view>{}(bytes);
    const auto [first, last] = byHash.equal_range(hash);
    for (auto it = first; it != last; ++it) {
      EXPECT_NE(it->second->image.rgba, p.image.rgba) << p.name << " == " << it->second->name;
    }
    byHash.emplace(hash, &p);
  }
  // Every table entry must have taken part, or a picture that did not load would go uncompared.
  EXPECT_EQ(byHash.size(), PictureEntries().size());
}

// The font stores premultiplied colour; in straight alpha, soft edges of
// light pictures have channels above their alpha, which premultiplied data never can.
TEST_F(GeneratedPictures, EdgesAreStraightAlpha) {
  int straightEdges = 0;
  for (const auto& p : All()) {
    for (size_t i = 0; i + 3 < p.image.rgba.size(); i += 4) {
      const uint8_t a = p.image.rgba[i + 3];
      const uint8_t brightest = std::max({p.image.rgba[i], p.image.rgba[i + 1], p.image.rgba[i + 2]});
      // At alpha 100 a premultiplied channel is at most 100, while straight white is 255 and
      // passes the limit of 120. The count runs over the whole set, because a dark picture may
      // have no such pixel.
      if (a > 0 && a < 200 && brightest > a + 20) ++straightEdges;
    }
  }
  EXPECT_GT(straightEdges, 1000);
}

// Catches a red/blue swap of the font's BGRA order.
TEST_F(GeneratedPictures, ColoursAreInRgbOrder) {
  struct Case {
    const char* name;
    int dominant;  // 0 red, 1 green, 2 blue
  };
  constexpr Case kCases[] = {{"apple", 0},    {"strawberry", 0},  {"fire_engine", 0}, {"broccoli", 1},
                             {"cucumber", 1}, {"blueberries", 2}, {"jeans", 2},       {"dolphin", 2}};
  for (const auto& c : kCases) {
    const RgbaImage* img = Find(c.name);
    ASSERT_NE(img, nullptr) << c.name;
    // Adds up each channel over the mostly opaque pixels. With red and blue swapped, the apple's
    // strongest channel would turn from 0 to 2; the green cases would not notice a swap.
    std::array<double, 3> sum{};
    for (size_t i = 0; i + 3 < img->rgba.size(); i += 4) {
      if (img->rgba[i + 3] < 128) continue;
      for (int ch = 0; ch < 3; ++ch) sum[static_cast<size_t>(ch)] += img->rgba[i + static_cast<size_t>(ch)];
    }
    const auto strongest = std::max_element(sum.begin(), sum.end()) - sum.begin();
    EXPECT_EQ(strongest, c.dominant) << c.name << " sums r=" << sum[0] << " g=" << sum[1] << " b=" << sum[2];
  }
}

}  // namespace
