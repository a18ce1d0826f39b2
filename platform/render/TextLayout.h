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
};

struct TextLine {
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;  // inside the block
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

}  // namespace zk::render
