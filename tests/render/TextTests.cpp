// Text: wrapped inside its box, set in whichever Noto face has each character, never markup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Assets/Scripts/TextTable.h"
#include "Assets/Scripts/Translation.h"
#include "platform/core/Utf8.h"
#include "platform/render/Fonts.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "tests/render/RenderedGame.h"

namespace {

using zk::render::Face;

zk::render::FontSet& Fonts() {
  auto& f = *zt::SharedFonts();
  if (!f.Ready()) throw std::runtime_error("the Noto fonts are not installed");
  return f;
}

int OpaquePixels(SDL_Surface* s, bool* coloured = nullptr) {
  int n = 0;
  if (coloured) *coloured = false;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      uint32_t p = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
      if ((p >> 24) < 128) continue;
      ++n;
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (coloured && std::max({r, g, b}) - std::min({r, g, b}) > 60) *coloured = true;
    }
  return n;
}

struct Script {
  const char* what;
  const char* text;
  Face face;  // the face its letters come from
};

class Fallback : public ::testing::TestWithParam<Script> {};

TEST_P(Fallback, EveryScriptFindsItsFaceAndDrawsPixels) {
  const Script& s = GetParam();
  auto runs = Fonts().Split(s.text);
  ASSERT_FALSE(runs.empty());
  std::set<Face> faces;
  for (auto& r : runs) faces.insert(r.face);
  EXPECT_TRUE(faces.count(s.face)) << s.what << " was not set in its own face";
  zk::render::TextStyle style;
  style.pixelSize = 48;
  style.color = {20, 20, 20, 255};
  zk::render::TextBlock block = zk::render::LayOutText(Fonts(), s.text, style);
  ASSERT_TRUE(block.surface) << s.what;
  bool coloured = false;
  EXPECT_GT(OpaquePixels(block.surface.get(), &coloured), 150) << s.what;
  if (s.face == Face::Emoji) {
    EXPECT_TRUE(coloured) << "emoji came out without colour";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, Fallback,
    ::testing::Values(Script{"Korean", "안녕하세요", Face::CjkKr}, Script{"Japanese", "こんにちは世界", Face::CjkJp},
                      Script{"Thai", "สวัสดีครับ", Face::Thai}, Script{"Emoji", "\U0001F600\U0001F34E", Face::Emoji},
                      Script{"Vietnamese", "Tiếng Việt", Face::Sans}, Script{"Russian", "Привет", Face::Sans},
                      Script{"ThaiWithAQuestionMark", "ชื่อ?", Face::Thai}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(Fallback, ThaiMarksStayWithTheirLettersAndAsciiLeavesTheThaiFace) {
  // The Thai face has no "?" or digits: they must come from Noto Sans, the marks must not.
  auto runs = Fonts().Split("กิ่ง 12?");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].face, Face::Thai);
  EXPECT_EQ(runs[0].text, "กิ่ง ");
  EXPECT_EQ(runs[1].face, Face::Sans);
  EXPECT_EQ(runs[1].text, "12?");
}

TEST(Fallback, ASpaceAfterAnEmojiIsAsWideAsAnyOtherSpace) {
  auto runs = Fonts().Split("\U0001F34E apple");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].face, Face::Emoji);
  EXPECT_EQ(runs[1].text, " apple");
  zk::render::TextStyle style;
  style.pixelSize = 48;
  int gap =
      zk::render::MeasureLine(Fonts(), "\U0001F34E a", style) - zk::render::MeasureLine(Fonts(), "\U0001F34Ea", style);
  int space = zk::render::MeasureLine(Fonts(), "b a", style) - zk::render::MeasureLine(Fonts(), "ba", style);
  EXPECT_NEAR(gap, space, 2);
}

