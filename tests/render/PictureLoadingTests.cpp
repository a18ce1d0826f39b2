// Pictures are decoded when a frame first draws them, not all at start, and a large one is not
// held once its texture is made: the screens look exactly as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Assets/Scripts/GameImages.h"
#include "Assets/Scripts/MemoryController.h"
#include "Assets/Scripts/Translation.h"
#include "platform/base/Log.h"
#include "platform/render/DecodedPictures.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Image.h"
#include "tests/render/RenderedGame.h"

namespace {

using Pictures = std::vector<const zk::PictureAsset*>;

Pictures AllPictures(zt::RenderedGame& g) {
  Pictures all(g.Component<GameImages>().Images->begin(), g.Component<GameImages>().Images->end());
  for (const zk::PictureAsset* p : g.Component<Translation>().TitleImages) all.push_back(p);
  return all;
}

// As if the process had just started: the pictures are shared by every launch in it.
void Forget(const Pictures& all) {
  for (const zk::PictureAsset* p : all) p->cache.reset();
}

std::vector<zk::Color> Screen(const zt::RenderedGame& g, int w, int h) {
  std::vector<zk::Color> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.push_back(g.Pixel(x, y));
  return px;
}

// The debug log while it lives.
class DebugLines final : public zk::LogSink {
 public:
  DebugLines() : previous_(zk::CurrentLogSink()) { zk::SetLogSink(this); }
  ~DebugLines() override { zk::SetLogSink(previous_); }
  std::vector<std::string> Take() {
    zk::SetLogSink(previous_);
    return lines_;
  }
  void Debug(std::string_view line) override { lines_.emplace_back(line); }
  void Error(std::string_view) override {}
  void Platform(std::string_view) override {}

