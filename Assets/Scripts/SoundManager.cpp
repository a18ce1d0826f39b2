/*
 * Plays looping background music and one-shot effects for the game, each gated by its own on/off
 * flag. The flags are loaded from the preferences at start, checked before each new sound, and
 * written back on every toggle. One instance is shared through a static reference. When a scene
 * brings a duplicate, the kept instance takes over that scene's toggle images and button bindings,
 * so the settings on screen go on working.
 */
#include "Assets/Scripts/SoundManager.h"

#include <string>

#include "platform/core/EngineFacades.h"
#include "platform/core/SharedInstance.h"
#include "platform/ui/Button.h"

using namespace zk;

Ref<SoundManager> SoundManager::_instance;

void SoundManager::Reflect(ClassBuilder<SoundManager>& b) {
  b.Operation("SetSoundSettings", &SoundManager::SetSoundSettings)
      .Operation("PlayMusic", &SoundManager::PlayMusic)
      .Operation("PlayGameBGM", &SoundManager::PlayGameBGM)
      .Operation("StopMusic", &SoundManager::StopMusic)
      .Operation("DivideVolume", &SoundManager::DivideVolume)
      .Operation("RandomMusic", &SoundManager::RandomMusic)
      .Operation("PlayOneTime", &SoundManager::PlayOneTime)
      .Operation("PlayOneTime2", &SoundManager::PlayOneTime2)
      .Operation("PlayClick", &SoundManager::PlayClick)
      .Operation("PlayStop", &SoundManager::PlayStop)
      .Operation("ChangeSoundOptions", &SoundManager::ChangeSoundOptions)
      .Operation("ChangeFxOptions", &SoundManager::ChangeFxOptions)
      .Operation("SaveSoundFxSettings", &SoundManager::SaveSoundFxSettings);
  b.Field("soundAudioSource", &SoundManager::soundAudioSource)
      .Field("fxAudioSource", &SoundManager::fxAudioSource)
      .Field("fxAudioSource2", &SoundManager::fxAudioSource2)
      .Field("clickAC", &SoundManager::clickAC)
      .Field("soundCorrect", &SoundManager::soundCorrect)
      .Field("soundWrong", &SoundManager::soundWrong)
      .Field("soundResultP", &SoundManager::soundResultP)
      .Field("soundResultS", &SoundManager::soundResultS)
      .Field("soundResultA", &SoundManager::soundResultA)
      .Field("soundResultB", &SoundManager::soundResultB)
      .Field("soundResultC", &SoundManager::soundResultC)
      .Field("soundResultD", &SoundManager::soundResultD)
      .Field("soundResultE", &SoundManager::soundResultE)
      .Field("soundResultF", &SoundManager::soundResultF)
      .Field("soundResultG", &SoundManager::soundResultG)
      .Field("soundResultH", &SoundManager::soundResultH)
      .Field("soundShutter", &SoundManager::soundShutter)
      .Field("GameBGM", &SoundManager::GameBGM)
      .Field("volume", &SoundManager::volume)
      .Field("soundIsOn", &SoundManager::soundIsOn)
      .Field("fxIsOn", &SoundManager::fxIsOn)
      .Field("musicOnImage", &SoundManager::musicOnImage)
      .Field("fxOnImage", &SoundManager::fxOnImage)
      .Field("musicOffImage", &SoundManager::musicOffImage)
      .Field("fxOffImage", &SoundManager::fxOffImage);
}

// Only the registered instance clears the shared reference; a duplicate being destroyed leaves the
// kept one in place.
SoundManager::~SoundManager() {
  if (_instance.Get() == this) _instance = nullptr;
}

SoundManager* SoundManager::instance() { return SharedInstance(_instance, false); }

void SoundManager::Awake() {
  // With no other instance registered, this block is skipped and only the claim below runs.
  // Otherwise the hand-over comes before the claim, while this duplicate's references are still at
  // hand, and the two UI calls show the kept instance's flags on the new images.
  if (SoundManager* kept = _instance.Get(); kept && kept != this) {
    // The toggle images on screen now are this scene's: the kept instance shows its state on them.
    kept->musicOnImage = musicOnImage;
    kept->musicOffImage = musicOffImage;
    kept->fxOnImage = fxOnImage;
    kept->fxOffImage = fxOffImage;
    kept->SetMusicOptionUI();
    kept->SetFxOptionUI();
    // So are its toggle buttons, bound to this duplicate that is about to go.
    for (Component* c : Owner().GetScene().Components())
      if (auto* button = dynamic_cast<Button*>(c))
        for (Button::Binding& binding : button->bindings)
          if (binding.target.Get() == this) binding.target = kept;
  }
  ClaimSharedInstance(_instance, *this);
}