TEST(Fallback, EveryLabelOfTheSceneHasItsCharactersInSomeFace) {
  zt::RenderedGame g;
  const Face all[] = {Face::Sans, Face::Thai, Face::CjkJp, Face::CjkKr, Face::CjkSc, Face::CjkTc, Face::Emoji};
  int checked = 0;
  for (zk::Component* c : g.Scene().Components()) {
    auto* text = dynamic_cast<zk::Text*>(c);
    if (!text) continue;
    for (size_t i = 0; i < text->text.size();) {
      uint32_t cp = zk::utf8::Next(text->text, i);
      if (cp == '\n' || zk::render::IsAttached(cp)) continue;
      bool found = false;
      for (Face f : all) found = found || Fonts().Provides(f, cp);
      EXPECT_TRUE(found) << text->Owner().Name() << " shows U+" << std::hex << cp << " that no font has";
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

TEST(Fallback, EveryTextOfTheTableIsSetInAFaceThatHasItsGlyphs) {
  // Each run goes to one face; a character that face lacks would show as a box.
  size_t texts = 0;
  for (const texts::TextSet& set : texts::Sets())
    for (const auto& [slot, text] : set.texts) {
      ++texts;
      for (const zk::render::Run& run : Fonts().Split(text, set.language))
        for (size_t i = 0; i < run.text.size();) {
          uint32_t cp = zk::utf8::Next(run.text, i);
          if (cp == '\n' || zk::render::IsAttached(cp)) continue;
          EXPECT_TRUE(Fonts().Provides(run.face, cp))
              << set.code << " " << slot << ": U+" << std::hex << cp << " in a face that lacks it";
        }
      // And it draws: some ink for every text that has any.
      zk::render::TextStyle style;
      style.maxWidth = 800;
      style.language = set.language;
      EXPECT_TRUE(zk::render::LayOutText(Fonts(), text, style).surface) << set.code << " " << slot;
    }
  EXPECT_EQ(texts, 4u * 27 + 8u * 8);
}

TEST(Fallback, HanCharactersTakeTheFormsOfTheLanguageTheTextIsIn) {
  struct Case {
    const char* text;
    const char* language;
    Face face;
  } cases[] = {
      {"確定", "ChineseTraditional", Face::CjkTc},
      {"確定", "Chinese", Face::CjkSc},
      {"開始", "Japanese", Face::CjkJp},
      {"保存", "Japanese", Face::CjkJp},
      {"共有する", "", Face::CjkJp},  // kana tell by themselves
      {"確定", "Korean", Face::CjkKr},
  };
  for (const Case& c : cases) {
    auto runs = Fonts().Split(c.text, c.language);
    ASSERT_EQ(runs.size(), 1u) << c.text;
    EXPECT_EQ(runs[0].face, c.face) << c.text << " in " << c.language;
  }
  // The popup's labels say which language they are in.
  zt::RenderedGame g;
  g.Game().GetScene().FindComponent<Translation>()->setLanguage("tw");
  EXPECT_EQ(g.Object("txtCloseOK").GetComponent<zk::Text>()->language, "ChineseTraditional");
  g.Game().GetScene().FindComponent<Translation>()->setLanguage("jp");
  EXPECT_EQ(g.Object("txtStartGame").GetComponent<zk::Text>()->language, "Japanese");
  EXPECT_EQ(g.Object("txtCloseOK").GetComponent<zk::Text>()->language, "Japanese");
}

// One face file is open for all sizes and set to each as it is asked for: texts laid out by turns
// at several sizes must be, pixel for pixel and line for line, what a face opened at one size lays
// out. The mixed text asks other faces for its characters while its Latin face is set to its size.
TEST(Sizes, TextsByTurnsAtSeveralSizesAreAsIfEachSizeHadItsOwnFace) {
  const std::string texts[] = {"Start", "How to play \U0001F381 \uc2dc\uc791 \u0e44\u0e17\u0e22 Vi\u1ec7t Nam",
                               "It's beyond the scope of developers. If you want to add a level, press the button!"};
  const int sizes[] = {52, 20, 140, 52, 33, 20};
  auto same = [](const zk::render::TextBlock& a, const zk::render::TextBlock& b) {
    if (!a.surface || !b.surface || a.width != b.width || a.height != b.height || a.lines.size() != b.lines.size())
      return false;
    for (size_t i = 0; i < a.lines.size(); ++i)
      if (a.lines[i].text != b.lines[i].text || a.lines[i].y != b.lines[i].y || a.lines[i].width != b.lines[i].width)
        return false;
    for (int y = 0; y < a.surface->h; ++y)
      if (std::memcmp(static_cast<const char*>(a.surface->pixels) + y * a.surface->pitch,
                      static_cast<const char*>(b.surface->pixels) + y * b.surface->pitch,
                      static_cast<size_t>(a.surface->w) * 4) != 0)
        return false;
    return true;
  };
  zk::render::FontSet byTurns;
  ASSERT_TRUE(byTurns.Ready());
  for (bool bold : {false, true})
    for (int size : sizes) {
      zk::render::FontSet alone;  // this size only
      for (const std::string& text : texts) {
        zk::render::TextStyle style;
        style.pixelSize = size;
        style.bold = bold;
        style.maxWidth = 20 * size;
        EXPECT_TRUE(same(zk::render::LayOutText(byTurns, text, style), zk::render::LayOutText(alone, text, style)))
            << text << " at " << size << (bold ? " bold" : "");
      }
    }
}

TEST(Wrap, LinesStayInsideTheWidthBreakAtSpacesAndAtNewlines) {
  zk::render::TextStyle style;
  style.pixelSize = 44;
  style.maxWidth = 420;
  const std::string text = "It's beyond the scope of developers. If you want to add a level, press the button!\nBye";
  auto lines = zk::render::WrapText(Fonts(), text, style);
  ASSERT_GE(lines.size(), 4u);
  for (const auto& l : lines) {
    EXPECT_LE(zk::render::MeasureLine(Fonts(), l, style), style.maxWidth) << l;
    EXPECT_FALSE(l.starts_with(" ") || l.ends_with(" ")) << "'" << l << "'";
  }
  EXPECT_EQ(lines.back(), "Bye");  // the newline starts a line of its own
  // Every word survives, in order.
  std::string joined;
  for (size_t i = 0; i + 1 < lines.size(); ++i) joined += (i ? " " : "") + lines[i];
  EXPECT_EQ(joined, text.substr(0, text.find('\n')));
}

TEST(Wrap, WordsTooLongAndTextWithoutSpacesAreCutBetweenCharacters) {
  zk::render::TextStyle style;
  style.pixelSize = 44;
  style.maxWidth = 200;
  for (const char* text :
       {"Supercalifragilisticexpialidocious", "記憶力がとても良いですね本当に", "ความจำดีมากจริงๆนะครับ"}) {
    auto lines = zk::render::WrapText(Fonts(), text, style);
    EXPECT_GE(lines.size(), 2u) << text;
    std::string joined;
    for (const auto& l : lines) {
      EXPECT_LE(zk::render::MeasureLine(Fonts(), l, style), style.maxWidth) << l;
      joined += l;
    }
    EXPECT_EQ(joined, text);
  }
}

TEST(Wrap, AWordCutForItsLengthStaysApartFromTheWordAfterIt) {
  const std::string text = "Supercalifragilisticexpialidocious and so on";
  zk::render::TextStyle style;
  style.pixelSize = 44;
  int apart = 0;
  for (style.maxWidth = 150; style.maxWidth <= 500; style.maxWidth += 10) {
    std::vector<std::string> words;
    for (const std::string& line : zk::render::WrapText(Fonts(), text, style)) {
      std::istringstream in(line);
      for (std::string w; in >> w;) words.push_back(w);
    }
    ASSERT_GE(words.size(), 4u);
    // The cut word's pieces, then the three short words, each a word of its own.
    EXPECT_EQ(std::vector<std::string>(words.end() - 3, words.end()), (std::vector<std::string>{"and", "so", "on"}))
        << "in " << style.maxWidth << " px";
    apart += words.size() > 4;
  }
  EXPECT_GT(apart, 0) << "no width cut the long word: the case tests nothing";
}

// Wrapping as it was done before it searched for each line's end: every candidate line measured
// whole, a piece at a time, until one does not fit. A piece wider than a line is cut (WrapText of
// that piece alone does only the cut), and the spaces after it stay after its last piece.
std::vector<std::string> WrapMeasuringEveryCandidate(std::string_view text, const zk::render::TextStyle& style) {
  auto trim = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  auto width = [&](const std::string& line) { return zk::render::MeasureLine(Fonts(), trim(line), style); };
  std::vector<std::string_view> paragraphs;
  for (size_t from = 0;;) {
    const size_t nl = text.find('\n', from);
    paragraphs.push_back(text.substr(from, nl == std::string_view::npos ? nl : nl - from));
    if (nl == std::string_view::npos) break;
    from = nl + 1;
  }
  std::vector<std::string> lines;
  for (std::string_view para : paragraphs) {
    if (para.ends_with('\r')) para.remove_suffix(1);
    std::string line;
    bool any = false;
    for (std::string_view piece : zk::render::BreakPieces(para)) {
      if (style.maxWidth <= 0 || width(line + std::string(piece)) <= style.maxWidth) {
        line += piece;
        continue;
      }
      if (!line.empty()) {
        lines.push_back(trim(line));
        any = true;
      }
      line = std::string(piece);
      if (width(line) <= style.maxWidth) continue;
      std::vector<std::string> cut = zk::render::WrapText(Fonts(), trim(line), style);
      const std::string spaces = line.substr(trim(line).size());
      line = (cut.empty() ? std::string() : cut.back()) + spaces;
      if (!cut.empty()) cut.pop_back();
      lines.insert(lines.end(), cut.begin(), cut.end());
    }
    if (!line.empty() || !any) lines.push_back(trim(line));
  }
  return lines;
}

TEST(Wrap, EveryTextOfTheTableBreaksAsMeasuringEveryCandidateLineBroke) {
  // The lines' ends are searched for, not found by measuring one more piece at a time: over every
  // text in every language, at widths from a word or two to the whole screen and at the sizes the
  // screens use, the lines must be the very same.
  std::vector<std::pair<std::string_view, std::string_view>> all;  // language, text
  for (const texts::TextSet& set : texts::Sets())
    for (const auto& [slot, text] : set.texts) all.emplace_back(set.language, text);
  for (std::string_view extra :
       {"Supercalifragilisticexpialidocious and so on, and so forth", "a  b   c    d",
        "\U0001F34E \U0001F34E\U0001F34E apple \U0001F34E pear\n\nplum", "   ", "",
        // A word too wide to start, then a word or an emoji to a line.
        "Remembering abc \U0001F44D\U0001F3FD abc \U0001F44D\U0001F3FD abc \U0001F44D\U0001F3FD abc"})
    all.emplace_back("English", extra);
  size_t compared = 0, wrapped = 0;
  for (const auto& [language, text] : all)
    for (int size : {28, 44, 61})
      for (int width = 90; width <= 1090; width += 125) {
        zk::render::TextStyle style;
        style.pixelSize = size;
        style.bold = size == 61;
        style.maxWidth = width;
        style.language = language;
        const std::vector<std::string> lines = zk::render::WrapText(Fonts(), text, style);
        ASSERT_EQ(lines, WrapMeasuringEveryCandidate(text, style))
            << language << " at " << size << " px in " << width << " px: " << text;
        ++compared;
        wrapped += lines.size() > 1;
      }
  EXPECT_EQ(compared, all.size() * 3 * 9);
  EXPECT_GT(wrapped, compared / 3) << "most cases break somewhere";
}

// Each line of a block is drawn as its text alone would be, whatever the lines before it drew.
TEST(Wrap, AWordOrEmojiThatComesAgainIsDrawnOnEveryLineAsItIsAlone) {
  zk::render::TextStyle style;
  style.pixelSize = 44;
  style.maxWidth = 90;
  const std::string emoji = "\U0001F44D\U0001F3FD";
  const zk::render::TextBlock block =
      zk::render::LayOutText(Fonts(), emoji + " abc " + emoji + " xyz " + emoji + " \u05D0\u05D1 abc", style);
  ASSERT_TRUE(block.surface);
  const std::vector<std::string> expected{emoji, "abc", emoji, "xyz", emoji, "\u05D0\u05D1", "abc"};
  ASSERT_EQ(block.lines.size(), expected.size());
  auto pixels = [](const zk::render::TextBlock& b, const zk::render::TextLine& l) {
    std::vector<uint32_t> out;
    for (int y = l.y; y < l.y + l.height; ++y)
      for (int x = l.x; x < l.x + l.width; ++x)
        out.push_back(static_cast<const uint32_t*>(b.surface->pixels)[y * (b.surface->pitch / 4) + x]);
    return out;
  };
  for (size_t i = 0; i < block.lines.size(); ++i) {
    const zk::render::TextLine& l = block.lines[i];
    EXPECT_EQ(l.text, expected[i]);
    const zk::render::TextBlock alone = zk::render::LayOutText(Fonts(), l.text, style);
    ASSERT_TRUE(alone.surface);
    ASSERT_EQ(alone.lines.size(), 1u);
    const std::vector<uint32_t> drawn = pixels(block, l);
    EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](uint32_t p) { return (p >> 24) > 128; }), 100)
        << "line " << i << " has no ink";
    EXPECT_EQ(drawn, pixels(alone, alone.lines[0])) << "line " << i << ": " << l.text;
  }
}

