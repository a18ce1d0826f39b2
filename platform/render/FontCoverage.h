#pragma once
// Which characters a font file has, read from its character map without opening the font:
// opening a large CJK face costs a millisecond and megabytes, and most texts never need it.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace zk::render {

class FontCoverage {
 public:
  // The face at `index` of a font file or collection.
  FontCoverage(const std::string& path, long index);
  // Whether the face maps the character to a glyph, as the text library reads it (the Unicode map
  // it picks); none when the file is not laid out so that this can tell (then open the font).
  std::optional<bool> Has(uint32_t codePoint);

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  struct Tables {
    uint32_t cmap = 0, maxp = 0;  // where they start in the file
  };
  bool Read(uint32_t at, void* out, size_t n);
  std::optional<uint32_t> U16(uint32_t at);
  std::optional<uint32_t> U32(uint32_t at);
  // Where the face's table directory starts: the file's start, or a collection's entry for it.
  std::optional<uint32_t> FaceAt(uint32_t index);
  std::optional<Tables> FindTables(uint32_t face);
  std::optional<uint32_t> PickUnicodeMap(uint32_t cmap);
  void ReadUnicodeMap(uint32_t cmap);
  std::optional<bool> HasInSegments(uint32_t codePoint);
  std::unique_ptr<std::FILE, Closer> file_;
  uint32_t groupsAt_ = 0, groupCount_ = 0, glyphCount_ = 0;
  uint32_t segmentsAt_ = 0, segmentCount_ = 0;  // a 16-bit map's, when that is the one read
  bool usable_ = false;
};

}  // namespace zk::render
