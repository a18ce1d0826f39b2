#include "platform/render/TextLayout.h"

#include <hb.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "platform/core/Utf8.h"

namespace zk::render {
namespace {

struct RunMetrics {
  TTF_Font* font = nullptr;
  float scale = 1;
  int width = 0, ascent = 0, descent = 0;
};

// A face is shared by every run set in it: each run says again which way it goes and, in a
// script's own face, which script it is (the shaper joins Arabic and orders Devanagari by it).
void Prepare(TTF_Font* font, const Run& run) {
  TTF_SetFontDirection(font, run.Rtl() ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  char tag[5] = "Zzzz";
  if (run.script) hb_tag_to_string(run.script, tag);
  TTF_SetFontScriptName(font, tag);
}

RunMetrics Measure(FontSet& fonts, const Run& run, const TextStyle& style) {
  RunMetrics m;
  m.font = fonts.Get(run.face, style.bold, style.pixelSize);
  if (!m.font) return m;
  Prepare(m.font, run);
  m.scale = fonts.Scale(run.face, style.pixelSize);
  int w = 0, h = 0;
  TTF_SizeUTF8(m.font, run.text.c_str(), &w, &h);
  m.width = static_cast<int>(std::lround(static_cast<float>(w) * m.scale));
  m.ascent = static_cast<int>(std::lround(static_cast<float>(TTF_FontAscent(m.font)) * m.scale));
  m.descent = static_cast<int>(std::lround(static_cast<float>(-TTF_FontDescent(m.font)) * m.scale));
  return m;
}

// A run is measured and drawn alike wherever in a text it comes.
std::string KeyOf(const Run& run) {
  std::string key{static_cast<char>(run.face), static_cast<char>(run.Rtl())};
  key += run.text;
  return key;
}

// What one text's layout has measured: wrapping asks for the same runs again and again (each
// candidate line holds the last one), and drawing asks for the lines it settled on.
class Measurer {
 public:
  Measurer(FontSet& fonts, const TextStyle& style) : fonts_(fonts), style_(style) {}
  const RunMetrics& Of(const Run& run) {
    std::string key = KeyOf(run);
    auto it = runs_.find(key);
    if (it == runs_.end()) it = runs_.emplace(std::move(key), Measure(fonts_, run, style_)).first;
    return it->second;
  }
  int Line(std::string_view line) {
    int w = 0;
    for (const Run& run : fonts_.Split(line, style_.language)) w += Of(run).width;
    return w;
  }
  // The height the line takes in a block: the Latin face's line, or more for taller runs.
  int Height(std::string_view line) {
    TTF_Font* base = fonts_.Get(Face::Sans, style_.bold, style_.pixelSize);
    int ascent = base ? TTF_FontAscent(base) : 0, descent = base ? -TTF_FontDescent(base) : 0;
    int skip = base ? TTF_FontLineSkip(base) : style_.pixelSize;
    for (const Run& run : fonts_.Split(line, style_.language)) {
      const RunMetrics& m = Of(run);
      if (!m.font) continue;
      ascent = std::max(ascent, m.ascent);
      descent = std::max(descent, m.descent);
    }
    return std::max(skip, ascent + descent);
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

// Japanese and Chinese lines never start with closing punctuation nor end with opening.
bool ClosesCjk(uint32_t cp) {
  switch (cp) {
    case 0x3001:
    case 0x3002:
    case 0x3009:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x3015:
    case 0x3017:
    case 0x3019:
    case 0x301B:
    case 0x301C:
    case 0x30FB:
    case 0x30FC:
    case 0xFF01:
    case 0xFF09:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
    case 0xFF3D:
    case 0xFF5D:
    case 0xFF60:
    case 0xFF61:
    case 0xFF63:
    case 0xFF64:
    case 0x2019:
    case 0x201D:
    case 0x2026: return true;
    default: return false;
  }
}
bool OpensCjk(uint32_t cp) {
  switch (cp) {
    case 0x3008:
    case 0x300A:
    case 0x300C:
    case 0x300E:
    case 0x3010:
    case 0x3014:
    case 0x3016:
    case 0x3018:
    case 0x301A:
    case 0xFF08:
    case 0xFF3B:
    case 0xFF5B:
    case 0xFF5F:
    case 0xFF62:
    case 0x2018:
    case 0x201C: return true;
    default: return false;
  }
}
// After a character of a script without spaces, nor before Latin closing marks either.
bool NoBreakBefore(uint32_t cp) {
  return ClosesCjk(cp) || cp == '!' || cp == '?' || cp == '.' || cp == ',' || cp == ':' || cp == ';' || cp == ')';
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
      endHere = next != 0 && !IsAttached(next) && next != ' ' && !NoBreakBefore(next) && !OpensCjk(cp);
    else if (next != 0 && BreaksAnywhere(next) && !IsAttached(next))
      endHere = !ClosesCjk(next) && !OpensCjk(cp);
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
         cp == '.' || cp == ',' || cp == ':' || cp == ';' || cp == ')' || ClosesCjk(cp);
}
bool StaysWithNext(uint32_t cp) { return (cp >= 0x0E40 && cp <= 0x0E44) || OpensCjk(cp); }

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
    // In a box too narrow for the group the box wins: its first character goes alone.
    if (i - start > 1 && measure.Line(piece.substr(start, i - start)) > measure.Style().maxWidth) {
      size_t one = start;
      utf8::Next(piece, one);
      for (size_t peek = one; one < i && IsAttached(utf8::Next(piece, peek)); peek = one) one = peek;
      i = one;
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

// What a search for the fitting count has narrowed it to: fits(yes) holds; fits(no) does not, or
// `no` is past the end.
struct Bracket {
  size_t yes = 0, no = 0;
};

// From a count that fits, up in doubling steps until one does not.
template <class Fits>
void SearchUp(Fits& fits, Bracket& b, size_t most) {
  for (size_t step = 1; b.yes < most; step *= 2) {
    const size_t next = std::min(most, b.yes + step);
    if (!fits(next)) {
      b.no = next;
      return;
    }
    b.yes = next;
  }
}

// From the start up in doubling steps, below a count that does not fit.
template <class Fits>
void SearchFromStart(Fits& fits, Bracket& b) {
  for (size_t step = 1; b.yes + step < b.no; step *= 2) {
    if (!fits(b.yes + step)) {
      b.no = b.yes + step;
      return;
    }
    b.yes += step;
  }
}

// From a count that does not fit, down in doubling steps until one does.
template <class Fits>
void SearchDown(Fits& fits, Bracket& b) {
  for (size_t step = 1; b.no > 1; step *= 2) {
    const size_t next = b.no > step ? b.no - step : 0;
    if (next <= b.yes) return;
    if (fits(next)) {
      b.yes = next;
      return;
    }
    b.no = next;
  }
}

// How many of pieces[from, end) the line can take after `line`, as adding them one at a time until
// one does not fit would find, with far fewer measurements: a longer line is never narrower, so
// the count is searched for, starting where `guess` says (most texts fit at once; a paragraph's
// lines hold about as many pieces as the line before). Each measurement costs the length of the
// line it tries, so the search stays among counts near the answer: a text that does not fit at
// once is searched from its start, not from its end.
size_t Fitting(Measurer& measure, const std::string& line, const std::vector<std::string_view>& pieces, size_t from,
               size_t guess) {
  const size_t most = pieces.size() - from;
  auto fits = [&](size_t count) {
    std::string candidate = line;
    for (size_t k = from; k < from + count; ++k) candidate.append(pieces[k]);
    return measure.Line(TrimEnd(candidate)) <= measure.Style().maxWidth;
  };
  Bracket b{0, most + 1};
  const size_t probe = std::clamp<size_t>(guess, 1, most);
  if (fits(probe)) {
    b.yes = probe;
    SearchUp(fits, b, most);
  } else {
    b.no = probe;
    if (probe == most)
      SearchFromStart(fits, b);
    else
      SearchDown(fits, b);
  }
  while (b.no - b.yes > 1) {
    const size_t mid = b.yes + (b.no - b.yes) / 2;
    (fits(mid) ? b.yes : b.no) = mid;
  }
  return b.yes;
}

// A word wider than a whole line is cut: its pieces but the last become lines, the last goes on.
void CutIfTooWide(Measurer& measure, std::string& line, std::vector<std::string>& lines) {
  const std::string_view word = TrimEnd(line);
  if (measure.Line(word) <= measure.Style().maxWidth) return;
  const std::string spaces = line.substr(word.size());
  auto cut = CutLongPiece(measure, word);
  for (size_t k = 0; k + 1 < cut.size(); ++k) lines.push_back(cut[k]);
  // The spaces after the word still part its last piece from the next word.
  line = (cut.empty() ? std::string() : cut.back()) + spaces;
}

// The lines of one paragraph added to `lines`, until they are `enough`.
void WrapParagraph(Measurer& measure, std::string_view para, std::vector<std::string>& lines, size_t enough) {
  const int maxWidth = measure.Style().maxWidth;
  std::string line;
  bool any = false;
  const std::vector<std::string_view> pieces = BreakPieces(para);
  size_t guess = pieces.size();
  for (size_t i = 0; i < pieces.size() && lines.size() < enough;) {
    size_t taken = maxWidth <= 0 ? pieces.size() - i : Fitting(measure, line, pieces, i, guess);
    for (size_t k = i; k < i + taken; ++k) line.append(pieces[k]);
    // Taking none is a guess too: the next search starts near this line's count, not at the end.
    guess = taken;
    i += taken;
    if (i == pieces.size()) break;
    // The piece that does not fit starts the next line.
    if (!line.empty()) {
      lines.emplace_back(TrimEnd(line));
      any = true;
    }
    line = std::string(pieces[i++]);
    CutIfTooWide(measure, line, lines);
  }
  if ((!line.empty() || !any) && lines.size() < enough) lines.emplace_back(TrimEnd(line));
}

// The lines of `text`, no more than `limit` and one (the one past tells there is more).
std::vector<std::string> Wrap(Measurer& measure, std::string_view text, size_t limit = SIZE_MAX) {
  std::vector<std::string> lines;
  const size_t enough = limit == SIZE_MAX ? SIZE_MAX : limit + 1;
  size_t start = 0;
  while (start <= text.size() && lines.size() < enough) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    WrapParagraph(measure, para, lines, enough);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  if (lines.size() > enough) lines.resize(enough);
  return lines;
}

const std::string kEllipsis = "\u2026";

// Where the character that starts at `i` ends, with the marks it carries.
size_t ClusterEnd(std::string_view s, size_t i) {
  utf8::Next(s, i);
  while (i < s.size()) {
    size_t peek = i;
    if (!IsAttached(utf8::Next(s, peek))) break;
    i = peek;
  }
  return i;
}

// The byte where the first `count` characters (marks with them) end.
size_t AfterFirst(std::string_view s, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count && i < s.size(); ++n) i = ClusterEnd(s, i);
  return i;
}

// The byte where the last `count` characters (marks with them) begin.
size_t BeforeLast(std::string_view s, size_t count) {
  size_t pos = s.size(), bases = 0;
  while (pos > 0) {
    size_t p = pos - 1;
    while (p > 0 && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) --p;
    size_t q = p;
    if (!IsAttached(utf8::Next(s, q))) {
      if (bases == count) break;
      ++bases;
    }
    pos = p;
  }
  return pos;
}

// Starts of the characters of `s` (marks with them).
std::vector<size_t> Clusters(std::string_view s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); i = ClusterEnd(s, i)) starts.push_back(i);
  return starts;
}

// How many characters a line could hold at most: none is narrower than a tenth of the size.
size_t PerLine(int width, int pixelSize) {
  return static_cast<size_t>(std::max(width, 0)) * 10 / static_cast<size_t>(std::max(pixelSize, 1)) + 2;
}

size_t LineLimit(const TextStyle& style) { return style.maxLines > 0 ? static_cast<size_t>(style.maxLines) : SIZE_MAX; }

// The line ended in "…", losing what of it the "…" has no room for.
std::string Ellipsized(Measurer& measure, std::string line) {
  const int maxWidth = measure.Style().maxWidth;
  auto fits = [&](std::string_view l) {
    return maxWidth <= 0 || measure.Line(std::string(TrimEnd(l)) + kEllipsis) <= maxWidth;
  };
  if (!fits(line)) {
    // Characters lost one at a time would measure the line each time: search for the count kept.
    const std::vector<size_t> starts = Clusters(line);
    size_t yes = 0, no = starts.size();
    while (no - yes > 1) {
      size_t mid = yes + (no - yes) / 2;
      (fits(std::string_view(line).substr(0, starts[mid])) ? yes : no) = mid;
    }
    line.resize(yes < starts.size() ? starts[yes] : 0);
  }
  return std::string(TrimEnd(line)) + kEllipsis;
}

bool FitsHeight(Measurer& measure, const std::vector<std::string>& lines) {
  if (measure.Style().maxHeight <= 0 || lines.size() <= 1) return true;
  int h = 0;
  for (const std::string& l : lines) h += measure.Height(l);
  return h <= measure.Style().maxHeight;
}

// The lines shown when the text's end is what goes.
std::vector<std::string> EndCut(Measurer& measure, const Excerpt& shown) {
  const size_t limit = LineLimit(measure.Style());
  std::vector<std::string> lines = Wrap(measure, shown.head, limit);
  bool more = shown.cut || lines.size() > limit;
  if (lines.size() > limit) lines.resize(limit);
  while (!FitsHeight(measure, lines)) {
    lines.pop_back();
    more = true;
  }
  if (more && !lines.empty()) lines.back() = Ellipsized(measure, lines.back());
  return lines;
}

// The lines shown when the text's middle is what goes: as much of its start and of its end
// around one "…" as the lines hold.
std::vector<std::string> MiddleCut(Measurer& measure, const Excerpt& shown) {
  const size_t limit = LineLimit(measure.Style());
  auto fits = [&](const std::vector<std::string>& lines) {
    return lines.size() <= limit && FitsHeight(measure, lines);
  };
  if (!shown.cut) {
    std::vector<std::string> whole = Wrap(measure, shown.head, limit);
    if (fits(whole)) return whole;
  }
  const std::string_view left = shown.head, right = shown.cut ? std::string_view(shown.tail) : left;
  const std::vector<size_t> leftStarts = Clusters(left), rightStarts = Clusters(right);
  // Kept characters: n, the start's half rounded up; uncut, both halves come from the one text.
  const size_t most = shown.cut ? leftStarts.size() + rightStarts.size() : leftStarts.size() - 1;
  auto text = [&](size_t n) {
    const size_t fromLeft = std::min((n + 1) / 2, leftStarts.size());
    const size_t fromRight = std::min(n - fromLeft, rightStarts.size());
    std::string t(left.substr(0, fromLeft < leftStarts.size() ? leftStarts[fromLeft] : left.size()));
    t += kEllipsis;
    if (fromRight > 0) t += right.substr(rightStarts[rightStarts.size() - fromRight]);
    return t;
  };
  size_t yes = 0, no = most + 1;
  while (no - yes > 1) {
    size_t mid = yes + (no - yes) / 2;
    (fits(Wrap(measure, text(mid), limit)) ? yes : no) = mid;
  }
  std::vector<std::string> lines = Wrap(measure, text(yes), limit);
  if (lines.size() > limit) lines.resize(limit);
  return lines;
}

std::vector<std::string> Lines(Measurer& measure, const Excerpt& shown) {
  const TextStyle& style = measure.Style();
  if (style.maxWidth <= 0 && style.viewWidth > 0) return Wrap(measure, shown.tail.empty() ? shown.head : shown.tail);
  return style.elideMiddle ? MiddleCut(measure, shown) : EndCut(measure, shown);
}

}  // namespace

std::string Excerpt::Key() const {
  std::string key = head;
  key += cut ? "\x01\x01" : "\x01\x02";
  key += tail;
  return key;
}

namespace {

Excerpt Excerpted(std::string_view text, const TextStyle& style) {
  Excerpt e;
  if (style.maxWidth <= 0 && style.viewWidth > 0) {
    const size_t from = BeforeLast(text, PerLine(style.viewWidth, style.pixelSize));
    e.tail = std::string(text.substr(from));
    e.cut = from > 0;
    return e;
  }
  // A line count, or the lines the height holds (none is shorter than the size): the most
  // characters those lines could show; a text without a bound is shown whole.
  size_t lines = style.maxLines > 0 ? static_cast<size_t>(style.maxLines) : SIZE_MAX;
  if (style.maxHeight > 0)
    lines = std::min(lines, static_cast<size_t>(style.maxHeight / std::max(style.pixelSize, 1)) + 1);
  if (lines == SIZE_MAX || style.maxWidth <= 0) {
    e.head = std::string(text);
    return e;
  }
  const size_t count = lines * PerLine(style.maxWidth, style.pixelSize);
  const size_t headEnd = AfterFirst(text, count);
  if (!style.elideMiddle) {
    e.head = std::string(text.substr(0, headEnd));
    e.cut = headEnd < text.size();
    return e;
  }
  const size_t tailStart = BeforeLast(text, count);
  if (tailStart <= headEnd) {
    e.head = std::string(text);
    return e;
  }
  e.head = std::string(text.substr(0, headEnd));
  e.tail = std::string(text.substr(tailStart));
  e.cut = true;
  return e;
}

// The font library takes C strings, so a NUL would end the text there: what follows it would be
// neither measured nor drawn. It shows as a character the fonts have no picture for.
void ShowNuls(std::string& s) {
  if (s.find('\0') == std::string::npos) return;
  std::string shown;
  shown.reserve(s.size() + 8);
  for (char c : s)
    if (c == '\0')
      shown += "\xEF\xBF\xBD";
    else
      shown += c;
  s = std::move(shown);
}

}  // namespace

Excerpt Shown(std::string_view text, const TextStyle& style) {
  Excerpt e = Excerpted(text, style);
  ShowNuls(e.head);
  ShowNuls(e.tail);
  return e;
}

std::vector<std::string> WrapText(FontSet& fonts, std::string_view text, const TextStyle& style) {
  Measurer measure(fonts, style);
  return Wrap(measure, text);
}

std::vector<std::string> ShownLines(FontSet& fonts, std::string_view text, const TextStyle& style) {
  Measurer measure(fonts, style);
  return Lines(measure, Shown(text, style));
}

namespace {

struct DrawnPiece {
  SDL_Surface* surface = nullptr;  // kept in the layout's drawn runs
  int x = 0, ascent = 0;
};

// Runs drawn once for the whole text: a word or emoji that comes again on other lines is the
// same picture (an emoji is scaled from its one size, which costs more than drawing it).
using DrawnRuns = std::unordered_map<std::string, SurfacePtr>;

struct DrawnLine {
  std::vector<DrawnPiece> pieces;
  int width = 0, ascent = 0, descent = 0, end = 0;
  bool rightToLeft = false;
  std::string text;
};

// A run drawn in its face, scaled to the text's size where the face has only one (emoji).
SurfacePtr DrawRun(TTF_Font* font, const Run& run, float scale, SDL_Color color) {
  Prepare(font, run);
  SurfacePtr drawn(TTF_RenderUTF8_Blended(font, run.text.c_str(), color));
  if (drawn && scale != 1.0f)
    drawn = Resample(drawn.get(), std::max(1, static_cast<int>(std::lround(static_cast<float>(drawn->w) * scale))),
                     std::max(1, static_cast<int>(std::lround(static_cast<float>(drawn->h) * scale))));
  return drawn;
}

// One line's runs drawn, in the order they show from left to right.
DrawnLine SetLine(Measurer& measure, DrawnRuns& drawn, const std::string& s, TTF_Font* base) {
  FontSet& fonts = measure.Fonts();
  const TextStyle& style = measure.Style();
  const SDL_Color color{style.color.r, style.color.g, style.color.b, 255};
  DrawnLine line;
  line.text = s;
  if (base) {
    line.ascent = TTF_FontAscent(base);
    line.descent = -TTF_FontDescent(base);
  }
  const std::vector<Run> runs = fonts.Split(s, style.language);
  int lowest = runs.empty() ? 0 : runs.front().level;
  for (const Run& r : runs) lowest = std::min(lowest, r.level);
  line.rightToLeft = lowest % 2 == 1;
  // Runs are drawn left to right in their visual order: a right-to-left stretch turns round.
  for (size_t index : VisualOrder(runs)) {
    const Run& run = runs[index];
    const RunMetrics& m = measure.Of(run);
    // The face is set to the text's size again: a face is one font, resized as texts ask.
    TTF_Font* font = fonts.Get(run.face, style.bold, style.pixelSize);
    if (!m.font || !font) continue;
    std::string key = KeyOf(run);
    auto it = drawn.find(key);
    if (it == drawn.end()) it = drawn.emplace(std::move(key), DrawRun(font, run, m.scale, color)).first;
    line.pieces.push_back({it->second.get(), line.width, m.ascent});
    // The text's end is the last run's: its left edge when that run goes right to left.
    if (index + 1 == runs.size()) line.end = run.Rtl() ? line.width : line.width + m.width;
    line.width += m.width;
    line.ascent = std::max(line.ascent, m.ascent);
    line.descent = std::max(line.descent, m.descent);
  }
  return line;
}

// The lines one under the other, each as tall as the Latin face's line or its tallest run.
void Stack(TextBlock& block, const std::vector<DrawnLine>& lines, int baseSkip) {
  int y = 0;
  for (const DrawnLine& l : lines) {
    int h = std::max(baseSkip, l.ascent + l.descent);
    block.lines.push_back({l.text, 0, y, l.width, h, l.end, l.rightToLeft});
    block.width = std::max(block.width, l.width);
    y += h;
  }
  block.height = y;
}

// The lines aligned in the block and their runs blended into its surface.
void Compose(TextBlock& block, const std::vector<DrawnLine>& lines, TextAlign align) {
  for (size_t i = 0; i < lines.size(); ++i) {
    TextLine& tl = block.lines[i];
    int slack = block.width - tl.width;
    tl.x = align == TextAlign::Left ? 0 : align == TextAlign::Right ? slack : slack / 2;
    // Every run sits on the line's one baseline, whatever face it came from.
    int baseline = tl.y + (tl.height - lines[i].ascent - lines[i].descent) / 2 + lines[i].ascent;
    for (const DrawnPiece& p : lines[i].pieces)
      if (p.surface) BlendOver(block.surface.get(), p.surface, tl.x + p.x, baseline - p.ascent);
  }
}

}  // namespace

TextBlock LayOutText(FontSet& fonts, std::string_view text, const TextStyle& style) {
  return LayOutText(fonts, Shown(text, style), style);
}

TextBlock LayOutText(FontSet& fonts, const Excerpt& shown, const TextStyle& style) {
  TextBlock block;
  if ((shown.head.empty() && shown.tail.empty()) || !fonts.Ready()) return block;
  TTF_Font* base = fonts.Get(Face::Sans, style.bold, style.pixelSize);
  const int baseSkip = base ? TTF_FontLineSkip(base) : style.pixelSize;
  Measurer measure(fonts, style);
  DrawnRuns drawn;
  std::vector<DrawnLine> lines;
  for (const std::string& s : Lines(measure, shown)) lines.push_back(SetLine(measure, drawn, s, base));
  // The text's pictures are drawn now: their glyphs would only be kept for the next emoji.
  fonts.DropEmojiGlyphs();
  Stack(block, lines, baseSkip);
  if (block.width <= 0 || block.height <= 0) return block;
  block.surface = NewSurface(block.width, block.height);
  if (block.surface) Compose(block, lines, style.align);
  return block;
}

}  // namespace zk::render
