#include "platform/backend/sdl/SdlAudio.h"

namespace zk {
namespace {
Mixer::Settings SettingsOf(const AudioSource& s) { return {s.loop, s.mute, s.volume}; }
}  // namespace

SdlAudioOutput::SdlAudioOutput() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure_ = SDL_GetError();
    return;
  }
  ownsSubsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = AudioClip::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  mixer_.SetReady(false);
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    failure_ = SDL_GetError();
    return;
  }
  channels_ = have.channels;
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Callback(void* self, Uint8* stream, int len) {
  auto* out = static_cast<SdlAudioOutput*>(self);
  int frames = len / static_cast<int>(sizeof(int16_t)) / out->channels_;
  out->mixer_.Mix(reinterpret_cast<int16_t*>(stream), frames, out->channels_);
}

template <class F>
void SdlAudioOutput::Locked(F&& f) {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  f();
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::SetReady() {
  Locked([&] { mixer_.SetReady(true); });
}

void SdlAudioOutput::Play(const AudioSource& s) {
  Locked([&] { mixer_.Play(&s, s.clip, SettingsOf(s)); });
}
void SdlAudioOutput::Stop(const AudioSource& s) {
  Locked([&] { mixer_.Stop(&s); });
}
void SdlAudioOutput::Pause(const AudioSource& s) {
  Locked([&] { mixer_.Pause(&s); });
}
void SdlAudioOutput::Changed(const AudioSource& s) {
  Locked([&] { mixer_.Change(&s, SettingsOf(s)); });
}
void SdlAudioOutput::PlayOneShot(const AudioSource& s, const AudioClip& clip, float volume) {
  Locked([&] { mixer_.PlayOneShot(&s, clip, volume); });
}

}  // namespace zk