TEST(Wrap, ThaiVowelsAndClosingMarksStayWithTheirCharacter) {
  // Every width cuts the table's Thai somewhere: no line may start with a following vowel or a
  // closing mark, nor end with a leading vowel.
  const std::string text = "สามารถใช้โดยไม่ต้องมีเครือข่ายไร้สายค่ะ?";
  zk::render::TextStyle style;
  style.pixelSize = 44;
  int cuts = 0;
  for (int width = 120; width <= 700; width += 7) {
    style.maxWidth = width;
    auto lines = zk::render::WrapText(Fonts(), text, style);
    std::string joined;
    for (size_t n = 0; n < lines.size(); ++n) {
      const std::string& l = lines[n];
      joined += l;
      size_t i = 0;
      uint32_t first = zk::utf8::Next(l, i);
      uint32_t last = 0;
      for (size_t k = 0; k < l.size();) last = zk::utf8::Next(l, k);
      if (n > 0) {
        ++cuts;
        EXPECT_TRUE(first != 0x0E30 && first != 0x0E32 && first != 0x0E33 && first != '?' &&
                    !zk::render::IsAttached(first))
            << width << ": a line starts with U+" << std::hex << first;
      }
      if (n + 1 < lines.size()) {
        EXPECT_FALSE(last >= 0x0E40 && last <= 0x0E44) << width << ": ends with a leading vowel";
      }
    }
    EXPECT_EQ(joined, text);
  }
  EXPECT_GT(cuts, 20);
}

