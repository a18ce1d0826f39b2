#include "Assets/Scene/SoundBank.h"

#include <mutex>
#include <string>

#include "Assets/Scene/SoundSynth.h"

namespace scene {
namespace {

// Names at once, samples only when something will be heard (SynthesizeSounds): a headless
// run never pays for making music.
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
    return b;
  }();
  return bank;
}

}  // namespace

const SoundBank& Sounds() { return Bank(); }

void SynthesizeSounds() {
  static std::once_flag once;
  std::call_once(once, [] {
    SoundBank& b = Bank();
    b.clickAC.samples = synth::Click();
    b.soundCorrect.samples = synth::Correct();
    b.soundWrong.samples = synth::Wrong();
    b.soundShutter.samples = synth::Shutter();
    for (size_t i = 0; i < b.result.size(); ++i) b.result[i].samples = synth::ResultJingle(static_cast<int>(i));
    for (size_t i = 0; i < b.tracks.size(); ++i) b.tracks[i].samples = synth::Track(static_cast<int>(i));
  });
}

}  // namespace scene
