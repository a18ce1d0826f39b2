/*
 * Turns what is done to a channel into changes of the source's fields, lines of the platform
 * record and calls to the engine's audio output. Fields change before the output is told, because
 * it receives the source itself and can read the new state. Volume and mute set as text go through
 * the same setters as calls from code.
 */
#include "platform/audio/Audio.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"

namespace zk {

void AudioSource::Play() {
  // With no clip the source is left not playing, and neither the record nor the output hears of
  // it.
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
  // The output gets the product: a scale of 0.5 on a channel at 0.8 asks for 0.4.
  Engine::Current().Audio().PlayOneShot(*this, oneShot, volumeScale * volume);
}

SetResult Inspector<Ref<AudioSource>>::SetProperty(Ref<AudioSource>& s, std::string_view prop, std::string_view text) {
  if (!s) return "the reference is unset";
  if (prop == "volume") {
    float v = 0;
    // SetVolume takes any number, so the range is kept here; 0 and 1 themselves pass.
    if (!ParseFloat(text, v) || v < 0 || v > 1) return "a volume is a number from 0 to 1, not " + std::string(text);
    s->SetVolume(v);
    return {};
  }
  if (prop != "mute" && prop != "loop") return "no property " + std::string(prop);
  bool on = false;
  if (!ParseBool(text, on)) return "not true or false: " + std::string(text);
  if (prop == "mute") {
    s->SetMute(on);
  } else {
    s->loop = on;
    // The loop flag has no setter, so the output is told here; nothing is recorded.
    Engine::Current().Audio().Changed(*s);
  }
  return {};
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