void SoundManager::Start() { SetSoundSettings(); }

void SoundManager::OnEnable() {
  if (soundAudioSource) soundAudioSource->Play();
}

void SoundManager::OnDisable() {
  if (soundAudioSource) soundAudioSource->Pause();
}

// A preference that was never saved counts as on. Both flags must be loaded before the calls
// below, which read them to choose images and to decide whether music plays.
void SoundManager::SetSoundSettings() {
  soundIsOn = Prefs::GetInt("sound", 1);
  fxIsOn = Prefs::GetInt("fx", 1);
  SetMusicOptionUI();
  SetFxOptionUI();
  if (soundIsOn == 1) PlayGameBGM();
}

// The "on" image is the required one: without it the "off" image is left untouched too.
// SetFxOptionUI follows the same rule.
void SoundManager::SetMusicOptionUI() {
  if (!musicOnImage) return;
  musicOnImage->SetActive(soundIsOn != 0);
  if (musicOffImage) musicOffImage->SetActive(soundIsOn == 0);
}

void SoundManager::SetFxOptionUI() {
  if (!fxOnImage) return;
  fxOnImage->SetActive(fxIsOn != 0);
  if (fxOffImage) fxOffImage->SetActive(fxIsOn == 0);
}

// Does nothing while music is off or no clip is given. The level is kept in `volume` because
// DivideVolume computes from it later.
void SoundManager::PlayMusic(const AudioClip* ac, float vol) {
  if (soundIsOn != 1 || !ac) return;
  volume = vol;
  soundAudioSource->loop = true;
  soundAudioSource->SetVolume(volume);
  soundAudioSource->clip = ac;
  soundAudioSource->Play();
}

void SoundManager::PlayGameBGM() {
  // An empty list has no valid index, so it must be ruled out before the pick. With three clips,
  // RandomMusic gets 3 and the index has to lie between 0 and 2.
  if (GameBGM.empty()) return;
  PlayMusic(GameBGM[static_cast<size_t>(RandomMusic(static_cast<int>(GameBGM.size())))], 0.6f);
}

void SoundManager::StopMusic() {
  if (soundIsOn == 1) soundAudioSource->Stop();
}

// Divides the stored base volume, which stays unchanged, so repeated calls do not add up. After
// PlayGameBGM sets 0.6, a divisor of 2 gives 0.3 however often it is called, and a divisor of 1
// brings back 0.6.
void SoundManager::DivideVolume(int div) {
  if (soundIsOn != 1 || div == 0) return;  // a zero divisor leaves the volume as it is
  soundAudioSource->SetVolume(volume / static_cast<float>(div));
}

int SoundManager::RandomMusic(int Max) { return Random::Range(0, Max); }

void SoundManager::PlayOneTime(const AudioClip* ac) {
  if (fxIsOn == 1 && ac) fxAudioSource->PlayOneShot(*ac);
}

// Uses the second effects source, which PlayStop does not touch: a sound started here plays on
// when PlayOneTime's source is stopped.
void SoundManager::PlayOneTime2(const AudioClip* ac) {
  if (fxIsOn == 1 && ac) fxAudioSource2->PlayOneShot(*ac);
}

void SoundManager::PlayClick() { PlayOneTime(clickAC); }

void SoundManager::PlayStop() {
  if (fxIsOn == 1) fxAudioSource->Stop();
}

void SoundManager::ChangeSoundOptions() {
  Debug::Log("ChangeSoundOptions");
  // Any nonzero flag counts as on here, as it does for the images, while playback needs exactly 1.
  // The toggle itself writes only 0 or 1.
  if (soundIsOn != 0) {
    soundIsOn = 0;
    soundAudioSource->SetMute(true);
  } else {
    soundIsOn = 1;
    soundAudioSource->SetMute(false);
  }
  Debug::Log("sound : " + std::to_string(soundIsOn));
  // `soundIsOn` must already hold its new value here, since this call saves both flags.
  ChangeFxOptions();
  SetMusicOptionUI();
}

void SoundManager::ChangeFxOptions() {
  Debug::Log("ChangeFxOptions");
  fxIsOn = fxIsOn == 0 ? 1 : 0;
  Debug::Log("fx : " + std::to_string(fxIsOn));
  SaveSoundFxSettings();
  SetFxOptionUI();
}

// Writes the same two keys that SetSoundSettings reads, so the choice carries over to the next
// start.
void SoundManager::SaveSoundFxSettings() {
  Prefs::SetInt("sound", soundIsOn);
  Prefs::SetInt("fx", fxIsOn);
  Prefs::Save();
}
