#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Utf8.h"

namespace zk::render {
namespace {

struct RunMetrics {
  TTF_Font* font = nullptr;
  float scale = 1;
  int width = 0, ascent = 0, descent = 0;
};

RunMetrics Measure(FontSet& fonts, const Run& run, const TextStyle& style) {
  RunMetrics m;
  m.font = fonts.Get(run.face, style.bold, style.pixelSize);
  if (!m.font) return m;
  m.scale = fonts.Scale(run.face, style.pixelSize);
  int w = 0, h = 0;
  TTF_SizeUTF8(m.font, run.text.c_str(), &w, &h);
  m.width = static_cast<int>(std::lround(w * m.scale));
  m.ascent = static_cast<int>(std::lround(TTF_FontAscent(m.font) * m.scale));
  m.descent = static_cast<int>(std::lround(-TTF_FontDescent(m.font) * m.scale));
  return m;
}

// What one text's layout has measured: wrapping asks for the same runs again and again (each
// candidate line holds the last one), and drawing asks for the lines it settled on.
class Measurer {
 public:
  Measurer(FontSet& fonts, const TextStyle& style) : fonts_(fonts), style_(style) {}
  const RunMetrics& Of(const Run& run) {
    std::string key(1, static_cast<char>(run.face));
    key += run.text;
    auto it = runs_.find(key);
    if (it == runs_.end()) it = runs_.emplace(std::move(key), Measure(fonts_, run, style_)).first;
    return it->second;
  }
  int Line(std::string_view line) {
    int w = 0;
    for (const Run& run : fonts_.Split(line, style_.language)) w += Of(run).width;
    return w;
  }
  FontSet& Fonts() { return fonts_; }
  const TextStyle& Style() const { return style_; }

 private:
  FontSet& fonts_;
  const TextStyle& style_;
  std::unordered_map<std::string, RunMetrics> runs_;
};

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<std::string_view> BreakPieces(std::string_view para) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i < para.size();) {
    uint32_t cp = utf8::Next(para, i);
    size_t peek = i;
    uint32_t next = i < para.size() ? utf8::Next(para, peek) : 0;
    bool endHere = false;
    if (cp == ' ')
      endHere = next != ' ' && next != 0;
    else if (BreaksAnywhere(cp))
      endHere = next != 0 && !IsAttached(next) && next != ' ';
    else if (next != 0 && BreaksAnywhere(next) && !IsAttached(next))
      endHere = true;
    if (endHere) {
      pieces.push_back(para.substr(start, i - start));
      start = i;
    }
  }
  if (start < para.size()) pieces.push_back(para.substr(start));
  return pieces;
}

