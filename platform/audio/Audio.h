#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Inspect.h"

namespace zk {

// A named sound: mono 16-bit samples at 44.1 kHz (empty headless, where nothing is heard).
struct AudioClip {
  std::string name;
  std::vector<int16_t> samples;
  static constexpr int kSampleRate = 44100;
};

class AudioSource;

// The sound card, or nothing. Sources tell it every change; it never calls back.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Play(const AudioSource& source) = 0;  // restart the current clip
  virtual void Stop(const AudioSource& source) = 0;  // the clip and every one-shot
  virtual void Pause(const AudioSource& source) = 0;
  virtual void Changed(const AudioSource& source) = 0;  // volume, mute or loop changed
  virtual void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
};

class NullAudioOutput final : public AudioOutput {
 public:
  void Play(const AudioSource&) override {}
  void Stop(const AudioSource&) override {}
  void Pause(const AudioSource&) override {}
  void Changed(const AudioSource&) override {}
  void PlayOneShot(const AudioSource&, const AudioClip&, float) override {}
};

// One channel: a current clip (looping or not) plus any number of overlapping one-shots.
// `channel` names it in the platform record, as the scene calls it.
class AudioSource final : public Component {
  ZK_COMPONENT(AudioSource)
 public:
  explicit AudioSource(std::string channelName) : channel(std::move(channelName)) {}

  void Play();
  void Stop();
  void Pause();
  void SetMute(bool on);
  void SetVolume(float v);
  void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

  std::string channel;
  const AudioClip* clip = nullptr;
  bool loop = false;
  bool mute = false;
  bool playing = false;
  float volume = 1.0f;
  // The scene's background channel records its stop as "CHANNEL stop", effect channels as
  // "sfx-stop CHANNEL".
  bool background = false;
};

template <>
struct Inspector<Ref<AudioSource>> {
  static void Dump(const Ref<AudioSource>& s, const std::string& key, StateDump& d);
  // volume, mute and loop, as the channel's own setters change them.
  static SetResult SetProperty(Ref<AudioSource>& s, std::string_view prop, std::string_view text);
};
template <>
struct Inspector<const AudioClip*> {
  static void Dump(const AudioClip* const& c, const std::string& key, StateDump& d) {
    d.Put(key, c ? json::Quote(c->name) : json::Null());
  }
};

}  // namespace zk