 private:
  zk::LogSink* previous_;
  std::vector<std::string> lines_;
};

// A splash as the game's ads put up: an opaque gradient over the whole canvas, last among the roots.
zk::SceneObject& AddSplash(zt::RenderedGame& g) {
  zk::SceneObject& splash = g.Scene().CreateObject("Splash");
  splash.fillParent = true;
  splash.AddComponent<zk::Image>(zk::Color{40, 30, 110, 255}).gradientBottom = zk::Color{110, 60, 170, 255};
  return splash;
}

size_t Decoded(const Pictures& all) {
  return static_cast<size_t>(
      std::count_if(all.begin(), all.end(), [](const zk::PictureAsset* p) { return p->cache != nullptr; }));
}

TEST(PictureLoading, AScreenDecodesThePicturesItShowsAndNoOthers) {
  zt::RenderedGame g(540, 960);
  const Pictures all = AllPictures(g);
  ASSERT_GT(all.size(), 100u);
  Forget(all);
  const uint64_t start = zk::render::DecodeCount();
  g.Draw();
  EXPECT_EQ(zk::render::DecodeCount() - start, 1u) << "the main screen shows its title alone";
  EXPECT_EQ(Decoded(all), 1u) << "no other picture was as much as looked at";
  g.Draw();
  EXPECT_EQ(zk::render::DecodeCount() - start, 1u) << "a frame drawn again decodes nothing";

  g.Press("StartButton");
  g.Frames(2);
  EXPECT_EQ(zk::render::DecodeCount() - start, 3u) << "the title, then the two cards to remember";

  // Another window size: the cards' pixels were kept (every new card size scales them again),
  // the title's were not (1 MB, scaled for a new size only when the window changes).
  zt::RenderedGame other(600, 1000);
  other.Draw();
  EXPECT_EQ(zk::render::DecodeCount() - start, 4u) << "the title is decoded again for its new size";
  other.Press("StartButton");
  other.Frames(2);
  EXPECT_EQ(zk::render::DecodeCount() - start, 4u) << "the same seed's two cards came from kept pixels";
}

TEST(PictureLoading, ScreensDrawnFromPicturesDecodedEarlierLookAsWhenDecodedAsTheyAreFirstDrawn) {
  std::vector<zk::Color> first[2], again[2];
  for (int pass = 0; pass < 2; ++pass) {
    zt::RenderedGame g(540, 960);
    const Pictures all = AllPictures(g);
    std::vector<std::shared_ptr<const zk::RgbaImage>> held;
    if (pass == 0) {
      Forget(all);
    } else {
      // Every picture decoded before the first frame, as a loader that reads all at start would.
      for (const zk::PictureAsset* p : all) held.push_back(zk::render::Decoded(*p));
    }
    g.Draw();
    (pass == 0 ? first : again)[0] = Screen(g, 540, 960);
    g.Press("StartButton");
    g.Frames(2);
    (pass == 0 ? first : again)[1] = Screen(g, 540, 960);
  }
  EXPECT_TRUE(first[0] == again[0]) << "the main screen";
  EXPECT_TRUE(first[1] == again[1]) << "the cards to remember";
}

TEST(PictureLoading, TheFirstScreensPicturesDecodedOnTheBuildingThreadAreDrawnWithoutDecodingAgain) {
  std::vector<zk::Color> asDrawn;
  {
    zt::RenderedGame g(540, 960);
    Forget(AllPictures(g));
    g.Draw();
    asDrawn = Screen(g, 540, 960);
  }
  zt::RenderedGame g(540, 960);
  const Pictures all = AllPictures(g);
  Forget(all);
  const uint64_t start = zk::render::DecodeCount();
  // As the window does: the scene's thread decodes, and hands the scene over when it is joined.
  std::async(std::launch::async, [&g] { zk::render::DecodeAhead(g.Scene().Root()); }).get();
  EXPECT_EQ(zk::render::DecodeCount() - start, 1u) << "the main screen shows its title alone";
  EXPECT_EQ(Decoded(all), 1u);
  g.Draw();
  EXPECT_EQ(zk::render::DecodeCount() - start, 1u) << "the first frame found the title decoded";
  EXPECT_TRUE(Screen(g, 540, 960) == asDrawn) << "the same pixels as a title decoded as it is drawn";
  // Handed to that frame, the title is not held after it (1 MB): another size decodes it again.
  zk::render::ForgetDecodedAhead();
  zt::RenderedGame other(600, 1000);
  other.Draw();
  EXPECT_EQ(zk::render::DecodeCount() - start, 2u);
}

TEST(PictureLoading, APictureDecodedAheadIsDecodedOnceAndLetGoWhenNoFrameTookIt) {
  zt::RenderedGame g(540, 960);
  const zk::PictureAsset& title = *g.Component<Translation>().TitleImages[1];
  Forget(AllPictures(g));
  const std::shared_ptr<const zk::RgbaImage> reference = zk::render::Decoded(title);
  ASSERT_TRUE(reference);
  const uint64_t start = zk::render::DecodeCount();
  std::async(std::launch::async, [&title] {
    zk::render::DecodeAhead(title);
    zk::render::DecodeAhead(title);
  }).get();
  EXPECT_EQ(zk::render::DecodeCount() - start, 1u) << "asked twice, decoded once";
  const std::weak_ptr<const zk::RgbaImage> ahead = zk::render::Decoded(title);
  EXPECT_EQ(zk::render::DecodeCount() - start, 1u) << "the first to ask takes what was decoded ahead";
  EXPECT_TRUE(ahead.expired()) << "and a large picture is not held after it";

  // A screen that changed before it was shown: what it would have drawn goes after the first frame.
  zk::render::DecodeAhead(title);
  EXPECT_EQ(zk::render::DecodeCount() - start, 2u);
  zk::render::ForgetDecodedAhead();
  const std::shared_ptr<const zk::RgbaImage> again = zk::render::Decoded(title);
  EXPECT_EQ(zk::render::DecodeCount() - start, 3u) << "forgotten, so read from its file again";
  ASSERT_TRUE(again);
  EXPECT_EQ(again->rgba, reference->rgba);
}

TEST(PictureLoading, UnderTheSplashTheScreenBeneathIsNotDrawnAndShowsAsIfDrawnWholeWhenItGoes) {
  zt::RenderedGame g(540, 960);
  const Pictures all = AllPictures(g);
  zk::SceneObject& splash = AddSplash(g);
  Forget(all);
  const uint64_t start = zk::render::DecodeCount();
  zk::render::DecodeAhead(g.Scene().Root());
  EXPECT_EQ(zk::render::DecodeCount() - start, 0u) << "nothing is decoded ahead for a frame that will not draw it";
  g.Draw();
  EXPECT_EQ(zk::render::DecodeCount() - start, 0u) << "the title under the opaque splash is not made";
  splash.SetActive(false);
  g.Draw();
  EXPECT_EQ(zk::render::DecodeCount() - start, 1u) << "it is once the splash goes";
  zt::RenderedGame fresh(540, 960);
  fresh.Draw();
  EXPECT_TRUE(Screen(g, 540, 960) == Screen(fresh, 540, 960)) << "as a renderer that never saw the splash draws it";

  // A splash that lets anything through covers nothing.
  for (auto see : {+[](zk::SceneObject&s, zk::Image&p) {
                     p.color.a = 254;
                     (void)s;
                   },
                   +[](zk::SceneObject&s, zk::Image&p) {
                     s.position = {0, 1};
                     (void)p;
                   },
                   +[](zk::SceneObject&s, zk::Image&p) {
                     p.cornerRadius = 20;
                     (void)s;
                   }}) {
    zt::RenderedGame other(540, 960);
    zk::SceneObject& cover = AddSplash(other);
    zk::Image& coverPanel = *cover.GetComponent<zk::Image>();
    see(cover, coverPanel);
    Forget(all);
    const uint64_t before = zk::render::DecodeCount();
    other.Draw();
    EXPECT_EQ(zk::render::DecodeCount() - before, 1u) << "the title shows through";
  }
}

TEST(PictureLoading, AFileDamagedPastItsHeaderIsReportedOnceAndLeftOut) {
  zt::RenderedGame g(540, 960);
  const zk::PictureAsset* title = g.Component<Translation>().TitleImage->sprite;
  ASSERT_NE(title, nullptr);
  std::ifstream in(title->file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  bytes.resize(bytes.size() / 2);
  const auto path = std::filesystem::path(::testing::TempDir()) / "zorvik_title_cut.png";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const zk::PictureAsset cut{"cut", path.string(), {}};
  ASSERT_TRUE(zk::ReadPngSize(cut.file).has_value()) << "the header is whole: only decoding finds the damage";

  g.Draw();
  const std::vector<zk::Color> intact = Screen(g, 540, 960);
  g.Component<Translation>().TitleImage->sprite = &cut;
  DebugLines log;
  const uint64_t start = zk::render::DecodeCount();
  for (int i = 0; i < 3; ++i) g.Draw();
  const std::vector<std::string> lines = log.Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "render: cannot read picture " + cut.file), 1);
  EXPECT_EQ(zk::render::DecodeCount() - start, 1u) << "not read again in every frame";
  EXPECT_FALSE(zk::render::SizeOf(cut).has_value());
  EXPECT_TRUE(Screen(g, 540, 960) != intact) << "the title is left out";
}

