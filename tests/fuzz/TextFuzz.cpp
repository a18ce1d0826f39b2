// Text layout on any text and any label: what is laid out keeps to the label's lines, height and
// width, however long or strange the text (mixed directions, marks, emoji, broken UTF-8).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/Utf8.h"
#include "platform/render/Fonts.h"
#include "platform/render/TextLayout.h"

namespace {

zk::render::FontSet& Fonts() {
  static zk::render::FontSet fonts;
  return fonts;
}

// A line wider than its label is allowed only when it is one character (and its "…").
bool OneCharacter(std::string_view line) {
  if (line.ends_with("\u2026")) line.remove_suffix(3);
  size_t bases = 0;
  for (size_t i = 0; i < line.size();)
    if (!zk::render::IsAttached(zk::utf8::Next(line, i))) ++bases;
  return bases <= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5 || !Fonts().Ready()) return 0;
  zk::render::TextStyle style;
  style.pixelSize = 8 + data[0] % 96;
  style.maxWidth = data[1] < 16 ? 0 : data[1] * 5;
  style.maxLines = data[2] % 5;
  style.maxHeight = data[3] < 64 ? 0 : data[3] * 2;
  style.elideMiddle = data[4] & 1;
  style.viewWidth = data[4] & 2 ? 40 + data[1] * 4 : 0;
  style.bold = data[4] & 4;
  const std::string_view text(reinterpret_cast<const char*>(data) + 5, size - 5);

  const auto lines = zk::render::ShownLines(Fonts(), text, style);
  const bool unwrappedView = style.maxWidth <= 0 && style.viewWidth > 0;
  if (!unwrappedView && style.maxLines > 0 && lines.size() > static_cast<size_t>(style.maxLines)) std::abort();
  if (style.maxWidth > 0)
    for (const std::string& line : lines)
      if (zk::render::MeasureLine(Fonts(), line, style) > style.maxWidth && !OneCharacter(line)) std::abort();
  const zk::render::TextBlock block = zk::render::LayOutText(Fonts(), text, style);
  if (block.lines.size() != lines.size() && !text.empty()) std::abort();
  if (!unwrappedView && style.maxHeight > 0 && block.lines.size() > 1 && block.height > style.maxHeight) std::abort();
  return 0;
}
