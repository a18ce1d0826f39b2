#include "platform/audio/Audio.h"

#include "platform/core/Engine.h"
#include "platform/base/Log.h"

namespace zk {

void AudioSource::Play() {
  playing = clip != nullptr;
  if (!clip) return;
  TracePlatform(channel + " play " + clip->name + " " + FormatFloat(volume) + (loop ? " loop" : ""));
  Engine::Current().Audio().Play(*this);
}

void AudioSource::Stop() {
  playing = false;
  TracePlatform(background ? channel + " stop" : "sfx-stop " + channel);
  Engine::Current().Audio().Stop(*this);
}

void AudioSource::Pause() {
  playing = false;
  TracePlatform(channel + " pause");
  Engine::Current().Audio().Pause(*this);
}

void AudioSource::SetMute(bool on) {
  mute = on;
  TracePlatform(channel + " mute " + (on ? "on" : "off"));
  Engine::Current().Audio().Changed(*this);
}

void AudioSource::SetVolume(float v) {
  volume = v;
  Engine::Current().Audio().Changed(*this);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  TracePlatform("sfx " + channel + " " + oneShot.name);
  Engine::Current().Audio().PlayOneShot(*this, oneShot, volumeScale * volume);
}

void Inspector<Ref<AudioSource>>::Dump(const Ref<AudioSource>& s, const std::string& key, StateDump& d) {
  if (!s) {
    d.Put(key, json::Null());
    return;
  }
  d.Put(key + ".clip", s->clip ? json::Quote(s->clip->name) : json::Null());
  d.Put(key + ".playing", json::Bool(s->playing));
  d.Put(key + ".mute", json::Bool(s->mute));
  d.Put(key + ".loop", json::Bool(s->loop));
  d.Put(key + ".volume", json::Number(s->volume));
}

}  // namespace zk
