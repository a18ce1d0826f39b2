#include "Assets/Scene/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace scene::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// One cycle of a voice's wave (its partials summed), looked up by a wrapping 32-bit phase:
// far cheaper per sample than a sine call per partial.
struct WaveTable {
  static constexpr int kBits = 11;
  static constexpr uint32_t kSize = 1u << kBits;
  std::array<float, kSize + 1> v{};
  float operator()(uint32_t phase) const {
    uint32_t i = phase >> (32 - kBits);
    float f = static_cast<float>(phase & ((1u << (32 - kBits)) - 1)) * (1.0f / static_cast<float>(1u << (32 - kBits)));
    return v[i] + (v[i + 1] - v[i]) * f;
  }
};

struct Shape {
  double attack, decayRate, release;  // seconds, 1/seconds (exponential fall), seconds
  std::array<float, 4> harmonics;     // strength of partials 1..4
  float vibrato = 0;                  // depth in semitone fractions
  float detune = 0;                   // a second oscillator this far off, for width
};

Shape ShapeOf(Voice v) {
  switch (v) {
    case Voice::Bell: return {0.004, 3.2, 0.08, {1.0f, 0.32f, 0.12f, 0.05f}};
    case Voice::Pad: return {0.35, 0.15, 0.6, {1.0f, 0.12f, 0.2f, 0.0f}, 0.0f, 0.003f};
    case Voice::Bass: return {0.01, 1.1, 0.12, {1.0f, 0.35f, 0.08f, 0.0f}};
    case Voice::Pluck: return {0.003, 6.0, 0.05, {1.0f, 0.25f, 0.1f, 0.04f}};
    case Voice::Buzz: return {0.01, 2.0, 0.06, {1.0f, 0.5f, 0.33f, 0.25f}, 0.0f, 0.03f};
    case Voice::Horn: return {0.06, 0.6, 0.25, {1.0f, 0.45f, 0.22f, 0.1f}, 0.25f};
  }
  return {};
}

const WaveTable& TableOf(Voice voice) {
  static const auto tables = [] {
    std::array<WaveTable, 6> all{};
    for (int v = 0; v < 6; ++v) {
      const auto harmonics = ShapeOf(static_cast<Voice>(v)).harmonics;
      for (uint32_t i = 0; i <= WaveTable::kSize; ++i) {
        double x = kTwoPi * i / WaveTable::kSize, s = 0;
        for (size_t h = 0; h < harmonics.size(); ++h)
          s += static_cast<double>(harmonics[h]) * std::sin(x * static_cast<double>(h + 1));
        all[static_cast<size_t>(v)].v[i] = static_cast<float>(s);
      }
    }
    return all;
  }();
  return tables[static_cast<size_t>(voice)];
}

// Hertz to the phase step of a 32-bit turn per sample.
uint32_t PhaseStep(double hz) { return static_cast<uint32_t>(hz / kRate * 4294967296.0); }

uint32_t NextNoise(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

// The oscillators of one note: the main one, bent by the vibrato, and the detuned second one.
// Every sample of the note advances them, heard or not, so a window hears the phase a whole
// canvas would.
class Oscillator {
 public:
  Oscillator(const Shape& shape, const WaveTable& wave, double hz)
      : shape_(shape),
        wave_(wave),
        hz_(hz),
        step_(PhaseStep(hz)),
        step2_(PhaseStep(hz * static_cast<double>(1 + shape.detune))) {}

  // To sample `k` of the note.
  void Advance(long long k) {
    uint32_t bent = step_;
    if (shape_.vibrato > 0) {
      // A slow wobble that grows in after the attack, as a player would add it.
      double t = static_cast<double>(k) / kRate;
      bent = PhaseStep(hz_ * std::pow(2.0, static_cast<double>(shape_.vibrato) / 12.0 * std::sin(kTwoPi * 5.0 * t) *
                                               std::min(1.0, t * 3)));
    }
    phase_ += bent;
    if (shape_.detune > 0) phase2_ += step2_;
  }

  float Value() const {
    float v = wave_(phase_);
    if (shape_.detune > 0) v = 0.5f * (v + wave_(phase2_));
    return v;
  }

 private:
  const Shape& shape_;
  const WaveTable& wave_;
  double hz_;
  uint32_t step_, step2_;
  uint32_t phase_ = 0, phase2_ = 0;
};

// A linear attack, an exponential decay (`fall` a sample, multiplied up by the caller) and a
// linear release after the note is let go.
struct Envelope {
  Envelope(const Shape& shape, long long heldSamples, long long releaseSamples)
      : fall(static_cast<float>(std::exp(-shape.decayRate / kRate))),
        rise(static_cast<float>(1.0 / (shape.attack * kRate))),
        held(heldSamples),
        release(releaseSamples) {}

  float At(long long k, float decay) const {
    float env = std::min(1.0f, static_cast<float>(k) * rise) * decay;
    if (k >= held) env *= 1.0f - static_cast<float>(k - held) / static_cast<float>(release);
    return env;
  }

  float fall, rise;
  long long held, release;
};

// Whether a note of `count` samples from `first` sounds anywhere in [lo, hi) of a sound `n` long.
bool Reaches(bool wrap, long long first, long long count, long long n, long long lo, long long hi) {
  if (!wrap) return first < hi && first + count > lo;
  if (count >= n) return true;
  long long from = ((first % n) + n) % n, to = from + count;  // may run past the end and round
  return (from < hi && to > lo) || (to > n && to - n > lo);
}

float Top(const std::vector<float>& samples) {
  float top = 0;
  for (float s : samples) top = std::max(top, std::abs(s));
  return top;
}

float Gain(float top, float peak) { return top > 0 ? peak * 32767.0f / top : 0.0f; }

void Convert(const std::vector<float>& samples, float gain, int16_t* out) {
  for (size_t i = 0; i < samples.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp(std::lround(samples[i] * gain), -32767L, 32767L));
}

}  // namespace

double MidiHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Canvas::Canvas(double seconds, bool wraps) : Canvas(seconds, wraps, 0, SIZE_MAX) {}

Canvas::Canvas(double seconds, bool wraps, size_t from, size_t count)
    : wrap(wraps), length(static_cast<size_t>(seconds * kRate)), offset(std::min(from, length)) {
  samples.assign(std::min(count, length - offset), 0.0f);
}

void Canvas::Note(double start, double seconds, int midi, float amp, Voice voice) {
  if (midi > 0) Tone(start, seconds, MidiHz(midi), amp, voice);
}

void Canvas::Tone(double start, double seconds, double hz, float amp, Voice voice) {
  if (samples.empty()) return;
  const Shape sh = ShapeOf(voice);
  auto first = static_cast<long long>(start * kRate);
  auto held = static_cast<long long>(seconds * kRate);
  auto release = static_cast<long long>(sh.release * kRate);
  auto n = static_cast<long long>(length);
  const auto lo = static_cast<long long>(offset), hi = lo + static_cast<long long>(samples.size());
  if (!Reaches(wrap, first, held + release, n, lo, hi)) return;
  Oscillator osc(sh, TableOf(voice), hz);
  const Envelope envelope(sh, held, release);
  const long long total = held + release;
  float decay = 1;
  long long at = wrap ? ((first % n) + n) % n : first;
  for (long long k = 0; k < total; ++k, decay *= envelope.fall, ++at) {
    if (at >= n) {
      if (!wrap) break;
      at = 0;  // a looping track: the tail sounds over its start
    }
    if (at < 0) continue;
    if (at >= hi && (!wrap || at + (total - k) <= n + lo)) break;  // nothing more in the window
    osc.Advance(k);
    if (at < lo || at >= hi) continue;
    samples[static_cast<size_t>(at - lo)] += osc.Value() * envelope.At(k, decay) * amp;
  }
}

void Canvas::Noise(double start, double seconds, float amp, double decayPerSecond, float cutoff) {
  uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(start * 1000);
  auto first = static_cast<long long>(start * kRate);
  auto count = static_cast<long long>(seconds * kRate);
  float low = 0;
  const auto lo = static_cast<long long>(offset), hi = lo + static_cast<long long>(samples.size());
  for (long long k = 0; k < count; ++k) {
    long long at = first + k;
    if (at < 0 || at >= static_cast<long long>(length)) continue;
    if (at >= hi) break;
    float white = static_cast<float>(NextNoise(state) & 0xFFFF) / 32768.0f - 1.0f;
    low += (white - low) * cutoff;  // one pole: a low cutoff dulls the hiss
    if (at < lo) continue;
    float env = static_cast<float>(std::exp(-decayPerSecond * static_cast<double>(k) / kRate));
    samples[static_cast<size_t>(at - lo)] += low * env * amp;
  }
}

std::vector<int16_t> ToPcm(const std::vector<float>& samples, float peak) {
  std::vector<int16_t> out(samples.size());
  Convert(samples, Gain(Top(samples), peak), out.data());
  return out;
}

namespace {
constexpr size_t kWindow = 1 << 15;  // 0.7 s, 128 KB: all that the gain pass holds
}  // namespace

WindowedSound::WindowedSound(double seconds, bool wraps, float peak, std::function<void(Canvas&)> draw,
                             std::function<void(Canvas&)> shape)
    : seconds_(seconds),
      wraps_(wraps),
      peak_(peak),
      length_(Canvas(seconds, wraps, SIZE_MAX, 0).length),
      draw_(std::move(draw)),
      shape_(std::move(shape)) {}

void WindowedSound::Draw(Canvas& c) const {
  draw_(c);
  if (shape_) shape_(c);
}

float WindowedSound::Gain() const {
  std::call_once(gainOnce_, [this] {
    float top = 0;
    for (size_t from = 0; from < length_; from += kWindow) {
      Canvas c(seconds_, wraps_, from, kWindow);
      Draw(c);
      top = std::max(top, Top(c.samples));
    }
    gain_ = synth::Gain(top, peak_);
  });
  return gain_;
}

void WindowedSound::Render(size_t from, size_t count, int16_t* out) const {
  const float gain = Gain();
  for (size_t end = std::min(length_, from + count); from < end; from += kWindow, out += kWindow) {
    Canvas c(seconds_, wraps_, from, std::min(kWindow, end - from));
    Draw(c);
    Convert(c.samples, gain, out);
  }
}

std::vector<int16_t> ToPcmInWindows(double seconds, bool wraps, float peak, const std::function<void(Canvas&)>& draw) {
  WindowedSound sound(seconds, wraps, peak, draw);
  std::vector<int16_t> out(sound.Length());
  sound.Render(0, out.size(), out.data());
  return out;
}

void Part(Canvas& c, const std::vector<Step>& steps, double bpm, float amp, Voice voice, double startBeat) {
  double beat = 60.0 / bpm, at = startBeat;
  for (const Step& s : steps) {
    c.Note(at * beat, s.beats * beat * 0.95, s.midi, amp, voice);
    at += s.beats;
  }
}

}  // namespace scene::synth