TEST(Wrap, TheRenderedLabelKeepsItsInkInsideItsBox) {
  zt::RenderedGame g;
  g.Frames(1);
  g.Press("GuideButton");
  zk::SceneObject& content = g.Object("txtGuideContent");
  content.GetComponent<zk::Text>()->text =
      "A long line of plain words that has to wrap several times to stay inside the guide's own box";
  g.Frames(1);
  zk::Box box = zk::WorldBox(content);
  zk::Box panel = zk::WorldBox(*content.Parent());
  int inside = 0, outside = 0;
  for (int y = static_cast<int>(box.Top()); y < static_cast<int>(box.Bottom()); ++y)
    for (int x = static_cast<int>(panel.Left()) + 2; x < static_cast<int>(panel.Right()) - 2; ++x) {
      zk::Color c = g.Pixel(x, y);
      bool ink = c.r < 140 && c.g < 140;  // dark text on the white panel
      if (!ink) continue;
      (static_cast<float>(x) >= box.Left() && static_cast<float>(x) < box.Right() ? inside : outside)++;
    }
  EXPECT_GT(inside, 500);
  EXPECT_EQ(outside, 0) << "text ran out of its box";
}

struct NameCase {
  const char* what;
  const char* name;
};
class NameBox : public ::testing::TestWithParam<NameCase> {};

