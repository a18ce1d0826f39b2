#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Assets/PictureSet/PictureList.h"
#include "platform/image/PngFile.h"
#include "tests/pictures/PictureDir.h"

namespace {

using zk::LoadPicturePng;
using Bytes = std::vector<uint8_t>;

const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path WriteTemp(const std::string& stem, const Bytes& bytes) {
  auto path = std::filesystem::path(::testing::TempDir()) / ("zorvik_load_" + stem + ".png");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

Bytes RealPicture() {
  return ReadFile(kPictureDir / (std::string(zk::assets::PictureEntries().front().name) + ".png"));
}

uint32_t Crc32(const Bytes& data, size_t from) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < data.size(); ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBigEndian(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A well-formed header claiming a side no picture has, with no pixel data:
// the loader must refuse before allocating for it.
Bytes HugeHeader() {
  Bytes png = kSignature;
  PutBigEndian(png, 13);
  Bytes chunk = {'I', 'H', 'D', 'R'};
  PutBigEndian(chunk, 60000);
  PutBigEndian(chunk, 60000);
  chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
  png.insert(png.end(), chunk.begin(), chunk.end());
  PutBigEndian(png, Crc32(chunk, 0));
  return png;
}

TEST(LoadPicturePng, ReadsAGeneratedPicture) {
  const Bytes real = RealPicture();
  ASSERT_GT(real.size(), 100u);
  const auto img = LoadPicturePng(WriteTemp("intact", real));
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->width, 128);
  EXPECT_EQ(img->height, 128);
  EXPECT_EQ(img->rgba.size(), 128u * 128u * 4u);
  const auto size = zk::ReadPngSize(WriteTemp("intact", real));
  ASSERT_TRUE(size.has_value());
  EXPECT_TRUE(size->width == 128 && size->height == 128);
}

TEST(LoadPicturePng, RejectsDamagedFiles) {
  struct Case {
    const char* label;
    std::function<Bytes()> make;
    bool headerReadable = false;  // damage past the header shows only when the pixels are decoded
  };
  const Case cases[] = {
      {"empty", [] { return Bytes{}; }},
      {"garbage",
       [] {
         Bytes b(4096);
         for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 131 + 7);
         return b;
       }},
      {"signature_only", [] { return kSignature; }},
      {"signature_then_garbage",
       [] {
         Bytes b = kSignature;
         b.insert(b.end(), 500, 0xAB);
         return b;
       }},
      {"header_only",
       [] {
         Bytes b = RealPicture();
         b.resize(33);
         return b;
       }},
      {"cut_in_half",
       [] {
         Bytes b = RealPicture();
         b.resize(b.size() / 2);
         return b;
       },
       true},
      {"missing_end",
       [] {
         Bytes b = RealPicture();
         b.resize(b.size() - 20);
         return b;
       },
       true},
      {"flipped_data_byte",
       [] {
         Bytes b = RealPicture();
         b[b.size() / 2] ^= 0xFF;
         return b;
       },
       true},
      {"huge_header", HugeHeader},
  };
  for (const auto& c : cases) {
    const auto file = WriteTemp(c.label, c.make());
    EXPECT_FALSE(LoadPicturePng(file).has_value()) << c.label;
    const auto size = zk::ReadPngSize(file);
    EXPECT_EQ(size.has_value(), c.headerReadable) << c.label;
    if (size) {
      EXPECT_TRUE(size->width == 128 && size->height == 128) << c.label;
    }
  }
}

// Whatever stands in a picture's place that is not a file is refused at once: a FIFO with no
// writer would block the open forever, a device would be read without end.
TEST(LoadPicturePng, RejectsWhatIsNotARegularFile) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "zorvik_load_not_files";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto fifo = dir / "fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto device = dir / "zero.png";
  std::filesystem::create_symlink("/dev/zero", device);
  const auto loop = dir / "loop.png";
  std::filesystem::create_symlink(loop, loop);
  for (const auto& path : {kPictureDir / "no_such_picture.png", kPictureDir, fifo, device, loop}) {
    EXPECT_FALSE(LoadPicturePng(path).has_value()) << path;
    EXPECT_FALSE(zk::ReadPngSize(path).has_value()) << path;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
