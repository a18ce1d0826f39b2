/*
 * Edits a text at a caret that is a byte offset into UTF-8, moving and deleting by whole visible
 * characters. Boundaries splits the text into those characters, and the two grapheme functions
 * search its result for the caret's neighbours. Selection is all or nothing, and text still being
 * composed is kept apart from the real text. Each change ends in Refresh, which brings the label
 * and the placeholder up to date.
 */
#include "platform/ui/TextInput.h"

#include <iterator>
#include <utility>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Utf8.h"

namespace zk {
namespace {

struct Range {
  char32_t from, to;
};

// Code points that never begin a character of their own: combining marks of the scripts names
// are written in, joiners, variation selectors, skin tones, tags.
constexpr Range kExtend[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7},   {0x0610, 0x061A},   {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8},   {0x06EA, 0x06ED},   {0x0711, 0x0711}, {0x0730, 0x074A}, {0x07A6, 0x07B0}, {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E},   {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC}, {0x0EC8, 0x0ECE}, {0x0F71, 0x0F84},
    {0x102B, 0x103E},   {0x1160, 0x11FF},   {0x17B4, 0x17D3}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200C, 0x200D},
    {0x20D0, 0x20FF},   {0x302A, 0x302F},   {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF},
    {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
};

bool InRanges(char32_t c, const Range* begin, const Range* end) {
  for (const Range* r = begin; r != end; ++r)
    if (c >= r->from && c <= r->to) return true;
  return false;
}

// The Brahmic scripts from Devanagari to Sinhala share one layout of their blocks: the signs and
// vowel marks sit at the same offsets in each.
bool BrahmicMark(char32_t c) {
  if (c < 0x0900 || c > 0x0DFF) return false;
  // Each of these blocks is 128 code points long, so the low seven bits are the offset within the
  // block: 0x09BE gives 0x3E, a vowel sign, while 0x0915 gives 0x15, a letter.
  unsigned at = static_cast<unsigned>(c) & 0x7F;
  return at <= 0x03 || (at >= 0x3A && at <= 0x3C) || (at >= 0x3E && at <= 0x4F) || (at >= 0x51 && at <= 0x57) ||
         (at >= 0x62 && at <= 0x63);
}

bool Extends(char32_t c) { return BrahmicMark(c) || InRanges(c, std::begin(kExtend), std::end(kExtend)); }
bool Regional(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
constexpr char32_t kJoiner = 0x200D;

// Each character's first byte, and the text's end.
std::vector<size_t> Boundaries(std::string_view text) {
  std::vector<size_t> starts;
  std::vector<char32_t> points;
  std::vector<size_t> offsets;
  for (size_t i = 0; i < text.size();) {
    offsets.push_back(i);
    points.push_back(utf8::Next(text, i));
  }
  int regionals = 0;  // in a row, before this point
  for (size_t k = 0; k < points.size(); ++k) {
    char32_t c = points[k];
    // The first point starts a character even when it is a mark. Regional indicators pair up into
    // flags: of four in a row, the second and fourth see an odd count and join, so two characters
    // result.
    bool joins = k > 0 && (Extends(c) || points[k - 1] == kJoiner || (points[k - 1] == '\r' && c == '\n') ||
                           (Regional(c) && regionals % 2 == 1));
    if (!joins) starts.push_back(offsets[k]);
    regionals = Regional(c) ? regionals + 1 : 0;
  }
  starts.push_back(text.size());
  return starts;
}

}  // namespace

// At 0 it stays 0. For "e" followed by U+0301, three bytes in all, the boundaries are 0 and 3, so
// stepping back from 3 gives 0 and the accent goes with its letter.
size_t PreviousGrapheme(std::string_view text, size_t at) {
  size_t before = 0;
  for (size_t b : Boundaries(text))
    if (b < at) before = b;
  return before;
}

size_t NextGrapheme(std::string_view text, size_t at) {
  for (size_t b : Boundaries(text))
    if (b > at) return b;
  return text.size();
}

void TextInput::SetText(std::string_view typed) {
  text_ = utf8::Sanitize(typed);
  caret_ = text_.size();
  allSelected_ = false;
  composing_.clear();
  Refresh();
}

void TextInput::Insert(std::string_view typed) {
  std::string clean = utf8::Sanitize(typed);
  if (allSelected_) {
    text_.clear();
    caret_ = 0;
    allSelected_ = false;
  }
  text_.insert(caret_, clean);
  caret_ += clean.size();
  composing_.clear();  // what was composed arrives as this text
  Refresh();
}

// Edits other than Compose and Copy drop the selection, but first note whether there was one. Cut
// empties the text here, so the selected text must be read before this call, as
// Interaction::Dispatch does.
void TextInput::Apply(TextEdit edit, std::string_view composing) {
  using Edit = TextEdit;
  if (edit == Edit::Compose) return Compose(composing);
  if (edit == Edit::Copy) return;
  bool selected = std::exchange(allSelected_, false);
  switch (edit) {
    // With everything selected, Left and Right go to the start or end of the text rather than one
    // character on from the caret.
    case Edit::Left: caret_ = selected ? 0 : PreviousGrapheme(text_, caret_); break;
    case Edit::Right: caret_ = selected ? text_.size() : NextGrapheme(text_, caret_); break;
    case Edit::Home: caret_ = 0; break;
    case Edit::End: caret_ = text_.size(); break;
    case Edit::DeleteBack:
    case Edit::DeleteForward:
    case Edit::Cut:
      if (selected) {
        text_.clear();
        caret_ = 0;
      } else if (edit == Edit::Cut) {
        break;
      } else if (edit == Edit::DeleteBack) {
        size_t from = PreviousGrapheme(text_, caret_);
        text_.erase(from, caret_ - from);
        caret_ = from;
      } else {
        // At the end of the text NextGrapheme returns its size, so nothing is erased.
        text_.erase(caret_, NextGrapheme(text_, caret_) - caret_);
      }
      break;
    case Edit::SelectAll: allSelected_ = !text_.empty(); break;
    case Edit::Copy:
    case Edit::Compose: break;
  }
  Refresh();
}

// The composed text never enters text_ here; it arrives later through Insert. An empty composition
// leaves a selection alone.
void TextInput::Compose(std::string_view composing) {
  composing_ = utf8::Sanitize(composing);
  if (!composing_.empty() && allSelected_) {  // composing over a selection replaces it, as typing does
    text_.clear();
    caret_ = 0;
    allSelected_ = false;
  }
  Refresh();
}

// The composition is shown at the caret: "ab" with the caret at 1 and "x" being composed shows
// "axb", while text_ stays "ab". The placeholder hides as soon as composing begins, though text_
// may still be empty.
void TextInput::Refresh() {
  if (textComponent)
    textComponent->text = composing_.empty() ? text_ : text_.substr(0, caret_) + composing_ + text_.substr(caret_);
  if (placeholder) placeholder->Owner().SetActive(text_.empty() && composing_.empty());
}

}  // namespace zk
