#include "platform/backend/sdl/SdlAudio.h"

#include "platform/base/Log.h"

namespace zk {
namespace {
Mixer::Settings SettingsOf(const AudioSource& s) { return {s.loop, s.mute, s.volume}; }
}  // namespace

SdlAudioOutput::~SdlAudioOutput() {
  opener_.request_stop();
  if (opener_.joinable()) opener_.join();
  if (feeder_.joinable()) {
    feeder_.request_stop();
    feeder_.join();
  }
  // Closing waits for the callback, which takes the mutex: never under it.
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::OpenInBackground(std::function<void(std::stop_token)> prepare) {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Idle) return;
    state_ = State::Opening;
    mixer_.SetReady(false);
  }
  opener_ = std::jthread([this, prepare = std::move(prepare)](std::stop_token stop) {
    Open(prepare, stop);
    SDL_TLSCleanup();  // SDL keeps its error text per thread; not ours, so it is not freed for us
  });
}

void SdlAudioOutput::Open(const std::function<void(std::stop_token)>& prepare, std::stop_token stop) {
  auto fail = [this](const std::string& why) {
    Debug::Log("audio: " + why + "; playing without sound");
    {
      std::lock_guard lock(mutex_);
      state_ = State::Failed;
      failure_ = why;
      mixer_ = Mixer();  // what waited is dropped: nothing will ever play it
    }
    settled_.notify_all();
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
  ownsSubsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = AudioClip::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    std::string why = SDL_GetError();
    // This waits for the watcher thread's next tick, here and not on the window's path.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return fail(why);
  }
  {
    std::lock_guard lock(mutex_);
    channels_ = have.channels;
    state_ = State::Open;
  }
  settled_.notify_all();
#ifndef ZORVIK_NO_THREADS
  feeder_ = std::jthread([this](std::stop_token feeding) { Feed(feeding); });
#endif
  SDL_PauseAudioDevice(device_, 0);
  if (prepare) prepare(stop);
  if (stop.stop_requested()) return;  // the clips may be half made; nothing more will play
  Locked([&] { mixer_.SetReady(true); });
}

// The piece is made outside the lock, so that the callback never waits for a clip's samples.
void SdlAudioOutput::Make(std::unique_lock<std::mutex>& lock, const Mixer::Piece& piece) {
  lock.unlock();
  std::vector<int16_t> samples(piece.count);
  piece.source->Render(piece.from, piece.count, samples.data());
  lock.lock();
  mixer_.Deliver(piece, std::move(samples));
}

#ifdef ZORVIK_NO_THREADS
void SdlAudioOutput::Pump() {
  std::unique_lock lock(mutex_);
  while (std::optional<Mixer::Piece> piece = mixer_.NextPiece()) Make(lock, *piece);
}
#else
void SdlAudioOutput::Feed(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (std::optional<Mixer::Piece> piece; !stop.stop_requested();) {
    if (!wanted_.wait(lock, stop, [&] { return (piece = mixer_.NextPiece()).has_value(); })) break;
    Make(lock, *piece);
  }
}
#endif

bool SdlAudioOutput::WaitOpened() {
  std::unique_lock lock(mutex_);
  settled_.wait(lock, [&] { return state_ != State::Opening; });
  return state_ == State::Open;
}

std::string SdlAudioOutput::Failure() {
  std::lock_guard lock(mutex_);
  return failure_;
}

void SdlAudioOutput::Callback(void* self, Uint8* stream, int len) {
  auto* out = static_cast<SdlAudioOutput*>(self);
  {
    std::lock_guard lock(out->mutex_);
    int frames = len / static_cast<int>(sizeof(int16_t)) / out->channels_;
    out->mixer_.Mix(reinterpret_cast<int16_t*>(stream), frames, out->channels_);
  }
  out->wanted_.notify_one();  // a piece may have been used up
}

template <class F>
void SdlAudioOutput::Locked(F&& f) {
  {
    std::lock_guard lock(mutex_);
    if (state_ == State::Failed) return;
    f();
  }
  wanted_.notify_one();  // a new clip may want its first piece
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