// A board of 41 cards at a phone's size: its scaled pictures are more than the idle textures kept.
std::vector<zk::SceneObject*> BoardOf41(zt::RenderedGame& g) {
  g.ToQuestView();
  while (g.Component<MemoryController>().levelcards < 40) g.Game().CallOperation("MemoryController", "NextStep");
  g.Frames(60);
  return g.Game().QuestCards();
}

// The board's pictures are decoded once: not again when the keyboard passes over every card (a
// focused card is drawn by its parts), nor when every card shows the picture of its neighbour.
TEST(PictureLoading, ABoardDecodesItsPicturesOnceWhateverMovesOverIt) {
  zt::RenderedGame g;
  const std::vector<zk::SceneObject*> cards = BoardOf41(g);
  ASSERT_GE(cards.size(), 40u);
  zk::render::DrawState s;
  s.time = g.GetEngine().Time().time;
  auto focusEach = [&] {
    for (zk::SceneObject* c : cards) {
      s.focus = c;
      g.Draw(s);
    }
  };
  focusEach();
  uint64_t start = zk::render::DecodeCount();
  focusEach();
  focusEach();
  EXPECT_EQ(zk::render::DecodeCount() - start, 0u) << "the focus passed over each card again";

  s.focus = nullptr;
  std::vector<zk::Image*> pictures;
  for (zk::SceneObject* c : cards) pictures.push_back(zt::CardPicture(*c));
  ASSERT_EQ(std::count(pictures.begin(), pictures.end(), nullptr), 0);
  start = zk::render::DecodeCount();
  for (size_t turn = 0; turn < 2 * pictures.size(); ++turn) {
    const zk::PictureAsset* first = pictures.front()->sprite;
    for (size_t i = 0; i + 1 < pictures.size(); ++i) pictures[i]->sprite = pictures[i + 1]->sprite;
    pictures.back()->sprite = first;
    g.Draw(s);
  }
  EXPECT_EQ(zk::render::DecodeCount() - start, 0u) << "every picture moved one card along, again and again";
}

// A focused card is drawn by its parts, its picture scaled for it: the keyboard passing over the
// board again finds every texture of each frame made already, none scaled or composed again.
TEST(PictureLoading, TheKeyboardPassingOverABoardAgainMakesNothingAgain) {
  zt::RenderedGame g;
  const std::vector<zk::SceneObject*> cards = BoardOf41(g);
  ASSERT_GE(cards.size(), 40u);
  zk::render::DrawState s;
  s.time = g.GetEngine().Time().time;
  auto texturesOf = [&](zk::SceneObject* focused) {
    s.focus = focused;
    g.Renderer().Record(g.Scene(), s);
    std::vector<uint64_t> ids;
    for (const zk::render::DrawOp& op : g.Renderer().Recorded())
      if (op.texture) ids.push_back(op.id);
    g.Renderer().DrawRecorded();
    return ids;
  };
  std::vector<std::vector<uint64_t>> first;
  for (zk::SceneObject* c : cards) first.push_back(texturesOf(c));
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < cards.size(); ++i)
      EXPECT_EQ(texturesOf(cards[i]), first[i]) << "card " << i << " focused again, pass " << pass + 2;
}

}  // namespace
