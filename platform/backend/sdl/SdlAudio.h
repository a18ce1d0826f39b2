#pragma once
// Sound on the machine's audio device through SDL, mixed by our own Mixer in SDL's callback.
// The device opens on a thread of its own, so that the window draws its first frame meanwhile:
// finding out that there is no sound card (PulseAudio, then ALSA's configuration) takes longer
// than drawing it. Clips with a source are made a piece ahead of what is heard on a thread of
// the output's own, never in SDL's callback.
#include <SDL.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/backend/sdl/Mixer.h"

namespace zk {

class SdlAudioOutput final : public AudioOutput {
 public:
  SdlAudioOutput() = default;
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens the default device on the output's own thread. Once it is open, `prepare` fills the
  // clips' samples there and they start to be heard. When none opens, the audio subsystem is shut
  // again on that thread (SDL's device watcher with it, which would wake ten times a second), the
  // log says so, and every call does nothing from then on. Call it once, after the window's hints
  // are set: SDL reads its hints while opening.
  // `prepare` is asked to stop when the output goes: the program does not wait for all of it.
  void OpenInBackground(std::function<void(std::stop_token)> prepare);
  void OpenInBackground(std::function<void()> prepare) {
    OpenInBackground([p = std::move(prepare)](std::stop_token) {
      if (p) p();
    });
  }
  // Waits for the opening to end: whether a device opened (false before OpenInBackground).
  bool WaitOpened();
  // Why no device opened; empty while opening and once open.
  std::string Failure();

  // Until the device is open, what is asked waits in the mixer, as it does until the samples are
  // filled in: the music starts from its beginning and the one-shots play once it is heard.
  void Play(const AudioSource& source) override;
  void Stop(const AudioSource& source) override;
  void Pause(const AudioSource& source) override;
  void Changed(const AudioSource& source) override;
  void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volume) override;

#ifdef ZORVIK_NO_THREADS
  // A build without threads has no feeder: its loop makes what the mixer wants, often enough.
  void Pump();
#endif

 private:
  enum class State { Idle, Opening, Open, Failed };
  static void Callback(void* self, Uint8* stream, int len);
  void Open(const std::function<void(std::stop_token)>& prepare, std::stop_token stop);
  void Feed(std::stop_token stop);
  // Renders a piece the mixer asked for and hands it back; `lock` holds the mutex.
  void Make(std::unique_lock<std::mutex>& lock, const Mixer::Piece& piece);
  template <class F>
  void Locked(F&& f);

  // Guards everything below; SDL's callback thread takes it too.
  std::mutex mutex_;
  std::condition_variable settled_;
  std::condition_variable_any wanted_;  // the mixer may want a piece
  State state_ = State::Idle;
  int channels_ = 2;
  std::string failure_;
  Mixer mixer_;
  // Written by the opening thread only, and read once it has been joined.
  SDL_AudioDeviceID device_ = 0;
  bool ownsSubsystem_ = false;
  std::jthread opener_;
  std::jthread feeder_;  // started by the opening thread, once the device is open
};

}  // namespace zk
