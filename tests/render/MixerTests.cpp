// The desktop mixer: what each source and one-shot adds to the buffer the sound card plays.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/sdl/Mixer.h"

namespace {

zk::AudioClip Constant(int16_t value, size_t n) { return {"constant", std::vector<int16_t>(n, value)}; }
zk::AudioClip Ramp(size_t n) {
  zk::AudioClip c{"ramp", {}};
  for (size_t i = 0; i < n; ++i) c.samples.push_back(static_cast<int16_t>(i * 100));
  return c;
}

// Mono frames out of the mixer.
std::vector<int16_t> Mix(zk::Mixer& m, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames));
  m.Mix(out.data(), frames, 1);
  return out;
}

// Sources are told apart by address only.
int musicTag, fxTag;
const void* music = &musicTag;
const void* fx = &fxTag;

struct OneShotCase {
  const char* what;
  std::vector<float> volumes;  // one-shots of the same clip (value 8000), started together
  int16_t want;
};
class OneShots : public ::testing::TestWithParam<OneShotCase> {};

TEST_P(OneShots, MixAtTheirOwnVolumeAndAddUp) {
  zk::Mixer m;
  zk::AudioClip clip = Constant(8000, 64);
  for (float v : GetParam().volumes) m.PlayOneShot(fx, clip, v);
  auto out = Mix(m, 32);
  for (int16_t s : out) ASSERT_EQ(s, GetParam().want) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Volumes, OneShots,
                         ::testing::Values(OneShotCase{"Full", {1.0f}, 8000}, OneShotCase{"Half", {0.5f}, 4000},
                                           OneShotCase{"TwoOverlap", {1.0f, 0.25f}, 10000},
                                           OneShotCase{"ClippedNotWrapped", {1, 1, 1, 1, 1}, 32767}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST(Mixer, AOneShotEndsAndEveryChannelGetsTheSameSample) {
  zk::Mixer m;
  zk::AudioClip clip = Ramp(10);
  m.PlayOneShot(fx, clip, 1.0f);
  std::vector<int16_t> out(2 * 16);
  m.Mix(out.data(), 16, 2);
  for (int i = 0; i < 16; ++i) {
    int16_t want = i < 10 ? static_cast<int16_t>(i * 100) : 0;
    EXPECT_EQ(out[static_cast<size_t>(2 * i)], want) << i;
    EXPECT_EQ(out[static_cast<size_t>(2 * i + 1)], want) << i;
  }
  EXPECT_EQ(m.OneShotCount(), 0u);
}

TEST(Mixer, ALoopWrapsAndAPlainClipStops) {
  zk::AudioClip clip = Ramp(10);
  for (bool loop : {true, false}) {
    zk::Mixer m;
    m.Play(music, &clip, {loop, false, 1.0f});
    auto out = Mix(m, 25);
    for (int i = 0; i < 25; ++i) {
      int16_t want = loop ? static_cast<int16_t>((i % 10) * 100) : (i < 10 ? static_cast<int16_t>(i * 100) : 0);
      EXPECT_EQ(out[static_cast<size_t>(i)], want) << (loop ? "loop " : "once ") << i;
    }
    EXPECT_EQ(m.IsPlaying(music), loop);
  }
}

TEST(Mixer, MuteSilencesTheSourceWhileItPlaysOn) {
  zk::Mixer m;
  zk::AudioClip clip = Ramp(100), beep = Constant(5000, 100);
  m.Play(music, &clip, {true, false, 1.0f});
  m.Change(music, {true, true, 1.0f});
  m.PlayOneShot(music, beep, 1.0f);  // a one-shot of a muted source is muted too
  m.PlayOneShot(fx, beep, 0.5f);     // another source is not
  auto muted = Mix(m, 10);
  for (int16_t s : muted) EXPECT_EQ(s, 2500);
  m.Change(music, {true, false, 0.5f});
  auto heard = Mix(m, 5);
  // The clip went on while muted: it is heard from frame 10, at the new volume.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(heard[static_cast<size_t>(i)], (10 + i) * 100 / 2 + 5000 + 2500) << i;
}

TEST(Mixer, PauseHoldsThePlaceAndPlayResumesFromIt) {
  zk::Mixer m;
  zk::AudioClip clip = Ramp(100);
  m.Play(music, &clip, {false, false, 1.0f});
  Mix(m, 3);
  m.Pause(music);
  for (int16_t s : Mix(m, 4)) EXPECT_EQ(s, 0);
  m.Play(music, &clip, {false, false, 1.0f});
  EXPECT_EQ(Mix(m, 1)[0], 300);
  m.Stop(music);
  m.Play(music, &clip, {false, false, 1.0f});
  EXPECT_EQ(Mix(m, 1)[0], 0) << "play after stop starts over";
}

TEST(Mixer, StopEndsTheSourcesOneShotsOnly) {
  zk::Mixer m;
  zk::AudioClip a = Constant(1000, 50), b = Constant(300, 50);
  m.PlayOneShot(music, a, 1.0f);
  m.PlayOneShot(fx, b, 1.0f);
  m.Stop(music);
  for (int16_t s : Mix(m, 10)) EXPECT_EQ(s, 300);
}

TEST(Mixer, NothingPlaysOrMovesOnUntilTheClipsAreReady) {
  zk::Mixer m;
  zk::AudioClip clip = Ramp(50);
  m.SetReady(false);
  m.Play(music, &clip, {false, false, 1.0f});
  for (int16_t s : Mix(m, 8)) EXPECT_EQ(s, 0);
  m.SetReady(true);
  EXPECT_EQ(Mix(m, 2)[1], 100);
}

}  // namespace