// The name input is one line: a long name scrolls inside its white box with its end in view, and
// nothing of it is drawn outside the box.
TEST_P(NameBox, ALongNameStaysOnOneLineInsideTheBoxWithItsEndInView) {
  zt::RenderedGame g(540, 960);
  g.Frames(1);
  auto& input = g.Component<zk::TextInput>();
  input.focused = true;
  input.SetText("");
  g.Draw({.time = 0, .pressed = nullptr, .focus = nullptr, .caretOn = false});
  std::vector<zk::Color> empty;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 540; ++x) empty.push_back(g.Pixel(x, y));
  input.SetText(GetParam().name);
  g.Draw({.time = 0, .pressed = nullptr, .focus = nullptr, .caretOn = true});
  zk::Box field = zk::WorldBox(g.Object("InputField"));
  zk::Vec2 a = g.ToPixels({field.Left(), field.Top()}), b = g.ToPixels({field.Right(), field.Bottom()});
  int changedOutside = 0, inkTop = 960, inkBottom = -1, inkRight = -1;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 540; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      bool inBox = fx >= a.x && fx < b.x && fy >= a.y && fy < b.y;
      zk::Color c = g.Pixel(x, y), was = empty[static_cast<size_t>(y * 540 + x)];
      if (!inBox) {
        changedOutside += c == was ? 0 : 1;
      } else if (fx >= a.x + 16 && fx < b.x - 16 && fy >= a.y + 2 && fy < b.y - 2 && c.r < 120 && c.g < 120) {
        // dark ink on the white box, its rounded corners left out
        inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y), inkRight = std::max(inkRight, x);
      }
    }
  EXPECT_EQ(changedOutside, 0) << GetParam().what << ": the name drew outside its box";
  ASSERT_GE(inkBottom, 0) << "no name to see";
  EXPECT_LT(inkBottom - inkTop, (b.y - a.y) * 0.8f) << "more than one line";
  EXPECT_GT(inkRight, a.x + (b.x - a.x) * 0.8f) << "the end of the name (and the caret) is out of view";
}
INSTANTIATE_TEST_SUITE_P(
    Names, NameBox,
    ::testing::Values(NameCase{"Latin", "Bartholomew Alexander Maximilian Fitzgerald Worthington the Third"},
                      NameCase{"NoSpaces", "Wolfeschlegelsteinhausenbergerdorffwelchevoralternwaren"},
                      NameCase{"Korean", "김철수김철수김철수김철수김철수김철수김철수김철수"},
                      NameCase{"Newline", "first line\nsecond line\nthird line of a name too long"},
                      NameCase{"MixedScripts", "محمد नमस्ते Zoë 민수 שלום محمد नमस्ते Zoë 민수 שלום"}),
    [](const auto& p) { return std::string(p.param.what); });

