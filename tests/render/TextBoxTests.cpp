// Labels keep to their boxes whatever they hold: past its lines a text ends in "…" (or loses its
// middle), and the drawn screen outside the label's box is the screen with the label empty.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Assets/Scripts/Capture.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/OwnTexts.h"
#include "Assets/Scripts/TextTable.h"
#include "Assets/Scripts/Translation.h"
#include "platform/backend/sdl/OverlayShare.h"
#include "platform/backend/sdl/SystemOverlay.h"
#include "platform/image/Encoders.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "tests/render/RenderedGame.h"

namespace {

std::string Repeat(std::string_view piece, size_t times) {
  std::string s;
  s.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) s += piece;
  return s;
}

struct LongValue {
  const char* what;
  std::string text;
};

const std::vector<LongValue>& Names() {
  static const std::vector<LongValue> names = {
      {"sixty letters", "Maximilian Alexander Bartholomew Fitzgerald Montgomery Smith"},
      {"mixed scripts", "محمد नमस्ते Zoë 민수 שלום"},
      {"one long word", Repeat("w", 400)},
      {"hangul", Repeat("김민수", 80)},
      {"kana and han", Repeat("記憶力が平均以下ですね。", 30)},
      {"arabic", Repeat("محمد بن عبد الله ", 40)},
      {"devanagari", Repeat("नमस्ते दुनिया ", 40)},
      {"emoji", Repeat("\U0001F44D\U0001F3FD\U0001F34E ", 60)},
      {"newlines", Repeat("line\n", 30)},
      {"twenty thousand letters", Repeat("abcde fghij ", 1700)},
  };
  return names;
}

std::vector<std::string> AllCodes() {
  std::vector<std::string> codes = {"en"};
  for (std::string_view c : texts::Codes()) codes.emplace_back(c);
  return codes;
}

struct Rect {
  int x0, y0, x1, y1;
};

Rect PixelBox(const zt::RenderedGame& g, const zk::Box& box) {
  zk::Vec2 a = g.ToPixels({box.Left(), box.Top()}), b = g.ToPixels({box.Right(), box.Bottom()});
  // A pixel the box's edge runs through may take a little of an edge glyph's smoothing.
  return {static_cast<int>(a.x) - 1, static_cast<int>(a.y) - 1, static_cast<int>(b.x) + 1, static_cast<int>(b.y) + 1};
}

// Pixels outside `inside` that differ between two pictures of the same screen.
int ChangedOutside(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, const Rect& inside) {
  int changed = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
    bool in = x >= inside.x0 && x < inside.x1 && y >= inside.y0 && y < inside.y1;
    if (!in && a[i] != b[i]) ++changed;
  }
  return changed;
}

int ChangedInside(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, const Rect& inside) {
  int changed = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
    if (x >= inside.x0 && x < inside.x1 && y >= inside.y0 && y < inside.y1 && a[i] != b[i]) ++changed;
  }
  return changed;
}

// For looking at: the screens the issue asks to see, in the build folder.
void SavePng(const std::vector<uint32_t>& argb, int width, int height, const std::string& path) {
  zk::RgbImage img;
  img.width = width;
  img.height = height;
  img.rgb.resize(static_cast<size_t>(width * height) * 3);
  for (size_t i = 0; i < argb.size(); ++i) {
    img.rgb[i * 3] = (argb[i] >> 16) & 255;
    img.rgb[i * 3 + 1] = (argb[i] >> 8) & 255;
    img.rgb[i * 3 + 2] = argb[i] & 255;
  }
  zk::EncodedImage png = zk::EncodePng(img);
  ASSERT_TRUE(png.Ok()) << png.error;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.bytes.data()), static_cast<std::streamsize>(png.bytes.size()));
}

void ShowResult(zt::RenderedGame& g, const std::string& code) {
  g.Component<Translation>().setLanguage(code);
  auto& gm = g.Component<GameManager>();
  gm.MainUI->SetActive(false);
  gm.GameOver();
  gm.Grade[6]->SetActive(true);  // the E panel
  gm.Score->text = "Score : 1";
}

constexpr int kWidth = 540, kHeight = 960;

TEST(TextBox, TheNameOnTheResultScreenTakesTwoLinesAtMostInEveryLanguage) {
  zt::SharedFontsReset reset;
  zt::RenderedGame g(kWidth, kHeight);
  auto& gm = g.Component<GameManager>();
  for (const std::string& code : AllCodes()) {
    ShowResult(g, code);
    gm.UserName->text.clear();
    g.Draw();
    const std::vector<uint32_t> empty = g.Pixels();
    const Rect box = PixelBox(g, zk::WorldBox(gm.UserName->Owner()));
    for (const LongValue& name : Names()) {
      const std::string stored = "NAME: " + name.text;
      gm.UserName->text = stored;
      g.Draw();
      const std::vector<uint32_t> drawn = g.Pixels();
      EXPECT_EQ(ChangedOutside(empty, drawn, kWidth, box), 0) << name.what << " in " << code << " leaves its box";
      EXPECT_GT(ChangedInside(empty, drawn, kWidth, box), 200) << name.what << " in " << code << " drew nothing";
      EXPECT_EQ(gm.UserName->text, stored) << "the label's text itself must stay whole";
      if (code == "en" && std::string(name.what) == "mixed scripts")
        SavePng(drawn, kWidth, kHeight, "result-mixed-script-name.png");
      if (code == "en" && std::string(name.what) == "sixty letters")
        SavePng(drawn, kWidth, kHeight, "result-sixty-letter-name.png");
    }
  }
}