namespace {

// Thai is written without spaces and sets its vowels around the consonant: a following vowel
// (ะ า ำ ๅ) never starts a line and a leading one (เ แ โ ใ ไ) never ends one. Nor does a closing
// mark of punctuation start one.
bool StaysWithPrevious(uint32_t cp) {
  return IsAttached(cp) || cp == 0x0E30 || cp == 0x0E32 || cp == 0x0E33 || cp == 0x0E45 || cp == '?' || cp == '!' ||
         cp == '.' || cp == ',' || cp == ':' || cp == ';' || cp == ')';
}
bool StaysWithNext(uint32_t cp) { return cp >= 0x0E40 && cp <= 0x0E44; }

// Cuts a piece too long for a line at character boundaries, marks kept with their base.
std::vector<std::string> CutLongPiece(Measurer& measure, std::string_view piece) {
  std::vector<std::string> out;
  std::string line;
  for (size_t i = 0; i < piece.size();) {
    size_t start = i;
    uint32_t cp = utf8::Next(piece, i);
    while (StaysWithNext(cp) && i < piece.size()) cp = utf8::Next(piece, i);
    while (i < piece.size()) {
      size_t peek = i;
      if (!StaysWithPrevious(utf8::Next(piece, peek))) break;
      i = peek;
    }
    std::string candidate = line + std::string(piece.substr(start, i - start));
    if (!line.empty() && measure.Line(TrimEnd(candidate)) > measure.Style().maxWidth) {
      out.push_back(line);
      line = std::string(piece.substr(start, i - start));
    } else {
      line = candidate;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace

int MeasureLine(FontSet& fonts, std::string_view line, const TextStyle& style) {
  return Measurer(fonts, style).Line(line);
}

namespace {

// How many of pieces[from, end) the line can take after `line`, as adding them one at a time until
// one does not fit would find, with far fewer measurements: a longer line is never narrower, so
// the count is searched for, starting where `guess` says (most texts fit at once; a paragraph's
// lines hold about as many pieces as the line before).
size_t Fitting(Measurer& measure, const std::string& line, const std::vector<std::string_view>& pieces, size_t from,
               size_t guess) {
  const size_t most = pieces.size() - from;
  auto fits = [&](size_t count) {
    std::string candidate = line;
    for (size_t k = from; k < from + count; ++k) candidate.append(pieces[k]);
    return measure.Line(TrimEnd(candidate)) <= measure.Style().maxWidth;
  };
  size_t yes = 0, no = most + 1;  // fits(yes) holds; fits(no) does not (or is past the end)
  size_t probe = std::clamp<size_t>(guess, 1, most);
  if (fits(probe)) {
    yes = probe;
    for (size_t step = 1; yes < most; step *= 2) {
      size_t next = std::min(most, yes + step);
      if (!fits(next)) {
        no = next;
        break;
      }
      yes = next;
    }
  } else {
    no = probe;
    for (size_t step = 1; no > 1; step *= 2) {
      size_t next = no > step ? no - step : 0;
      if (next <= yes) break;
      if (fits(next)) {
        yes = next;
        break;
      }
      no = next;
    }
  }
  while (no - yes > 1) {
    size_t mid = yes + (no - yes) / 2;
    (fits(mid) ? yes : no) = mid;
  }
  return yes;
}

std::vector<std::string> Wrap(Measurer& measure, std::string_view text) {
  const int maxWidth = measure.Style().maxWidth;
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    std::string line;
    bool any = false;
    const std::vector<std::string_view> pieces = BreakPieces(para);
    size_t guess = pieces.size();
    for (size_t i = 0; i < pieces.size();) {
      size_t taken = maxWidth <= 0 ? pieces.size() - i : Fitting(measure, line, pieces, i, guess);
      for (size_t k = i; k < i + taken; ++k) line.append(pieces[k]);
      if (taken > 0) guess = taken;
      i += taken;
      if (i == pieces.size()) break;
      // The piece that does not fit starts the next line, cut if it is wider than a line.
      if (!line.empty()) {
        lines.emplace_back(TrimEnd(line));
        any = true;
      }
      line = std::string(pieces[i++]);
      if (const std::string_view word = TrimEnd(line); measure.Line(word) > maxWidth) {
        const std::string spaces = line.substr(word.size());
        auto cut = CutLongPiece(measure, word);
        for (size_t k = 0; k + 1 < cut.size(); ++k) lines.push_back(cut[k]);
        // The spaces after the word still part its last piece from the next word.
        line = (cut.empty() ? std::string() : cut.back()) + spaces;
      }
    }
    if (!line.empty() || !any) lines.emplace_back(TrimEnd(line));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> WrapText(FontSet& fonts, std::string_view text, const TextStyle& style) {
  Measurer measure(fonts, style);
  return Wrap(measure, text);
}

TextBlock LayOutText(FontSet& fonts, std::string_view text, const TextStyle& style) {
  TextBlock block;
  if (text.empty() || !fonts.Ready()) return block;
  TTF_Font* base = fonts.Get(Face::Sans, style.bold, style.pixelSize);
  int baseSkip = base ? TTF_FontLineSkip(base) : style.pixelSize;

  struct Piece {
    SurfacePtr surface;
    int x = 0, ascent = 0;
  };
  struct Line {
    std::vector<Piece> pieces;
    int width = 0, ascent = 0, descent = 0;
    std::string text;
  };
  std::vector<Line> lines;
  SDL_Color color{style.color.r, style.color.g, style.color.b, 255};
  Measurer measure(fonts, style);
  for (const std::string& s : Wrap(measure, text)) {
    Line line;
    line.text = s;
    if (base) {
      line.ascent = TTF_FontAscent(base);
      line.descent = -TTF_FontDescent(base);
    }
    for (const Run& run : fonts.Split(s, style.language)) {
      const RunMetrics& m = measure.Of(run);
      // The face is set to the text's size again: a face is one font, resized as texts ask.
      TTF_Font* font = fonts.Get(run.face, style.bold, style.pixelSize);
      if (!m.font || !font) continue;
      Piece p;
      p.x = line.width;
      p.ascent = m.ascent;
      SurfacePtr drawn(TTF_RenderUTF8_Blended(font, run.text.c_str(), color));
      if (drawn && m.scale != 1.0f)
        drawn = Resample(drawn.get(), std::max(1, static_cast<int>(std::lround(drawn->w * m.scale))),
                         std::max(1, static_cast<int>(std::lround(drawn->h * m.scale))));
      p.surface = std::move(drawn);
      line.width += m.width;
      line.ascent = std::max(line.ascent, m.ascent);
      line.descent = std::max(line.descent, m.descent);
      line.pieces.push_back(std::move(p));
    }
    lines.push_back(std::move(line));
  }
  // The text's pictures are drawn now: their glyphs would only be kept for the next emoji.
  fonts.DropEmojiGlyphs();

  int y = 0;
  for (const Line& l : lines) {
    int h = std::max(baseSkip, l.ascent + l.descent);
    block.lines.push_back({l.text, 0, y, l.width, h});
    block.width = std::max(block.width, l.width);
    y += h;
  }
  block.height = y;
  if (block.width <= 0 || block.height <= 0) return block;
  block.surface = NewSurface(block.width, block.height);
  if (!block.surface) return block;
  for (size_t i = 0; i < lines.size(); ++i) {
    TextLine& tl = block.lines[i];
    int slack = block.width - tl.width;
    tl.x = style.align == TextAlign::Left ? 0 : style.align == TextAlign::Right ? slack : slack / 2;
    // Every run sits on the line's one baseline, whatever face it came from.
    int baseline = tl.y + (tl.height - lines[i].ascent - lines[i].descent) / 2 + lines[i].ascent;
    for (const Piece& p : lines[i].pieces)
      if (p.surface) BlendOver(block.surface.get(), p.surface.get(), tl.x + p.x, baseline - p.ascent);
  }
  return block;
}

}  // namespace zk::render
