#include "platform/backend/sdl/Mixer.h"

#include <algorithm>
#include <cmath>

namespace zk {
namespace {
// Enough voices for a burst of taps; the oldest gives way.
constexpr size_t kMaxOneShots = 24;
}  // namespace

void Mixer::Play(SourceId source, const AudioClip* clip, Settings settings) {
  Voice& v = voices_[source];
  bool resume = !v.playing && v.clip == clip && v.position > 0 && clip && v.position < clip->samples.size();
  if (!resume) v.position = 0;
  v.clip = clip;
  v.settings = settings;
  v.playing = clip != nullptr;
}

void Mixer::Stop(SourceId source) {
  if (auto it = voices_.find(source); it != voices_.end()) {
    it->second.playing = false;
    it->second.position = 0;
  }
  std::erase_if(oneShots_, [&](const OneShot& s) { return s.source == source; });
}

void Mixer::Pause(SourceId source) {
  if (auto it = voices_.find(source); it != voices_.end()) it->second.playing = false;
}

void Mixer::Change(SourceId source, Settings settings) { voices_[source].settings = settings; }

void Mixer::PlayOneShot(SourceId source, const AudioClip& clip, float volume) {
  if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
  oneShots_.push_back({source, &clip, 0, volume});
}

bool Mixer::IsPlaying(SourceId source) const {
  auto it = voices_.find(source);
  return it != voices_.end() && it->second.playing;
}

void Mixer::Mix(int16_t* out, int frames, int channels) {
  std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels), int16_t{0});
  if (!ready_ || frames <= 0) return;
  scratch_.assign(static_cast<size_t>(frames), 0.0f);
  auto muted = [&](SourceId id) {
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.settings.mute;
  };
  for (auto& [id, v] : voices_) {
    if (!v.playing || !v.clip) continue;
    const auto& s = v.clip->samples;
    if (s.empty()) {
      v.playing = v.settings.loop;  // nothing to hear; a loop waits for its samples
      continue;
    }
    // A muted source goes on playing unheard, so unmuting finds it where it would be.
    float gain = v.settings.mute ? 0.0f : v.settings.volume;
    for (size_t i = 0; i < scratch_.size(); ++i) {
      if (v.position >= s.size()) {
        if (!v.settings.loop) {
          v.playing = false;
          break;
        }
        v.position = 0;
      }
      scratch_[i] += s[v.position++] * gain;
    }
  }
  for (OneShot& o : oneShots_) {
    const auto& s = o.clip->samples;
    float gain = muted(o.source) ? 0.0f : o.volume;
    for (size_t i = 0; i < scratch_.size() && o.position < s.size(); ++i) scratch_[i] += s[o.position++] * gain;
  }
  std::erase_if(oneShots_, [](const OneShot& o) { return o.position >= o.clip->samples.size(); });
  for (size_t i = 0; i < scratch_.size(); ++i) {
    auto v = static_cast<int16_t>(std::clamp(std::lround(scratch_[i]), -32768L, 32767L));
    for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
  }
}

}  // namespace zk
