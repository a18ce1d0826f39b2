// The window draws only what changed: at rest on any screen it presents nothing (the caret's
// blink a couple of times a second at most), while a motion plays it presents every frame.
#include <gtest/gtest.h>

#include <functional>

#include "Assets/Scripts/MemoryController.h"
#include "Assets/Scripts/PinchZoom.h"
#include "platform/render/PresentGate.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "tests/render/RenderedGame.h"

namespace {

// Frames of the game as the window runs them: each one asks the gate, as the window does.
struct Window {
  zt::RenderedGame game;
  zk::render::PresentGate gate;
  long frame = 0;
  bool typing = false;

  bool Frame() {
    game.Frames(1);
    ++frame;
    zk::render::DrawState state;
    state.time = game.GetEngine().Time().time;
    state.caretOn = !typing || (frame * 1000 / 60) / 530 % 2 == 0;
    return gate.Due(game.Renderer(), game.Scene(), state);
  }
  int Presents(int frames) {
    int n = 0;
    for (int i = 0; i < frames; ++i) n += Frame() ? 1 : 0;
    return n;
  }
};

struct RestCase {
  const char* screen;
  std::function<void(Window&)> reach;
  int most;  // presents in ten seconds of rest
};

class Rest : public ::testing::TestWithParam<RestCase> {};

TEST_P(Rest, TenSecondsOnAScreenPresentAlmostNothing) {
  Window w;
  GetParam().reach(w);
  w.Presents(180);  // what the way there started has finished
  EXPECT_LE(w.Presents(600), GetParam().most) << GetParam().screen;
}

const int kCaretFlips = 600 * 1000 / 60 / 530 + 1;

INSTANTIATE_TEST_SUITE_P(Screens, Rest,
                         ::testing::Values(RestCase{"main", [](Window&) {}, 0},
                                           RestCase{"main, typing",
                                                    [](Window& w) {
                                                      w.game.Component<zk::TextInput>().focused = true;
                                                      w.typing = true;
                                                    },
                                                    kCaretFlips},
                                           RestCase{"guide", [](Window& w) { w.game.Press("GuideButton"); }, 0},
                                           RestCase{"memorise", [](Window& w) { w.game.Press("StartButton"); }, 0},
                                           RestCase{"quest", [](Window& w) { w.game.ToQuestView(); }, 0},
                                           RestCase{"pause",
                                                    [](Window& w) {
                                                      w.game.ToQuestView();
                                                      w.game.Press("PauseButton");
                                                    },
                                                    0},
                                           RestCase{"result",
                                                    [](Window& w) {
                                                      w.game.ToQuestView();
                                                      w.game.Game().Select(w.game.Game().AnyWrong());
                                                    },
                                                    0}),
                         [](const ::testing::TestParamInfo<RestCase>& p) {
                           std::string name = p.param.screen;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(Motion, EveryFrameOfACardsMotionIsPresentedAndThenTheWindowRestsAgain) {
  Window w;
  w.game.ToQuestView();
  w.Presents(120);
  ASSERT_TRUE(w.game.Game().Select(w.game.Game().Newest()));  // "Unselect": the card pops
  int moving = 0, frames = 0;
  // Every frame that starts inside the motion is presented, the one that ends it included.
  while (zk::render::PresentGate::Moving(w.game.Scene(), w.game.GetEngine().Time().time) && frames < 600) {
    EXPECT_TRUE(w.Frame()) << "frame " << frames << " of the motion was not presented";
    ++moving, ++frames;
  }
  EXPECT_GE(moving, 10) << "the motion lasts a good part of a second";
  w.Presents(120);  // the next step comes and settles
  EXPECT_EQ(w.Presents(300), 0);
}

TEST(Change, AnyVisibleChangeIsPresentedOnce) {
  Window w;
  w.Presents(60);
  auto& label = w.game.Object("StartButton");
  label.position.x += 1;
  EXPECT_TRUE(w.Frame()) << "a node that moved";
  EXPECT_FALSE(w.Frame());
  w.game.Component<zk::TextInput>().SetText("A");
  EXPECT_TRUE(w.Frame()) << "a text that changed";
  w.game.Object("GuideButton").SetActive(false);
  EXPECT_TRUE(w.Frame()) << "a node hidden";
  w.gate.Invalidate();
  EXPECT_TRUE(w.Frame()) << "the host asked (an exposed window)";
  EXPECT_FALSE(w.Frame());
}

// Properties that only the renderer reads, which no list of "what the look depends on" kept
// beside it had: the frame's draw list is what decides, so their change is presented too.
struct DrawnOnlyCase {
  const char* name;
  const char* what;
  std::function<void(Window&)> change;
};

class DrawnOnly : public ::testing::TestWithParam<DrawnOnlyCase> {};

TEST_P(DrawnOnly, ItsChangeAloneIsPresentedOnce) {
  Window w;
  w.Presents(60);
  ASSERT_FALSE(w.Frame()) << "the screen is at rest";
  GetParam().change(w);
  EXPECT_TRUE(w.Frame()) << GetParam().what;
  EXPECT_FALSE(w.Frame()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Properties, DrawnOnly,
    ::testing::Values(DrawnOnlyCase{"Language", "a label's language, which picks its glyphs",
                                    [](Window& w) {
                                      w.game.Object("txtStartGame").GetComponent<zk::Text>()->language = "Japanese";
                                    }},
                      DrawnOnlyCase{"Zoom", "the camera's zoom",
                                    [](Window& w) { w.game.Component<PinchZoom>().camera->orthographicSize = 4; }}),
    [](const ::testing::TestParamInfo<DrawnOnlyCase>& p) { return p.param.name; });

}  // namespace
