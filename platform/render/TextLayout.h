#pragma once
// Sets a label's text into lines that fit its box and draws them into one surface. The text is
// plain characters: nothing in it is read as markup.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/render/Fonts.h"
#include "platform/render/Pixels.h"
#include "platform/ui/Text.h"

namespace zk::render {

struct TextStyle {
  int pixelSize = 44;
  Color color{255, 255, 255, 255};
  bool bold = false;
  TextAlign align = TextAlign::Center;
  int maxWidth = 0;           // pixels; lines wrap to stay inside it
  std::string_view language;  // of the text; empty: the font set's
  // What a label can show. Past it, the last line shown ends in "…" (or, eliding the middle, the
  // text keeps its start and its end around one "…"); only that much of the text is laid out.
  int maxLines = 0;   // 0: any number
  int maxHeight = 0;  // pixels the lines may take, one line at least; 0: any
  bool elideMiddle = false;
  // Unwrapped (maxWidth 0): the width shown. Only the end of a longer text is laid out, enough to
  // fill it: an input shows where its caret is, and its start slides out of view.
  int viewWidth = 0;
};

// The part of a text that a label with this style can show, found without laying it out: as many
// characters as its lines could hold however narrow each. `cut` says more was left out, between
// `head` and `tail` (the tail only when eliding the middle, the head only for a view's end).
struct Excerpt {
  std::string head, tail;
  bool cut = false;
  std::string Key() const;
};
Excerpt Shown(std::string_view text, const TextStyle& style);

struct TextLine {
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;  // inside the block
  int end = 0;                              // where the text's end (a caret after it) is drawn, from the line's left
  bool rightToLeft = false;                 // the line goes right to left (its first strong letter does)
};

struct TextBlock {
  SurfacePtr surface;  // null for empty text
  int width = 0, height = 0;
  std::vector<TextLine> lines;
};

// The lines `text` wraps into: at "\n", at spaces, and between characters of scripts that use
// no spaces; a word longer than the whole width is cut between characters.
std::vector<std::string> WrapText(FontSet& fonts, std::string_view text, const TextStyle& style);
int MeasureLine(FontSet& fonts, std::string_view line, const TextStyle& style);
// Pieces a line may break after: a word with the spaces behind it, or one character of a script
// written without spaces (with any marks it carries).
std::vector<std::string_view> BreakPieces(std::string_view paragraph);

TextBlock LayOutText(FontSet& fonts, std::string_view text, const TextStyle& style);
// The same for the part Shown() found (a caller that keys its cache by it need not keep the text).
TextBlock LayOutText(FontSet& fonts, const Excerpt& shown, const TextStyle& style);
// The lines a label shows, "…" included: what LayOutText draws.
std::vector<std::string> ShownLines(FontSet& fonts, std::string_view text, const TextStyle& style);

}  // namespace zk::render
