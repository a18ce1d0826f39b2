// The desktop mixer: what each source and one-shot adds to the buffer the sound card plays.
#include <gtest/gtest.h>

#include <memory>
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

// A ramp made as it plays; it counts the samples asked of it.
class RampSource final : public zk::SoundSource {
 public:
  explicit RampSource(size_t n) : n_(n) {}
  size_t Length() const override { return n_; }
  void Render(size_t from, size_t count, int16_t* out) const override {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>((from + i) * 3);
    made += count;
  }
  mutable size_t made = 0;

 private:
  size_t n_;
};

zk::AudioClip Made(std::shared_ptr<RampSource> source) { return {"made", {}, std::move(source)}; }

TEST(Mixer, AClipMadeAsItPlaysSoundsAsItsSamplesWould) {
  // Longer than the pieces, so that it is heard from several, and buffers that do not divide them.
  const size_t n = zk::Mixer::kPieceSamples * 2 + 300;
  zk::AudioClip held{"held", {}};
  for (size_t i = 0; i < n; ++i) held.samples.push_back(static_cast<int16_t>(i * 3));
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "loop" : "once");
    zk::Mixer made, whole;
    auto source = std::make_shared<RampSource>(n), shotSource = std::make_shared<RampSource>(n);
    zk::AudioClip clip = Made(source), shot = Made(shotSource);
    made.Play(music, &clip, {loop, false, 1.0f});
    made.PlayOneShot(fx, shot, 0.5f);
    whole.Play(music, &held, {loop, false, 1.0f});
    whole.PlayOneShot(fx, held, 0.5f);
    size_t frames = 0;
    for (; frames < 2 * n + 3000; frames += 1000) {
      made.MakeWantedPieces();
      ASSERT_EQ(Mix(made, 1000), Mix(whole, 1000)) << "from frame " << frames;
      ASSERT_EQ(made.IsPlaying(music), whole.IsPlaying(music)) << frames;
      ASSERT_EQ(made.OneShotCount(), whole.OneShotCount()) << frames;
    }
    // What was made is what was heard and a few pieces ahead, never a clip whole beforehand.
    EXPECT_LE(source->made, (loop ? frames : n) + (zk::Mixer::kPiecesAhead + 1) * zk::Mixer::kPieceSamples);
    EXPECT_EQ(shotSource->made, n);
  }
}

TEST(Mixer, AVoiceWhosePieceIsLateWaitsWhereItIs) {
  zk::Mixer m;
  auto source = std::make_shared<RampSource>(50000);
  zk::AudioClip clip = Made(source);
  m.Play(music, &clip, {false, false, 1.0f});
  for (int16_t s : Mix(m, 100)) ASSERT_EQ(s, 0);
  EXPECT_TRUE(m.IsPlaying(music)) << "waiting is not an end";
  m.MakeWantedPieces();
  auto out = Mix(m, 3);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 3, 6})) << "it starts at its beginning, nothing skipped";

  // A piece asked before a stop is dropped when it comes: the start after the stop waits for its own.
  m.Stop(music);
  m.Play(music, &clip, {false, false, 1.0f});
  std::optional<zk::Mixer::Piece> late = m.NextPiece();
  ASSERT_TRUE(late);
  m.Stop(music);
  m.Play(music, &clip, {false, false, 1.0f});
  std::vector<int16_t> samples(late->count);
  late->source->Render(late->from, late->count, samples.data());
  m.Deliver(*late, samples);
  for (int16_t s : Mix(m, 50)) ASSERT_EQ(s, 0);
  m.MakeWantedPieces();
  EXPECT_EQ(Mix(m, 2), (std::vector<int16_t>{0, 3}));
}

}  // namespace