TEST(TextBox, ALongPathInTheSavePopupLosesItsMiddleAndStaysInItsBox) {
  zt::SharedFontsReset reset;
  zt::RenderedGame g(kWidth, kHeight);
  auto& gm = g.Component<GameManager>();
  zk::Text& info = *g.Component<Capture>().PopupPathInfo;
  const std::string folder = "/home/" + Repeat("a-very-long-folder-name/", 12) + "Pictures/Zorvik/";
  const std::string file = "20261225_203944.jpg";
  for (const std::string& code : AllCodes()) {
    ShowResult(g, code);
    gm.PopupSave->SetActive(true);
    info.text.clear();
    g.Draw();
    const std::vector<uint32_t> empty = g.Pixels();
    const Rect box = PixelBox(g, zk::WorldBox(info.Owner()));
    // The two forms the message takes.
    for (const std::string& message : {"Saved as " + folder + file, folder + file + " 으로 저장되었습니다."}) {
      info.text = message;
      g.Draw();
      const std::vector<uint32_t> drawn = g.Pixels();
      EXPECT_EQ(ChangedOutside(empty, drawn, kWidth, box), 0) << message << " in " << code;
      if (code == "en" && message.starts_with("Saved")) SavePng(drawn, kWidth, kHeight, "save-popup-long-path.png");
    }
  }
}

// What a label shows of a text far too long for it: the lines it has room for, "…" where the
// text was cut, and what is kept comes from the right places.
TEST(TextBox, ShownLinesKeepTheStartOrBothEndsAroundOneEllipsis) {
  auto& fonts = *zt::SharedFonts();
  struct Case {
    const char* what;
    std::string text;
    int maxLines, maxHeight;
    bool middle;
    std::string start, end;  // what the first line starts with, the last ends with
  };
  const std::string path = "/home/" + Repeat("folder/", 40) + "20261225_203944.jpg";
  const Case cases[] = {
      {"words", Repeat("abc def ", 200), 2, 0, false, "abc def", "\u2026"},
      {"one word", Repeat("x", 5000), 2, 0, false, "xxx", "\u2026"},
      {"a height of three lines", Repeat("abc def ", 200), 0, 150, false, "abc", "\u2026"},
      {"a path", path, 3, 0, true, "/home/folder/", "203944.jpg"},
      {"a message with a path", "Saved as " + path, 3, 150, true, "Saved as", "203944.jpg"},
      {"hangul", Repeat("김민수", 3000), 2, 0, false, "김민수", "\u2026"},
  };
  for (const Case& c : cases) {
    zk::render::TextStyle style;
    style.pixelSize = 36;
    style.maxWidth = 390;
    style.maxLines = c.maxLines;
    style.maxHeight = c.maxHeight;
    style.elideMiddle = c.middle;
    const std::vector<std::string> lines = zk::render::ShownLines(fonts, c.text, style);
    ASSERT_FALSE(lines.empty()) << c.what;
    const size_t most = c.maxLines > 0 ? static_cast<size_t>(c.maxLines) : 3;
    EXPECT_EQ(lines.size(), most) << c.what << ": the lines are filled, and no more";
    EXPECT_TRUE(lines.front().starts_with(c.start)) << c.what << ": " << lines.front();
    EXPECT_TRUE(lines.back().ends_with(c.end)) << c.what << ": " << lines.back();
    std::string joined;
    for (const std::string& l : lines) {
      EXPECT_LE(zk::render::MeasureLine(fonts, l, style), style.maxWidth) << c.what << ": " << l;
      joined += l;
    }
    size_t ellipses = 0;
    for (size_t at = joined.find("\u2026"); at != std::string::npos; at = joined.find("\u2026", at + 1)) ++ellipses;
    EXPECT_EQ(ellipses, 1u) << c.what << ": " << joined;
  }
  // A text that fits is shown as it is.
  zk::render::TextStyle style;
  style.pixelSize = 36;
  style.maxWidth = 390;
  style.maxLines = 2;
  for (bool middle : {false, true}) {
    style.elideMiddle = middle;
    EXPECT_EQ(zk::render::ShownLines(fonts, "NAME: Zoë", style), std::vector<std::string>{"NAME: Zoë"});
  }
}

