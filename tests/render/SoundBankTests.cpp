// Every clip of the sound component is made by the synthesizer, and sounds like what it is for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "Assets/Scene/SoundBank.h"
#include "Assets/Scene/SoundSynth.h"
#include "platform/backend/sdl/Mixer.h"

namespace {

// What a clip sounds like whole: its samples, or all its source makes as it plays.
const std::vector<int16_t>& Pcm(const zk::AudioClip& c) {
  if (!c.source) return c.samples;
  static std::map<const zk::AudioClip*, std::vector<int16_t>> made;
  std::vector<int16_t>& out = made[&c];
  if (out.empty()) {
    out.resize(c.Length());
    c.source->Render(0, out.size(), out.data());
  }
  return out;
}

double Seconds(const zk::AudioClip& c) { return static_cast<double>(Pcm(c).size()) / zk::AudioClip::kSampleRate; }
int Peak(const zk::AudioClip& c) {
  int p = 0;
  for (int16_t s : Pcm(c)) p = std::max(p, std::abs(static_cast<int>(s)));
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
      EXPECT_LT(std::abs(Pcm(*c.clip).back()), 200);
    }
  }
}

TEST(SoundBank, EveryClipIsFilledAndEachGradeHasItsOwnJingle) {
  const scene::SoundBank& b = Bank();
  for (const zk::AudioClip* c : {&b.clickAC, &b.soundCorrect, &b.soundWrong, &b.soundShutter})
    EXPECT_FALSE(Pcm(*c).empty()) << c->name;
  for (size_t i = 0; i < b.result.size(); ++i) {
    EXPECT_GT(Seconds(b.result[i]), 0.8) << b.result[i].name;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(Pcm(b.result[i]), Pcm(b.result[j])) << i << " and " << j;
  }
}

TEST(SoundBank, TracksLoopWithoutASeam) {
  for (const zk::AudioClip& track : Bank().tracks) {
    const std::vector<int16_t>& t = Pcm(track);
    // The jump from the last sample back to the first is no bigger than the steps inside.
    std::vector<int> steps;
    for (size_t i = 1; i < t.size(); ++i) steps.push_back(std::abs(t[i] - t[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
    int big = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::abs(t.front() - t.back()), big) << track.name;
    // And a track's start is not silence waiting for its first note: the tails run into it.
    int early = 0;
    for (size_t i = 0; i < 2000; ++i) early = std::max(early, std::abs(static_cast<int>(t[i])));
    EXPECT_GT(early, 300) << track.name;
  }
}

TEST(SoundBank, TheWrongAnswerBuzzesLowAndTheRightOneRingsHigh) {
  // Zero crossings per second: about twice the pitch of what is heard.
  auto crossings = [](const zk::AudioClip& c) {
    int n = 0;
    const std::vector<int16_t>& s = Pcm(c);
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n / Seconds(c);
  };
  const scene::SoundBank& b = Bank();
  EXPECT_LT(crossings(b.soundWrong), 600);
  EXPECT_GT(crossings(b.soundCorrect), 1500);
}

// Heard through the mixer, a piece made at a time as the device's callback asks, a jingle and a
// track come out sample for sample as the clips made whole; a track goes on over its loop's seam.
TEST(SoundBank, JinglesAndTracksMadeAsTheyPlayAreTheClipsMadeWhole) {
  const scene::SoundBank& b = Bank();
  int tag;
  auto heard = [&](const zk::AudioClip& clip, bool track, size_t frames) {
    zk::Mixer m;
    if (track)
      m.Play(&tag, &clip, {true, false, 1.0f});
    else
      m.PlayOneShot(&tag, clip, 1.0f);
    std::vector<int16_t> out;
    std::vector<int16_t> buffer(1024);
    while (out.size() < frames) {
      m.MakeWantedPieces();
      m.Mix(buffer.data(), static_cast<int>(buffer.size()), 1);
      out.insert(out.end(), buffer.begin(), buffer.end());
    }
    out.resize(frames);
    return out;
  };
  for (int grade = 0; grade < 10; ++grade) {
    SCOPED_TRACE(grade);
    const std::vector<int16_t> whole = scene::synth::ResultJingle(grade);
    EXPECT_EQ(b.result[static_cast<size_t>(grade)].Length(), whole.size());
    EXPECT_EQ(heard(b.result[static_cast<size_t>(grade)], false, whole.size()), whole);
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::vector<int16_t> whole = scene::synth::Track(i);
    const std::vector<int16_t> out = heard(b.tracks[static_cast<size_t>(i)], true, whole.size() + 30000);
    size_t differ = 0;
    for (size_t k = 0; k < out.size(); ++k) differ += out[k] != whole[k % whole.size()];
    EXPECT_EQ(differ, 0u);
  }
}

}  // namespace
