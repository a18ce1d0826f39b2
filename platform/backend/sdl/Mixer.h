#pragma once
// The desktop's own mixer: each source's current clip (looping or not) plus overlapping
// one-shots, summed into 16-bit frames. It holds no lock; the audio device's lock guards it.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.h"

namespace zk {

class Mixer {
 public:
  using SourceId = const void*;
  struct Settings {
    bool loop = false;
    bool mute = false;
    float volume = 1;
  };

  // Starts `clip` from its beginning, or resumes it where a pause left it.
  void Play(SourceId source, const AudioClip* clip, Settings settings);
  void Stop(SourceId source);  // the clip and the source's one-shots
  void Pause(SourceId source);
  void Change(SourceId source, Settings settings);  // volume, mute, loop; one-shots keep their volume
  void PlayOneShot(SourceId source, const AudioClip& clip, float volume);

  // Adds the next `frames` frames into `out` (interleaved, `channels` per frame), replacing
  // what was there. The mono clips go to every channel alike.
  void Mix(int16_t* out, int frames, int channels);

  // Until the clips have their samples, nothing plays and nothing moves on.
  void SetReady(bool ready) { ready_ = ready; }
  bool IsPlaying(SourceId source) const;
  size_t OneShotCount() const { return oneShots_.size(); }

 private:
  struct Voice {
    const AudioClip* clip = nullptr;
    size_t position = 0;
    bool playing = false;
    Settings settings;
  };
  struct OneShot {
    SourceId source;
    const AudioClip* clip;
    size_t position = 0;
    float volume = 1;
  };
  std::unordered_map<SourceId, Voice> voices_;
  std::vector<OneShot> oneShots_;
  std::vector<float> scratch_;
  bool ready_ = true;
};

}  // namespace zk
