// Keyed motions: what a track gives between, on and beyond its keys, and which clip an animator
// hands the renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/ui/Animator.h"
#include "platform/ui/Motion.h"
#include "tests/engine/EngineHarness.h"

namespace {

using zk::Ease;
using zk::Segment;
using zk::Track;

// A rise from 2 to 6 over [1, 3] s, then a fall to 0 over [3, 5] s.
const Track kRiseFall{{{1, 3, 2, 4, Ease::Linear}, {3, 5, 6, -6, Ease::InOut}}, 0, 0};

// Segments are written as start time, end time, start value, change and ease, so {1, 3, 2, 4}
// climbs from 2 by 4 to 6. The two numbers after the segments describe a shake; with 0, 0 the
// track gives its plain value.
TEST(Track, ValuesBeforeBetweenOnAndBeyondItsKeys) {
  struct Case {
    const char* what;
    Track track;
    double t;
    float expected;
  };
  // At 3.5 the fall is a quarter done; easing in and out turns 0.25 into 3 * 0.0625 - 2 * 0.015625
  // = 0.15625, hence 6 - 6 * 0.15625. In the shake rows the value falls from 1 to 0 and scales the
  // swing: 0.75 is left at 0.25 s, and 0.25 at 0.75 s, where the sign has turned.
  const Case cases[] = {
      {"before the first segment: its start value", kRiseFall, 0, 2},
      {"on the first key", kRiseFall, 1, 2},
      {"half way, linear", kRiseFall, 2, 4},
      {"a key shared by two segments: the later one", kRiseFall, 3, 6},
      {"half way, eased in and out", kRiseFall, 4, 3},
      {"a quarter in and out: slow at the start", kRiseFall, 3.5, 6 - 6 * 0.15625f},
      {"after the last: held at its end", kRiseFall, 60, 0},
      {"ease out: fast at the start", Track{{{0, 1, 0, 1, Ease::Out}}, 0, 0}, 0.5, 0.75f},
      {"a segment of no length jumps", Track{{{1, 1, 0, 5, Ease::Linear}}, 0, 0}, 1, 5},
      {"a shake swings around zero", Track{{{0, 1, 1, -1, Ease::Linear}}, 0.5f, 1}, 0.25, 0.5f * 0.75f},
      {"a shake half a swing later", Track{{{0, 1, 1, -1, Ease::Linear}}, 0.5f, 1}, 0.75, -0.5f * 0.25f},
      {"a shake dies with its value", Track{{{0, 1, 1, -1, Ease::Linear}}, 0.5f, 1}, 1.25, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.track.At(c.t), c.expected, 1e-5) << c.what;
}

TEST(MotionClip, EmptyTracksRestAndTintChannelsStayInRange) {
  zk::MotionClip clip;
  clip.alpha = Track{{{0, 1, 1, -1, Ease::Linear}}, 0, 0};
  clip.tintG = Track{{{0, 1, 255, -400, Ease::Linear}}, 0, 0};  // overshoots below zero
  clip.glowColor = {1, 2, 3, 255};
  // Half way, green is 255 - 400 * 0.5 = 55. At 1 s it would be -145, which is where the clamp is
  // needed.
  zk::Motion m = clip.At(0.5);
  // Alpha follows its track, while scale, offset and the other tint channels have no keys and keep
  // their resting values.
  EXPECT_FLOAT_EQ(m.alpha, 0.5f);
  EXPECT_FLOAT_EQ(m.scale, 1);
  EXPECT_EQ(m.offset, (zk::Vec2{0, 0}));
  EXPECT_EQ(m.tint, (zk::Color{255, 55, 255, 255}));
  EXPECT_EQ(clip.At(1).tint, (zk::Color{255, 0, 255, 255})) << "a channel below zero is clamped";
  EXPECT_EQ(m.glowColor, (zk::Color{1, 2, 3, 255}));
  EXPECT_FLOAT_EQ(clip.At(-3).alpha, 1) << "a clip does not run backwards";
}

class AnimatorTest : public et::EngineTest {};

TEST_F(AnimatorTest, HandsOverTheClipItsStateNamesAndNoneForOthers) {
  auto clips = std::make_shared<zk::MotionClips>();
  (*clips)["Pop"].scale = Track{{{0, 1, 1, 1, Ease::Linear}}, 0, 0};
  zk::Animator* anim = nullptr;
  Load([&](zk::Scene& s) {
    anim = &s.CreateObject("Card").AddComponent<zk::Animator>();
    anim->clips = clips;
    // No clip is named "Rest", so the animator has a valid state but nothing to hand over.
    anim->entryState = "Rest";
  });
  Frames(1);
  EXPECT_EQ(anim->State(), "Rest");
  EXPECT_EQ(anim->CurrentClip(), nullptr) << "a state with no clip leaves the node at rest";
  anim->Play("Pop");
  ASSERT_NE(anim->CurrentClip(), nullptr);
  // Scale starts at 1 and grows by 1 over one second, so half way it is 1.5.
  EXPECT_FLOAT_EQ(anim->CurrentClip()->At(0.5).scale, 1.5f);
  anim->Play("Unknown");
  EXPECT_EQ(anim->CurrentClip(), nullptr);

  // Leaves the entry state first, so that the return to "Rest" after hiding and showing can be
  // seen.
  anim->Play("Pop");
  anim->Owner().SetActive(false);
  anim->Owner().SetActive(true);
  EXPECT_EQ(anim->State(), "Rest") << "shown again, an animator starts from its entry state";
}

}  // namespace