// Scripts the main faces lack take their own Noto face, found only when a text needs it.
TEST(ScriptFaces, EachScriptIsSetInAFaceThatHasItsLettersAndOnlyWhenNeeded) {
  zk::render::FontSet fonts;
  ASSERT_TRUE(fonts.Ready());
  fonts.Split("Plain Latin, 한국어, ไทย and \U0001F34E");
  EXPECT_EQ(fonts.FallbacksFound(), 0u) << "a text the main faces cover looked for other faces";
  const char* texts[] = {"محمد",   "שלום", "नमस्ते",    "বাংলা",   "ਪੰਜਾਬੀ", "ગુજરાતી", "தமிழ்", "తెలుగు", "ಕನ್ನಡ",
                         "മലയാളം", "සිංහල", "Հայերեն", "ქართული", "አማርኛ",  "ខ្មែរ",   "ລາວ",  "မြန်မာ"};
  for (const char* text : texts) {
    const std::vector<zk::render::Run> runs = fonts.Split(text);
    ASSERT_EQ(runs.size(), 1u) << text << ": one word, one face";
    EXPECT_GE(static_cast<int>(runs[0].face), static_cast<int>(Face::kFirstFallback)) << text;
    EXPECT_NE(runs[0].script, 0u) << text << " is shaped with no script";
    for (size_t i = 0; i < runs[0].text.size();) {
      uint32_t cp = zk::utf8::Next(runs[0].text, i);
      EXPECT_TRUE(fonts.Provides(runs[0].face, cp)) << text << ": U+" << std::hex << cp;
    }
    zk::render::TextStyle style;
    style.pixelSize = 48;
    zk::render::TextBlock block = zk::render::LayOutText(fonts, text, style);
    ASSERT_TRUE(block.surface) << text;
    EXPECT_GT(OpaquePixels(block.surface.get()), 150) << text;
  }
}

