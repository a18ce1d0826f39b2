// Every clip of the sound component is made by the synthesizer, and sounds like what it is for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Assets/Scene/SoundBank.h"

namespace {

double Seconds(const zk::AudioClip& c) { return static_cast<double>(c.samples.size()) / zk::AudioClip::kSampleRate; }
int Peak(const zk::AudioClip& c) {
  int p = 0;
  for (int16_t s : c.samples) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

const scene::SoundBank& Bank() {
  scene::SynthesizeSounds();
  return scene::Sounds();
}

TEST(SoundBank, ClipsAreAudibleUnclippedAndOfTheirLength) {
  struct Case {
    const zk::AudioClip* clip;
    double minSeconds, maxSeconds;
  };
  const scene::SoundBank& b = Bank();
  const Case cases[] = {
      {&b.clickAC, 0.02, 0.15},     {&b.soundCorrect, 0.3, 1.0}, {&b.soundWrong, 0.3, 1.0},
      {&b.soundShutter, 0.08, 0.4}, {&b.result[0], 1.0, 3.5},    {&b.result[9], 1.0, 3.5},
      {&b.tracks[0], 16, 30},       {&b.tracks[1], 16, 30},      {&b.tracks[2], 16, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip->name);
    EXPECT_GE(Seconds(*c.clip), c.minSeconds);
    EXPECT_LE(Seconds(*c.clip), c.maxSeconds);
    EXPECT_GT(Peak(*c.clip), 8000) << "too quiet";
    EXPECT_LT(Peak(*c.clip), 32767) << "clipped";
    // A one-shot ends in silence, so it never stops with a click.
    if (!c.clip->name.starts_with("GameBGM")) {
      EXPECT_LT(std::abs(c.clip->samples.back()), 200);
    }
  }
}

TEST(SoundBank, EveryClipIsFilledAndEachGradeHasItsOwnJingle) {
  const scene::SoundBank& b = Bank();
  for (const zk::AudioClip* c : {&b.clickAC, &b.soundCorrect, &b.soundWrong, &b.soundShutter})
    EXPECT_FALSE(c->samples.empty()) << c->name;
  for (size_t i = 0; i < b.result.size(); ++i) {
    EXPECT_GT(Seconds(b.result[i]), 0.8) << b.result[i].name;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(b.result[i].samples, b.result[j].samples) << i << " and " << j;
  }
}

TEST(SoundBank, TracksLoopWithoutASeam) {
  for (const zk::AudioClip& t : Bank().tracks) {
    // The jump from the last sample back to the first is no bigger than the steps inside.
    std::vector<int> steps;
    for (size_t i = 1; i < t.samples.size(); ++i) steps.push_back(std::abs(t.samples[i] - t.samples[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
    int big = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(t.samples.front() - t.samples.back()), big) << t.name;
    // And a track's start is not silence waiting for its first note: the tails run into it.
    int early = 0;
    for (size_t i = 0; i < 2000; ++i) early = std::max(early, std::abs(static_cast<int>(t.samples[i])));
    EXPECT_GT(early, 300) << t.name;
  }
}

TEST(SoundBank, TheWrongAnswerBuzzesLowAndTheRightOneRingsHigh) {
  // Zero crossings per second: about twice the pitch of what is heard.
  auto crossings = [](const zk::AudioClip& c) {
    int n = 0;
    for (size_t i = 1; i < c.samples.size(); ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    return n / Seconds(c);
  };
  const scene::SoundBank& b = Bank();
  EXPECT_LT(crossings(b.soundWrong), 600);
  EXPECT_GT(crossings(b.soundCorrect), 1500);
}

}  // namespace
