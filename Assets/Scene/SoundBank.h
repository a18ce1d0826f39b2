#pragma once
#include <array>
#include <stop_token>

#include "platform/audio/Audio.h"

namespace scene {

// Every clip of the sound component, named after the field that holds it.
struct SoundBank {
  zk::AudioClip clickAC, soundCorrect, soundWrong, soundShutter;
  std::array<zk::AudioClip, 10> result;  // P, S, A, B, C, D, E, F, G, H
  std::array<zk::AudioClip, 3> tracks;   // GameBGM[0..2]
};

const SoundBank& Sounds();
// Fills the short clips of Sounds() with their samples, once; any thread may ask, the first one
// pays. The jingles and tracks have sources from the start, made as they play. A stop asked for
// leaves the clips not yet made empty (a later call makes them).
void SynthesizeSounds(std::stop_token stop = {});

}  // namespace scene