// A right-to-left word is drawn from its right end: its first letter stands at the right. A
// line's runs are placed by the direction of its first strong letter.
TEST(Bidi, RightToLeftLettersAndRunsAreDrawnInTheirOrder) {
  auto& fonts = Fonts();
  zk::render::TextStyle style;
  style.pixelSize = 60;
  style.color = {0, 0, 0, 255};
  auto block = [&](const char* text) { return zk::render::LayOutText(fonts, text, style); };
  // The columns of `part` equal those of `whole` from `x` on (within rounding of a glyph's edge).
  auto matches = [](const zk::render::TextBlock& whole, const zk::render::TextBlock& part, int x) {
    int differ = 0, ink = 0;
    for (int y = 0; y < std::min(whole.height, part.height); ++y)
      for (int px = 0; px < part.width && x + px < whole.width; ++px) {
        uint32_t a = static_cast<const uint32_t*>(whole.surface->pixels)[y * (whole.surface->pitch / 4) + x + px];
        uint32_t b = static_cast<const uint32_t*>(part.surface->pixels)[y * (part.surface->pitch / 4) + px];
        ink += (b >> 24) > 128;
        differ += std::abs(static_cast<int>(a >> 24) - static_cast<int>(b >> 24)) > 96;
      }
    return ink > 50 && differ * 10 < ink;
  };
  const zk::render::TextBlock word = block("\u05D0\u05D1"), alef = block("\u05D0"), bet = block("\u05D1");
  ASSERT_TRUE(word.surface && alef.surface && bet.surface);
  EXPECT_TRUE(matches(word, bet, 0)) << "the second Hebrew letter is not at the left";
  EXPECT_TRUE(matches(word, alef, word.width - alef.width)) << "the first Hebrew letter is not at the right";

  struct Case {
    const char* line;
    std::vector<std::string> drawn;  // the runs' words, left to right
  } cases[] = {
      {"Zoë \u05E9\u05DC\u05D5\u05DD", {"Zoë", "\u05E9\u05DC\u05D5\u05DD"}},
      {"\u05E9\u05DC\u05D5\u05DD Zoë", {"Zoë", "\u05E9\u05DC\u05D5\u05DD"}},
      {"\u05D0 12 \u05D1", {"\u05D1", "12", "\u05D0"}},
      {"NAME: \u0645\u062D\u0645\u062F \u0928\u092E\u0938\u094D\u0924\u0947",
       {"NAME:", "\u0645\u062D\u0645\u062F", "\u0928\u092E\u0938\u094D\u0924\u0947"}},
  };
  for (const Case& c : cases) {
    const std::vector<zk::render::Run> runs = fonts.Split(c.line);
    std::vector<std::string> drawn;
    for (size_t i : zk::render::VisualOrder(runs)) {
      std::string piece = runs[i].text;
      while (!piece.empty() && piece.back() == ' ') piece.pop_back();
      while (!piece.empty() && piece.front() == ' ') piece.erase(0, 1);
      if (!piece.empty()) drawn.push_back(piece);
    }
    EXPECT_EQ(drawn, c.drawn) << c.line;
  }
}

