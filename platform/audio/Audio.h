#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Inspect.h"

namespace zk {

// A long sound made while it plays, a piece at a time, so that only what is about to be heard
// is ever held. Any piece comes out the same whoever asks and in whatever order; it may be
// asked from any thread.
class SoundSource {
 public:
  virtual ~SoundSource() = default;
  virtual size_t Length() const = 0;  // in samples
  // Writes samples [from, from + count) of the sound into `out`.
  virtual void Render(size_t from, size_t count, int16_t* out) const = 0;
};

// A named sound: mono 16-bit samples at 44.1 kHz, held whole or made as it plays by `source`
// (neither headless, where nothing is heard).
struct AudioClip {
  std::string name;
  std::vector<int16_t> samples;
  std::shared_ptr<const SoundSource> source = nullptr;  // when set, `samples` stay empty
  static constexpr int kSampleRate = 44100;
  size_t Length() const { return source ? source->Length() : samples.size(); }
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
