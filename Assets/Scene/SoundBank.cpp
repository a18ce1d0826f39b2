#include "Assets/Scene/SoundBank.h"

#include <mutex>
#include <string>

#include "Assets/Scene/SoundSynth.h"

namespace scene {
namespace {

// Names at once, samples only when something will be heard (SynthesizeSounds): a headless
// run never pays for making music. The jingles and tracks are made while they play, a piece
// ahead of what is heard: whole, they would hold eight megabytes for a few seconds of sound.
SoundBank& Bank() {
  static SoundBank bank = [] {
    SoundBank b;
    b.clickAC.name = "clickAC";
    b.soundCorrect.name = "soundCorrect";
    b.soundWrong.name = "soundWrong";
    b.soundShutter.name = "soundShutter";
    const char letters[] = "PSABCDEFGH";
    for (size_t i = 0; i < b.result.size(); ++i) b.result[i].name = std::string("soundResult") + letters[i];
    for (size_t i = 0; i < b.tracks.size(); ++i) b.tracks[i].name = "GameBGM[" + std::to_string(i) + "]";
    for (size_t i = 0; i < b.result.size(); ++i) b.result[i].source = synth::ResultJingleSound(static_cast<int>(i));
    for (size_t i = 0; i < b.tracks.size(); ++i) b.tracks[i].source = synth::TrackSound(static_cast<int>(i));
    return b;
  }();
  return bank;
}

}  // namespace

const SoundBank& Sounds() { return Bank(); }

void SynthesizeSounds(std::stop_token stop) {
  static std::mutex making;
  std::lock_guard lock(making);
  SoundBank& b = Bank();
  auto fill = [&stop](zk::AudioClip& clip, auto make) {
    if (clip.samples.empty() && !stop.stop_requested()) clip.samples = make();
  };
  fill(b.clickAC, synth::Click);
  fill(b.soundCorrect, synth::Correct);
  fill(b.soundWrong, synth::Wrong);
  fill(b.soundShutter, synth::Shutter);
}

}  // namespace scene
