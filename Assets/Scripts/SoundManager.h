#pragma once
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

// The app-wide audio: a music channel, two effect channels, the clips and the two remembered
// toggles. One instance lives across scene loads; a duplicate removes itself.
class SoundManager final : public zk::Component {
  ZK_COMPONENT(SoundManager)
 public:
  static void Reflect(zk::ClassBuilder<SoundManager>& b);
  ~SoundManager() override;

  // The shared instance, looked up in the scene when unset; null (and a log line) when there is none.
  static SoundManager* instance();

  zk::Ref<zk::AudioSource> soundAudioSource;
  zk::Ref<zk::AudioSource> fxAudioSource;
  zk::Ref<zk::AudioSource> fxAudioSource2;
  const zk::AudioClip* clickAC = nullptr;
  const zk::AudioClip* soundCorrect = nullptr;
  const zk::AudioClip* soundWrong = nullptr;
  const zk::AudioClip* soundResultP = nullptr;
  const zk::AudioClip* soundResultS = nullptr;
  const zk::AudioClip* soundResultA = nullptr;
  const zk::AudioClip* soundResultB = nullptr;
  const zk::AudioClip* soundResultC = nullptr;
  const zk::AudioClip* soundResultD = nullptr;
  const zk::AudioClip* soundResultE = nullptr;
  const zk::AudioClip* soundResultF = nullptr;
  const zk::AudioClip* soundResultG = nullptr;
  const zk::AudioClip* soundResultH = nullptr;
  const zk::AudioClip* soundShutter = nullptr;
  std::vector<const zk::AudioClip*> GameBGM;
  float volume = 0;
  int soundIsOn = 0;
  int fxIsOn = 0;
  zk::Ref<zk::SceneObject> musicOnImage;
  zk::Ref<zk::SceneObject> fxOnImage;
  zk::Ref<zk::SceneObject> musicOffImage;
  zk::Ref<zk::SceneObject> fxOffImage;

  void SetSoundSettings();
  void PlayMusic(const zk::AudioClip* ac, float vol);
  void PlayGameBGM();
  void StopMusic();
  void DivideVolume(int div);
  int RandomMusic(int Max);
  void PlayOneTime(const zk::AudioClip* ac);
  void PlayOneTime2(const zk::AudioClip* ac);
  void PlayClick();
  void PlayStop();
  void ChangeSoundOptions();
  void ChangeFxOptions();
  void SaveSoundFxSettings();

 private:
  static zk::Ref<SoundManager> _instance;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void SetMusicOptionUI();
  void SetFxOptionUI();
};
