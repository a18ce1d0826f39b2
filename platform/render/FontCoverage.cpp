/*
 * Answers whether a font has a character by reading a few big-endian numbers straight from the
 * file. The constructor goes from the face's table directory to its glyph count and character map,
 * and keeps just offsets and counts. Has then binary-searches the map on disk, so each lookup
 * seeks and reads a handful of times. A failed read travels up as an empty optional, which is a
 * different answer from false.
 */
#include "platform/render/FontCoverage.h"

namespace zk::render {

// Seeks before reading, so callers may ask for offsets in any order. A missing file, a failed seek
// and a short read all give false.
bool FontCoverage::Read(uint32_t at, void* out, size_t n) {
  return file_ && std::fseek(file_.get(), static_cast<long>(at), SEEK_SET) == 0 &&
         std::fread(out, 1, n, file_.get()) == n;
}

std::optional<uint32_t> FontCoverage::U32(uint32_t at) {
  unsigned char b[4];
  if (!Read(at, b, 4)) return std::nullopt;
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 |
         b[3];
}

std::optional<uint32_t> FontCoverage::U16(uint32_t at) {
  unsigned char b[2];
  if (!Read(at, b, 2)) return std::nullopt;
  return static_cast<uint32_t>(b[0]) << 8 | b[1];
}

// Each early return leaves usable_ false, which makes Has answer none. The map is read last
// because that step alone sets usable_.
FontCoverage::FontCoverage(const std::string& path, long index) : file_(std::fopen(path.c_str(), "rb")) {
  if (!file_ || index < 0) return;
  std::optional<uint32_t> face = FaceAt(static_cast<uint32_t>(index));
  if (!face) return;
  std::optional<Tables> tables = FindTables(*face);
  if (!tables) return;
  std::optional<uint32_t> glyphs = U16(tables->maxp + 4);
  if (!glyphs) return;
  glyphCount_ = *glyphs;
  ReadUnicodeMap(tables->cmap);
}

std::optional<uint32_t> FontCoverage::FaceAt(uint32_t index) {
  // A collection lists where each face's table directory is.
  std::optional<uint32_t> tag = U32(0);
  if (!tag) return std::nullopt;
  if (*tag != 0x74746366)  // 'ttcf'
    return index == 0 ? std::optional<uint32_t>(0) : std::nullopt;
  std::optional<uint32_t> count = U32(8);
  if (!count || index >= *count) return std::nullopt;
  // The list of 4-byte offsets follows a 12-byte header: index 2 reads at byte 20.
  return U32(12 + 4 * index);
}

std::optional<FontCoverage::Tables> FontCoverage::FindTables(uint32_t face) {
  std::optional<uint32_t> count = U16(face + 4);
  if (!count) return std::nullopt;
  Tables found;
  for (uint32_t i = 0; i < *count; ++i) {
    uint32_t record = face + 12 + 16 * i;
    std::optional<uint32_t> name = U32(record), offset = U32(record + 8);
    if (!name || !offset) return std::nullopt;
    if (*name == 0x636D6170) found.cmap = *offset;  // 'cmap'
    if (*name == 0x6D617870) found.maxp = *offset;  // 'maxp'
  }
  // Zero doubles as "not found", since the file's start holds a header and never a table.
  if (!found.cmap || !found.maxp) return std::nullopt;
  return found;
}

// The text library takes the first full Unicode map (Windows, UCS-4); failing that, the first
// Windows Unicode, Windows symbol, ISO Unicode or Apple Unicode one. A symbol map (whose characters
// the library moves) is left to the library: no offset.
std::optional<uint32_t> FontCoverage::PickUnicodeMap(uint32_t cmap) {
  std::optional<uint32_t> maps = U16(cmap + 2);
  if (!maps) return std::nullopt;
  std::optional<uint32_t> full, other;
  bool otherIsSymbol = false;
  for (uint32_t i = 0; i < *maps; ++i) {
    std::optional<uint32_t> platform = U16(cmap + 4 + 8 * i), encoding = U16(cmap + 6 + 8 * i),
                            offset = U32(cmap + 8 + 8 * i);
    if (!platform || !encoding || !offset) return std::nullopt;
    if (*platform == 3 && *encoding == 10 && !full) full = *offset;
    bool unicode = (*platform == 3 && *encoding <= 1) || (*platform == 2 && *encoding == 1) || *platform == 0;
    if (unicode && !other) {
      other = *offset;
      // The flag describes the first fallback found, so a symbol map listed ahead of a plain
      // Unicode one still yields no offset unless a full map exists.
      otherIsSymbol = *platform == 3 && *encoding == 0;
    }
  }
  if (full) return full;
  if (!other || otherIsSymbol) return std::nullopt;
  return other;
}

// Formats 12 and 4 are read here.
void FontCoverage::ReadUnicodeMap(uint32_t cmap) {
  const std::optional<uint32_t> picked = PickUnicodeMap(cmap);
  if (!picked) return;
  const uint32_t at = cmap + *picked;
  std::optional<uint32_t> format = U16(at);
  if (!format) return;
  if (*format == 12) {
    std::optional<uint32_t> count = U32(at + 12);
    if (!count) return;
    groupsAt_ = at + 16;
    groupCount_ = *count;
    usable_ = true;
  } else if (*format == 4) {
    std::optional<uint32_t> twice = U16(at + 6);
    // Has takes a nonzero segment count as the sign of format 4, so a map without segments must
    // not become usable.
    if (!twice || *twice < 2) return;
    segmentsAt_ = at + 14;
    segmentCount_ = *twice / 2;
    usable_ = true;
  }
}

// Format 4: segments of 16-bit characters, found by their last character; a segment maps by an
// offset, or through an array of glyphs that lies after its entry in the offsets' list.
std::optional<bool> FontCoverage::HasInSegments(uint32_t cp) {
  if (cp > 0xFFFF) return false;
  // Four parallel arrays, with a 2-byte pad after the ends. With 3 segments, starts lie 8 bytes
  // past ends, deltas 14 and ranges 20.
  const uint32_t ends = segmentsAt_, starts = ends + 2 * segmentCount_ + 2, deltas = starts + 2 * segmentCount_,
                 ranges = deltas + 2 * segmentCount_;
  // Finds the first segment whose end is not below cp; that segment may still start after cp.
  uint32_t lo = 0, hi = segmentCount_;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    std::optional<uint32_t> end = U16(ends + 2 * mid);
    if (!end) return std::nullopt;
    if (*end < cp)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == segmentCount_) return false;
  std::optional<uint32_t> start = U16(starts + 2 * lo), delta = U16(deltas + 2 * lo), range = U16(ranges + 2 * lo);
  if (!start || !delta || !range) return std::nullopt;
  if (cp < *start) return false;
  uint32_t id = 0;
  if (*range == 0) {
    // The sum wraps at 16 bits, which lets a delta act as negative: 0x41 + 0xFFC3 gives glyph 4.
    id = (cp + *delta) & 0xFFFF;
  } else {
    // The offset counts bytes from this segment's own entry in ranges, not from the table's start.
    std::optional<uint32_t> glyph = U16(ranges + 2 * lo + *range + 2 * (cp - *start));
    if (!glyph) return std::nullopt;
    // A zero here means no glyph and must skip the delta, which would turn it into a real-looking
    // id.
    id = *glyph == 0 ? 0 : (*glyph + *delta) & 0xFFFF;
  }
  return id != 0 && id < glyphCount_;
}

std::optional<bool> FontCoverage::Has(uint32_t cp) {
  if (!usable_) return std::nullopt;
  if (segmentCount_) return HasInSegments(cp);
  // Groups of consecutive characters, sorted by their first.
  uint32_t lo = 0, hi = groupCount_;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2, at = groupsAt_ + 12 * mid;
    std::optional<uint32_t> first = U32(at), last = U32(at + 4), glyph = U32(at + 8);
    if (!first || !last || !glyph) return std::nullopt;
    if (cp < *first) {
      hi = mid;
    } else if (cp > *last) {
      lo = mid + 1;
    } else {
      // Glyphs run in step with characters: in a group from 0x4E00 at glyph 100, 0x4E05 is glyph
      // 105. Glyph 0 is the missing-glyph box, so it counts as absent.
      uint32_t id = *glyph + (cp - *first);
      return id != 0 && id < glyphCount_;
    }
  }
  return false;
}

}  // namespace zk::render
