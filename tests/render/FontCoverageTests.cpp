// A face's characters read from its file's map are the ones the text library finds, and a text
// that only looks past the Thai and CJK faces leaves them closed.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/FontCoverage.h"
#include "platform/render/Fonts.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using zk::render::Face;
using zk::render::FontCoverage;

// The first default folder that has the file wins. A missing font throws, so the test fails
// instead of passing without having compared anything.
std::string FontFile(const char* name) {
  for (const fs::path& dir : zk::render::FontSet::DefaultFolders())
    if (fs::exists(dir / name)) return (dir / name).string();
  throw std::runtime_error(std::string(name) + " is not installed");
}

// Each face is opened twice, once by SDL_ttf and once by FontCoverage, and both are asked about
// the same code points.
TEST(FontCoverage, TheMapReadFromTheFileSaysWhatTheTextLibrarySays) {
  if (!TTF_WasInit()) {
    ASSERT_EQ(TTF_Init(), 0);
  }
  struct Case {
    std::string file;
    long index;
  };
  const std::string cjk = FontFile("NotoSansCJK-Regular.ttc");
  // An index picks one face inside a .ttc collection, so the first four cases read four faces of
  // one file.
  const Case cases[] = {{cjk, 0},
                        {cjk, 1},
                        {cjk, 2},
                        {cjk, 3},
                        {FontFile("NotoSansCJK-Bold.ttc"), 1},
                        {FontFile("NotoColorEmoji.ttf"), 0},
                        // Faces with a 16-bit map only
                        {FontFile("NotoSans-Regular.ttf"), 0},
                        {FontFile("NotoSansThai-Bold.ttf"), 0}};
  std::vector<uint32_t> points;
  // The stride grows with the code point to keep the run short: every 3rd below 0x3000, every 11th
  // up to 0xFFFF, every 97th above.
  for (uint32_t cp = 0; cp < 0x110000; cp += cp < 0x3000 ? 3 : cp < 0x10000 ? 11 : 97) points.push_back(cp);
  for (uint32_t cp = 0xE00; cp < 0xE80; ++cp) points.push_back(cp);  // the whole Thai block
  // Points the strides may step over, such as 0x41 (65, no multiple of 3), and the ends of the
  // 16-bit range and of Unicode.
  for (uint32_t cp : {0x1F3B5u, 0xD55Cu, 0x6F22u, 0x3042u, 0x41u, 0x10FFFFu, 0xE01u, 0xFFFFu}) points.push_back(cp);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " #" + std::to_string(c.index));
    TTF_Font* font = TTF_OpenFontIndex(c.file.c_str(), 16, c.index);
    ASSERT_NE(font, nullptr);
    FontCoverage map(c.file, c.index);
    int has = 0, differ = 0;
    for (uint32_t cp : points) {
      std::optional<bool> read = map.Has(cp);
      // No value means the map could not be read, which is not the same as a character the face
      // lacks.
      ASSERT_TRUE(read.has_value()) << cp;
      bool library = TTF_GlyphIsProvided32(font, cp) != 0;
      has += library;
      // Every mismatch is counted, but only the first five are printed.
      if (*read != library && ++differ <= 5) ADD_FAILURE() << "U+" << std::hex << cp << ": the map says " << *read;
    }
    EXPECT_EQ(differ, 0);
    // Keeps the comparison from passing on a face where both sides say no to everything.
    EXPECT_GT(has, 50);
    TTF_CloseFont(font);
  }
}

TEST(FontCoverage, AFileItCannotReadGivesNoAnswer) {
  zt::TempFolder folder("zorvik-coverage");
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(folder.Path() / name, std::ios::binary) << bytes;
    return (folder.Path() / name).string();
  };
  const std::string cjk = FontFile("NotoSansCJK-Regular.ttc");
  // Only the first 4096 bytes are kept, so whatever the header points to beyond them is missing.
  std::string head(4096, '\0');
  std::ifstream(cjk, std::ios::binary).read(head.data(), static_cast<std::streamsize>(head.size()));
  // The Latin face with its maps renamed to Mac Roman: no Unicode map at all.
  std::ifstream latinFile(FontFile("NotoSans-Regular.ttf"), std::ios::binary);
  std::string latin((std::istreambuf_iterator<char>(latinFile)), {});
  // Font files are big-endian: bytes 01 02 read as 0x0102, 258. The casts stop a byte of 0x80 or
  // more from being sign-extended where char is signed.
  auto u16 = [&](size_t at) {
    return static_cast<size_t>(static_cast<unsigned char>(latin[at]) << 8 | static_cast<unsigned char>(latin[at + 1]));
  };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  // The table count sits at byte 4, and the 16-byte table records start at byte 12: the tag comes
  // first, the table's offset 8 bytes in.
  for (size_t table = 0; table < u16(4); ++table)
    if (latin.compare(12 + 16 * table, 4, "cmap") == 0) {
      const size_t cmap = u32(12 + 16 * table + 8);
      // Each 8-byte map record starts with a platform and an encoding number, two bytes each; they
      // become 1 and 0. The length 4 is given because the literal holds zero bytes, at which a
      // plain C string would end.
      for (size_t map = 0; map < u16(cmap + 2); ++map) latin.replace(cmap + 4 + 8 * map, 4, std::string("\0\1\0\0", 4));
    }
  struct Case {
    const char* what;
    std::string file;
    long index;
  };
  const Case cases[] = {
      {"no such file", (folder.Path() / "missing.ttf").string(), 0},
      {"an empty file", write("empty.ttf", ""), 0},
      {"not a font", write("text.ttf", std::string(300, 'x')), 0},
      {"a collection cut after its first page", write("cut.ttc", head), 0},
      {"a face the collection does not have", cjk, 999},
      {"a second face of a single font", FontFile("NotoSans-Regular.ttf"), 1},
      {"a font without a Unicode map", write("roman.ttf", latin), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontCoverage map(c.file, c.index);
    EXPECT_FALSE(map.Has(0x41).has_value());
    EXPECT_FALSE(map.Has(0xD55C).has_value());
  }
}

// Split has to settle which face draws each character without opening the large faces it passes
// over on the way to the emoji.
TEST(FontCoverage, AnEmojiLooksPastTheCjkFacesWithoutOpeningThem) {
  zk::render::FontSet fonts;
  ASSERT_TRUE(fonts.Ready());
  std::vector<zk::render::Run> runs = fonts.Split("Music \xF0\x9F\x8E\xB5");  // an eighth note emoji
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].face, Face::Emoji);
  for (Face f : {Face::Thai, Face::CjkJp, Face::CjkKr, Face::CjkSc, Face::CjkTc})
    EXPECT_FALSE(fonts.Opened(f)) << static_cast<int>(f);
  // A text that needs one opens it, when its glyphs are drawn.
  runs = fonts.Split("\xED\x95\x9C");  // a Hangul syllable
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].face, Face::CjkKr);
  EXPECT_NE(fonts.Get(Face::CjkKr, false, 20), nullptr);
  // Shows that Opened can also answer yes, so the five checks above mean something.
  EXPECT_TRUE(fonts.Opened(Face::CjkKr));
}

}  // namespace
