/*
 * Tests the three ways of reading a PNG: decoding it whole, reading it row by row, and reading
 * only its size. The helpers take a generated picture or build a file from raw bytes, change or
 * damage its chunks, and write the result to a temporary file that is then handed to the readers.
 * Good files must give the same pixels by either route, or be refused by the row reader where
 * conversion is needed. Damaged files and paths that are not regular files must be refused.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assets/PictureSet/PictureList.h"
#include "platform/image/Encoders.h"
#include "platform/image/PngFile.h"
#include "tests/pictures/PictureDir.h"

namespace {

using zk::LoadPicturePng;
using Bytes = std::vector<uint8_t>;

const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A file that cannot be opened gives an empty result, not an error.
Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The same stem overwrites the earlier file, so cases that must not mix need different stems. The
// stream closes on return, so the bytes are written before the caller opens the path.
std::filesystem::path WriteTemp(const std::string& stem, const Bytes& bytes) {
  auto path = std::filesystem::path(::testing::TempDir()) / ("zorvik_load_" + stem + ".png");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

Bytes RealPicture() {
  return ReadFile(kPictureDir / (std::string(zk::assets::PictureEntries().front().name) + ".png"));
}

// The CRC-32 that PNG puts after each chunk, worked out bit by bit. The term 0u - (crc & 1u) is
// all ones when the low bit is set and zero otherwise, so the polynomial is applied only when
// needed. PNG covers a chunk's type and data but not its length, so callers pass a buffer that
// starts at the type.
uint32_t Crc32(const Bytes& data, size_t from) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < data.size(); ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// PNG stores its numbers with the highest byte first, so 13 becomes 0, 0, 0, 13.
void PutBigEndian(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A well-formed header claiming a side no picture has, with no pixel data:
// the loader must refuse before allocating for it.
Bytes HugeHeader() {
  Bytes png = kSignature;
  // The length counts only the data: two sides of 4 bytes and 5 single bytes. The checksum below
  // is correct, so it cannot be the reason for refusing the file. At 4 bytes per pixel the claimed
  // size would need 14.4 billion bytes.
  PutBigEndian(png, 13);
  Bytes chunk = {'I', 'H', 'D', 'R'};
  PutBigEndian(chunk, 60000);
  PutBigEndian(chunk, 60000);
  chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
  png.insert(png.end(), chunk.begin(), chunk.end());
  PutBigEndian(png, Crc32(chunk, 0));
  return png;
}

// `png` with a chunk of `type` and `data` put just before its first IDAT.
Bytes WithChunk(Bytes png, const std::string& type, const Bytes& data) {
  const std::string idat = "IDAT";
  // The search finds the chunk's type, and its 4 length bytes come before that, so the new chunk
  // goes in ahead of them. The picture must contain an IDAT chunk.
  auto at = std::search(png.begin(), png.end(), idat.begin(), idat.end()) - 4;
  Bytes chunk(type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  Bytes whole;
  PutBigEndian(whole, static_cast<uint32_t>(data.size()));
  whole.insert(whole.end(), chunk.begin(), chunk.end());
  PutBigEndian(whole, Crc32(chunk, 0));
  png.insert(at, whole.begin(), whole.end());
  return png;
}

// `png` without its chunks of `type`.
Bytes WithoutChunk(const Bytes& png, const std::string& type) {
  Bytes out(png.begin(), png.begin() + 8);
  // Starts after the 8 signature bytes and steps from chunk to chunk. Length, type and checksum
  // take 12 bytes around the data, so a chunk with 1 data byte moves the position by 13. A length
  // running past the end is cut to the file's size.
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length = static_cast<size_t>(png[at]) << 24 | static_cast<size_t>(png[at + 1]) << 16 |
                          static_cast<size_t>(png[at + 2]) << 8 | png[at + 3];
    const size_t end = std::min(png.size(), at + 12 + length);
    if (!std::equal(type.begin(), type.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 4)))
      out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at),
                 png.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
  }
  return out;
}

// Every row of a picture read row by row, or null where one failed or it did not open.
std::optional<Bytes> AllRows(const std::filesystem::path& file) {
  std::unique_ptr<zk::PngRows> rows = zk::PngRows::Open(file);
  if (!rows) return std::nullopt;
  Bytes all;
  for (int y = 0; y < rows->Height(); ++y) {
    // One failed row discards the rows before it, so a caller never gets part of a picture.
    const uint8_t* row = rows->Row(y);
    if (!row) return std::nullopt;
    all.insert(all.end(), row, row + static_cast<size_t>(rows->Width()) * 4);
  }
  return all;
}

TEST(PngRows, GivesTheDecodedBytesOrRefusesTheFile) {
  // Three pixels by two rows with three bytes each, so a row is 9 bytes long. It has no alpha
  // channel, which makes it a file whose bytes must be converted.
  Bytes gray(3 * 2 * 3, 90);
  const zk::EncodedImage rgb = zk::EncodePng({gray.data(), 3, 2, 9, zk::PixelLayout::Rgb});
  ASSERT_TRUE(rgb.Ok()) << rgb.error;
  struct Case {
    const char* label;
    Bytes png;
    bool rowByRow;  // else the file's bytes are converted on decoding, which only LoadPicturePng does
  };
  // The gAMA chunk holds gamma times 100000, so the two cases carry 45455, close to 1/2.2, and
  // 100000, which is 1.0. The sRGB chunk is removed first because it would take precedence over
  // gAMA.
  const Case cases[] = {
      {"card", RealPicture(), true},
      {"title", ReadFile(kPictureDir / "title_en.png"), true},
      {"no_colour_space", WithoutChunk(RealPicture(), "sRGB"), true},
      {"gamma_of_srgb", WithChunk(WithoutChunk(RealPicture(), "sRGB"), "gAMA", {0, 0, 0xB1, 0x8F}), true},
      {"gamma_of_one", WithChunk(WithoutChunk(RealPicture(), "sRGB"), "gAMA", {0, 1, 0x86, 0xA0}), false},
      {"rgb", rgb.bytes, false},
      // Decoded whatever its end chunk's checksum: a picture read either way shows the same.
      {"flipped_end_checksum",
       [] {
         Bytes b = RealPicture();
         b.back() ^= 0xFF;
         return b;
       }(),
       true},
  };
  for (const auto& c : cases) {
    const auto file = WriteTemp(std::string("rows_") + c.label, c.png);
    const auto decoded = LoadPicturePng(file);
    // Each case must decode as a whole, so a refusal by the row reader means conversion is needed
    // and not that the file is bad.
    ASSERT_TRUE(decoded.has_value()) << c.label;
    const std::optional<Bytes> rows = AllRows(file);
    EXPECT_EQ(rows.has_value(), c.rowByRow) << c.label;
    if (rows) {
      EXPECT_TRUE(*rows == decoded->rgba) << c.label;
    }
  }
}

TEST(LoadPicturePng, ReadsAGeneratedPicture) {
  const Bytes real = RealPicture();
  // Stops here when the picture is missing or nearly empty, since ReadFile() does not report that
  // itself.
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
         // A fixed pattern, the same on each run: 7, 138, 13 and so on. Its first byte already
         // differs from the PNG signature.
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
         // The 8 signature bytes and the 25 bytes of the header chunk. The size reader is expected
         // to refuse this too, so a complete header with nothing after it is not enough.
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
         // The end chunk takes 12 bytes, so this removes it and also cuts 8 bytes off what comes
         // before it.
         b.resize(b.size() - 20);
         return b;
       },
       true},
      {"flipped_data_byte",
       [] {
         Bytes b = RealPicture();
         // Inverting all the bits changes the byte whatever its value was, and the middle of the
         // file is well past the header.
         b[b.size() / 2] ^= 0xFF;
         return b;
       },
       true},
      {"huge_header", HugeHeader},
  };
  for (const auto& c : cases) {
    const auto file = WriteTemp(c.label, c.make());
    EXPECT_FALSE(LoadPicturePng(file).has_value()) << c.label;
    // Fails whether the file is refused on opening or only at a later row, so the row reader may
    // notice the damage late.
    EXPECT_FALSE(AllRows(file).has_value()) << c.label;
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
  // Clears what an interrupted run may have left, because mkfifo fails when the path already
  // exists.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto fifo = dir / "fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto device = dir / "zero.png";
  std::filesystem::create_symlink("/dev/zero", device);
  const auto loop = dir / "loop.png";
  // A link to itself, which can never be resolved to a file.
  std::filesystem::create_symlink(loop, loop);
  for (const auto& path : {kPictureDir / "no_such_picture.png", kPictureDir, fifo, device, loop}) {
    EXPECT_FALSE(LoadPicturePng(path).has_value()) << path;
    EXPECT_FALSE(zk::PngRows::Open(path)) << path;
    EXPECT_FALSE(zk::ReadPngSize(path).has_value()) << path;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