TEST(Wrap, JapaneseAndChineseLinesNeverStartWithClosingPunctuation) {
  std::vector<std::pair<std::string_view, std::string_view>> texts;  // language, text
  for (const texts::TextSet& set : texts::Sets())
    if (set.code == "jp" || set.code == "cn" || set.code == "tw")
      for (const auto& [slot, text] : set.texts) texts.emplace_back(set.language, text);
  texts.emplace_back("Japanese", "「はい」と言った。（本当に）そうですね！");
  const std::u32string closing = U"、。，．：；？！）」』】〕〉》!?.,:;)";
  const std::u32string opening = U"「『（【〔〈《";
  int cuts = 0;
  // From three characters a line: a narrower box cannot hold a character with the two closing
  // marks after it ("い」。"), and there the box wins over the rule.
  for (const auto& [language, text] : texts)
    for (int width = 146; width <= 900; width += 23) {
      zk::render::TextStyle style;
      style.pixelSize = 48;
      style.maxWidth = width;
      style.language = language;
      const std::vector<std::string> lines = zk::render::WrapText(Fonts(), text, style);
      for (size_t n = 0; n < lines.size(); ++n) {
        std::optional<std::u32string> cps = zk::utf8::Decode(lines[n]);
        if (!cps || cps->empty()) continue;
        if (n > 0) {
          ++cuts;
          EXPECT_EQ(closing.find(cps->front()), std::u32string::npos)
              << language << " in " << width << " px: a line starts with closing punctuation: " << lines[n];
        }
        if (n + 1 < lines.size()) {
          EXPECT_EQ(opening.find(cps->back()), std::u32string::npos)
              << language << " in " << width << " px: a line ends with opening punctuation: " << lines[n];
        }
      }
    }
  EXPECT_GT(cuts, 100);
  // The Japanese E comment in the grade panel's own width: its full stop ends a line with words.
  zk::render::TextStyle panel;
  panel.pixelSize = 48;
  panel.maxWidth = 840;
  panel.language = "Japanese";
  const std::vector<std::string> e =
      zk::render::WrapText(Fonts(), "記憶力が平均以下ですね。もうちょっと集中してレベルアップしてください。", panel);
  EXPECT_NE(e.back(), "。");
}

// Where a caret after the text stands: after the last letter typed, which in a right-to-left word
// is at its left; a right-to-left line says so, for an input to keep that end in view.
TEST(Bidi, TheTextsEndIsWhereItsLastLetterWasDrawn) {
  zk::render::TextStyle style;
  style.pixelSize = 48;
  auto layOut = [&](const char* text) { return zk::render::LayOutText(Fonts(), text, style); };
  const int arabic = layOut("\u0645\u062D\u0645\u062F").width, latin = layOut("Zo\u00EB").width;
  struct Case {
    const char* text;
    bool rightToLeft;
    int end;  // from the line's left
  } cases[] = {
      {"Zo\u00EB", false, latin},
      {"\u0645\u062D\u0645\u062F", true, 0},
      {"Zo\u00EB \u0645\u062D\u0645\u062F", false, zk::render::MeasureLine(Fonts(), "Zo\u00EB ", style)},
      {"\u0645\u062D\u0645\u062F Zo\u00EB", true, latin},
  };
  for (const Case& c : cases) {
    const zk::render::TextBlock block = layOut(c.text);
    ASSERT_EQ(block.lines.size(), 1u) << c.text;
    EXPECT_EQ(block.lines[0].rightToLeft, c.rightToLeft) << c.text;
    EXPECT_NEAR(block.lines[0].end, c.end, 3) << c.text << " (the Arabic word is " << arabic << " wide)";
  }
}

}  // namespace
