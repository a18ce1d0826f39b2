#pragma once
// A tiny synthesizer for the game's sounds: tones with envelopes, noise, and tracks written
// as notes over chords. Everything is made here; no sound file ships with the game.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/Audio.h"

namespace scene::synth {

inline constexpr int kRate = 44100;

enum class Voice {
  Bell,   // bright, quick decay: melodies and chimes
  Pad,    // slow swell, soft: chords under a tune
  Bass,   // round and low
  Pluck,  // short and soft: arpeggios
  Buzz,   // reedy and dull: the wrong answer
  Horn,   // warm, with vibrato: the sad jingle
};

// Floating-point samples; a track renders with `wrap` so tails roll over into its start and
// the loop has no seam. A canvas may hold only a window of the whole sound: what falls outside
// it is worked out (so the window's samples are the same as in a whole canvas) but not kept.
struct Canvas {
  std::vector<float> samples;  // samples [offset, offset + samples.size()) of the sound
  bool wrap = false;
  size_t length = 0;  // of the whole sound
  size_t offset = 0;
  explicit Canvas(double seconds, bool wraps = false);
  Canvas(double seconds, bool wraps, size_t from, size_t count);
  void Note(double start, double seconds, int midi, float amp, Voice voice);
  void Tone(double start, double seconds, double hz, float amp, Voice voice);
  // White noise through a one-pole low-pass (`cutoff` 1 passes it all), fading exponentially.
  void Noise(double start, double seconds, float amp, double decayPerSecond, float cutoff);
};

double MidiHz(int midi);
// Scales to `peak` of full scale and converts.
std::vector<int16_t> ToPcm(const std::vector<float>& samples, float peak);
// The same for a long sound drawn by `draw` into one window at a time (twice: once to find its
// peak), so that its float canvas never exists whole.
std::vector<int16_t> ToPcmInWindows(double seconds, bool wraps, float peak, const std::function<void(Canvas&)>& draw);

// A sound drawn by `draw` one window at a time, at the gain that its loudest sample gives the
// whole: what any window holds comes out as it would in the sound made whole, so it can be made
// while it plays. The gain costs one pass over every window, the first time a piece is asked.
class WindowedSound final : public zk::SoundSource {
 public:
  // `shape`, when given, changes a window's samples after drawing, by where they are in the sound
  // (a fade); it is part of what the peak is found in.
  WindowedSound(double seconds, bool wraps, float peak, std::function<void(Canvas&)> draw,
                std::function<void(Canvas&)> shape = {});
  size_t Length() const override { return length_; }
  void Render(size_t from, size_t count, int16_t* out) const override;

 private:
  void Draw(Canvas& c) const;
  float Gain() const;
  double seconds_;
  bool wraps_;
  float peak_;
  size_t length_;
  std::function<void(Canvas&)> draw_, shape_;
  mutable std::once_flag gainOnce_;
  mutable float gain_ = 0;
};

// One note of a written part: pitch (0 = rest) and length in beats.
struct Step {
  int midi;
  double beats;
};
// Lays a part down from `startBeat` at `bpm`.
void Part(Canvas& c, const std::vector<Step>& steps, double bpm, float amp, Voice voice, double startBeat = 0);

// The clips themselves, each made on demand.
std::vector<int16_t> Click();
std::vector<int16_t> Correct();
std::vector<int16_t> Wrong();
std::vector<int16_t> Shutter();
std::vector<int16_t> ResultJingle(int grade);  // 0 = P (triumphant) ... 9 = H (sad)
std::vector<int16_t> Track(int index);         // 0..2, each loops seamlessly
// The long ones as they play: the same samples, a piece at a time.
std::shared_ptr<const zk::SoundSource> ResultJingleSound(int grade);
std::shared_ptr<const zk::SoundSource> TrackSound(int index);

}  // namespace scene::synth
