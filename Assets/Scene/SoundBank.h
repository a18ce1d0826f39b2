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
// Fills every clip of Sounds() with its samples, once; any thread may ask, the first one pays.
// A stop asked for leaves the clips not yet made empty (a later call makes them): a program that
// ends meanwhile waits for one clip, not for all of them.
void SynthesizeSounds(std::stop_token stop = {});

}  // namespace scene
