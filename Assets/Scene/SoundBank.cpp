#include "Assets/Scene/SoundBank.h"

#include <string>

namespace scene {

const SoundBank& Sounds() {
  static const SoundBank bank = [] {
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

}  // namespace scene
