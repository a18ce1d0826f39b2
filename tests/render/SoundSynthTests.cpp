// A long sound drawn one window at a time comes out sample for sample as drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Assets/Scene/SoundSynth.h"

namespace {

using namespace scene::synth;

TEST(SoundSynth, ASoundDrawnInWindowsIsTheSoundDrawnWhole) {
  struct Case {
    const char* what;
    double seconds;
    bool wraps;
    std::function<void(Canvas&)> draw;
  };
  const Case cases[] = {
      {"notes across window edges, a tail over the loop's seam", 7.3, true,
       [](Canvas& c) {
         c.Note(0.5, 4.0, 60, 0.3f, Voice::Pad);   // longer than a window
         c.Note(2.9, 0.4, 72, 0.5f, Voice::Bell);  // across the first window's edge
         c.Note(6.9, 1.5, 48, 0.4f, Voice::Bass);  // its tail sounds over the start
         Part(c, {{76, 1}, {0, 1}, {79, 2}}, 90, 0.2f, Voice::Pluck, 3);
       }},
      {"a sound that does not loop, with a note before its start and noise", 6.5, false,
       [](Canvas& c) {
         c.Tone(-0.2, 0.6, 330, 0.5f, Voice::Buzz);
         c.Note(5.8, 2.0, 67, 0.5f, Voice::Horn);  // cut off by the end
         c.Noise(2.8, 0.5, 0.4f, 20, 0.5f);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Canvas whole(k.seconds, k.wraps);
    k.draw(whole);
    const std::vector<int16_t> expected = ToPcm(whole.samples, 0.6f);
    const std::vector<int16_t> windowed = ToPcmInWindows(k.seconds, k.wraps, 0.6f, k.draw);
    ASSERT_EQ(windowed.size(), expected.size());
    size_t differ = 0;
    for (size_t i = 0; i < expected.size(); ++i) differ += windowed[i] != expected[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 10000);
  }
}

}  // namespace
