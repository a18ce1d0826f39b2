#pragma once
// Sound on the machine's audio device through SDL, mixed by our own Mixer in SDL's callback.
#include <SDL.h>

#include <string>

#include "platform/audio/Audio.h"
#include "platform/backend/sdl/Mixer.h"

namespace zk {

class SdlAudioOutput final : public AudioOutput {
 public:
  // Opens the default device; when that fails, Open() is false and every call does nothing.
  SdlAudioOutput();
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  bool Open() const { return device_ != 0; }
  const std::string& Failure() const { return failure_; }
  // The clips' samples are filled in: start hearing them.
  void SetReady();

  void Play(const AudioSource& source) override;
  void Stop(const AudioSource& source) override;
  void Pause(const AudioSource& source) override;
  void Changed(const AudioSource& source) override;
  void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) override;

 private:
  static void Callback(void* self, Uint8* stream, int len);
  template <class F>
  void Locked(F&& f);

  SDL_AudioDeviceID device_ = 0;
  int channels_ = 2;
  bool ownsSubsystem_ = false;
  std::string failure_;
  Mixer mixer_;
};

}  // namespace zk