// The box limits are for values that can be anything: every text of the game's own, in every
// language, shows whole in its label (no "…"), at the design size.
TEST(TextBox, EveryLabelOfTheGameShowsItsOwnTextWholeInEveryLanguage) {
  zt::SharedFontsReset reset;
  zt::RenderedGame g(1080, 1920);
  auto& fonts = *zt::SharedFonts();
  int labels = 0;
  for (const std::string& code : AllCodes()) {
    g.Component<Translation>().setLanguage(code);
    for (zk::Component* c : g.Scene().Components()) {
      auto* text = dynamic_cast<zk::Text*>(c);
      if (!text || text->text.empty()) continue;
      const zk::Box box = zk::WorldBox(text->Owner());
      zk::render::TextStyle style;
      style.pixelSize = static_cast<int>(std::lround(text->fontSize * box.scale.y));
      style.bold = text->bold;
      style.maxWidth = static_cast<int>(std::lround(box.size.x));
      style.maxHeight = static_cast<int>(std::lround(box.size.y));
      style.maxLines = text->maxLines;
      style.elideMiddle = text->elideMiddle;
      style.language = text->language;
      const std::vector<std::string> shown = zk::render::ShownLines(fonts, text->text, style);
      style.maxHeight = 0;
      style.maxLines = 0;
      EXPECT_EQ(shown, zk::render::WrapText(fonts, text->text, style))
          << code << ": " << text->Owner().Name() << " is cut in its box: " << text->text;
      ++labels;
    }
  }
  EXPECT_GT(labels, 13 * 30);
}

// The game's own words beyond the table follow the language in Korean, Japanese and Spanish,
// on the scene's labels and in the system layer's sheets and notices, and go back to English.
TEST(OwnWords, TheScenesAndTheSystemLayersOwnWordsFollowTheLanguage) {
  zt::SharedFontsReset reset;
  zt::RenderedGame g(kWidth, kHeight);
  const char* system[] = {"copy link", "open link", "e-mail", "Link copied", "The link could not be opened", "OK"};
  for (const char* code : {"kr", "jp", "es", "en", "fr"}) {
    g.Component<Translation>().setLanguage(code);
    const bool own = std::string_view(code) != "en" && std::string_view(code) != "fr";
    for (const texts::OwnLabel& l : texts::OwnLabels()) {
      const std::string path(l.path);
      zk::SceneObject* node = g.Scene().FindObject(path.substr(0, path.find('/')));
      ASSERT_NE(node, nullptr) << path;
      if (path.find('/') != std::string::npos) node = node->Find(path.substr(path.find('/') + 1));
      ASSERT_NE(node, nullptr) << path;
      const zk::Text* label = node->GetComponent<zk::Text>();
      ASSERT_NE(label, nullptr) << path;
      // Japanese says "OK" as English does.
      if (own && !(std::string_view(code) == "jp" && l.english == "OK")) {
        EXPECT_NE(label->text, l.english) << code << ": " << path << " stays English";
      } else if (!own) {
        EXPECT_EQ(label->text, l.english) << code << ": " << path;
      }
    }
    for (const char* words : system) {
      const std::string shown = zk::OwnWords(words);
      if (own && !(std::string_view(code) == "jp" && std::string_view(words) == "OK")) {
        EXPECT_NE(shown, words) << code << ": " << words;
      } else if (!own) {
        EXPECT_EQ(shown, words) << code;
      }
    }
  }
  g.Component<Translation>().setLanguage("kr");
  EXPECT_EQ(zk::OwnWords("Link copied"), "링크가 복사되었습니다");
  EXPECT_EQ(g.Object("SplashLine").GetComponent<zk::Text>()->text, "시각 기억력 게임");
}

// The share sheet shows a few lines of the link however long the name in it: the sheet keeps its
// height and the screen above it is drawn as with a short link.
TEST(TextBox, TheShareSheetShowsAFewLinesOfALinkHoweverLong) {
  auto topRows = [](const std::string& link) {
    zt::RenderedGame g(kWidth, kHeight);
    zk::SystemOverlay overlay(g.Sdl(), *zt::SharedFonts());
    zk::OverlayShareSheet sheet(overlay, {[](const std::string&) {}, [](const std::string&) {}});
    sheet.Open({"Zorvik results", link});
    g.Draw();
    overlay.Draw(g.Renderer().LastViewport(), 0);
    std::vector<uint32_t> pixels = g.Pixels();
    pixels.resize(static_cast<size_t>(kWidth) * kHeight / 3);
    return pixels;
  };
  const std::string base = "http://results.zorvik.example/level_result.php?result=";
  const std::vector<uint32_t> shortLink = topRows(base + "QyY+Pj4/JmVzJjE=");
  EXPECT_EQ(topRows(base + Repeat("TmFtZQ", 4000)), shortLink) << "the sheet grew over the screen";
}

}  // namespace
