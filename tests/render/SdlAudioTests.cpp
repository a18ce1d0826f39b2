// The sound card opened on a thread of its own: what the game asks before it is open is heard
// once it is, and no device means silence, the reason in the log and SDL's audio shut again.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/base/ScopeExit.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

// Stereo frames SDL's disk driver wrote, as far as the file goes.
std::vector<std::pair<int16_t, int16_t>> Frames(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::pair<int16_t, int16_t>> out;
  for (int16_t lr[2]; in.read(reinterpret_cast<char*>(lr), sizeof lr);) out.emplace_back(lr[0], lr[1]);
  return out;
}

TEST(SdlAudio, WhatIsAskedBeforeTheDeviceOpensIsHeardOnceItIs) {
  zt::TempFolder dir;
  const auto file = dir / "out.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  zk::AudioSource music("music"), tap("tap"), stopped("stopped");
  // Empty, as the game's clips are until the opening thread draws their samples.
  zk::AudioClip song{"song", {}}, beep{"beep", {}}, hush{"hush", {}};
  std::thread::id drawnOn;
  {
    zk::SdlAudioOutput out;
    music.clip = &song;
    out.Play(music);
    out.PlayOneShot(tap, beep, 0.5f);
    out.PlayOneShot(stopped, hush, 1.0f);
    out.Stop(stopped);  // a stop asked before the device opens holds too
    out.OpenInBackground([&] {
      drawnOn = std::this_thread::get_id();
      song.samples.assign(2000, 1000);
      beep.samples.assign(4410, 16000);
      hush.samples.assign(4410, 300);
    });
    ASSERT_TRUE(out.WaitOpened());
    EXPECT_EQ(out.Failure(), "");
    // The disk driver writes in real time: wait for both clips to have played through.
    for (auto until = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < until && Frames(file).size() < 20000;)
      std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(drawnOn, std::this_thread::get_id()) << "the samples are drawn off the window's thread";
  auto frames = Frames(file);
  ASSERT_GE(frames.size(), 20000u);
  // Silence while the samples were drawn, then the song over the tap's first 2000 frames, the
  // rest of the tap, and silence again: each once, whole, on both channels, and no stopped hush.
  size_t start = 0;
  while (start < frames.size() && frames[start].first == 0) ++start;
  ASSERT_LT(start + 4410, frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    int16_t want = i < start ? 0 : i < start + 2000 ? 9000 : i < start + 4410 ? 8000 : 0;
    ASSERT_EQ(frames[i], std::make_pair(want, want)) << "frame " << i << ", the sound began at " << start;
  }
}

// A clip made as it plays, of 40000 samples: each one a function of where it is.
class CountingSource final : public zk::SoundSource {
 public:
  size_t Length() const override { return 40000; }
  void Render(size_t from, size_t count, int16_t* out) const override {
    madeOn = std::this_thread::get_id();
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>((from + i) % 20000 + 1);
  }
  mutable std::atomic<std::thread::id> madeOn;
};

TEST(SdlAudio, AClipMadeAsItPlaysIsHeardWholeAndInOrder) {
  zt::TempFolder dir;
  const auto file = dir / "out.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  auto source = std::make_shared<CountingSource>();
  zk::AudioClip long_{"long", {}, source};
  zk::AudioSource music("music");
  {
    zk::SdlAudioOutput out;
    out.OpenInBackground([] {});
    ASSERT_TRUE(out.WaitOpened());
    music.clip = &long_;
    out.Play(music);
    for (auto until = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < until && Frames(file).size() < 50000;)
      std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(source->madeOn.load(), std::this_thread::get_id());
  auto frames = Frames(file);
  ASSERT_GE(frames.size(), 50000u);
  // Silence until its first piece is made, then every sample once, in order, then silence.
  size_t start = 0;
  while (start < frames.size() && frames[start].first == 0) ++start;
  ASSERT_LE(start + 40000, frames.size());
  for (size_t i = start; i < frames.size(); ++i) {
    int16_t want = i < start + 40000 ? static_cast<int16_t>((i - start) % 20000 + 1) : 0;
    ASSERT_EQ(frames[i], std::make_pair(want, want)) << "frame " << i << ", the sound began at " << start;
  }
}

struct NoDevice {
  const char* what;
  const char* driver;  // "disk" cannot create its file: the subsystem starts, but no device opens
};
class NoDeviceCase : public ::testing::TestWithParam<NoDevice> {};

TEST_P(NoDeviceCase, MeansSilenceItsReasonInTheLogAndTheAudioSubsystemShut) {
  zt::TempFolder dir;
  ::setenv("SDL_AUDIODRIVER", GetParam().driver, 1);
  ::setenv("SDL_DISKAUDIOFILE", (dir / "no/such/folder/out.raw").c_str(), 1);
  zt::LineRecorder log;
  zk::SetLogSink(&log);
  const zk::ScopeExit sinkReset([] { zk::SetLogSink(nullptr); });
  zk::AudioSource music("music");
  zk::AudioClip song{"song", std::vector<int16_t>(100, 1000)};
  music.clip = &song;
  zk::SdlAudioOutput out;
  out.PlayOneShot(music, song, 1.0f);
  bool prepared = false;
  out.OpenInBackground([&] { prepared = true; });
  EXPECT_FALSE(out.WaitOpened());
  std::string why = out.Failure();
  EXPECT_NE(why, "");
  EXPECT_FALSE(prepared) << "no samples are drawn for a card that is not there";
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL's device watcher would go on waking";
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "D audio: " + why + "; playing without sound");
  // Calls after it change nothing and reach no device.
  out.Play(music);
  out.Changed(music);
  out.PlayOneShot(music, song, 1.0f);
  out.Pause(music);
  out.Stop(music);
  EXPECT_FALSE(out.WaitOpened());
}

INSTANTIATE_TEST_SUITE_P(Audio, NoDeviceCase,
                         ::testing::Values(NoDevice{"NoSuchDriver", "no-such-driver"},
                                           NoDevice{"DeviceCannotOpen", "disk"}),
                         [](const auto& p) { return std::string(p.param.what); });

}  // namespace
