// The game's sounds, written as notes for the synthesizer.
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "Assets/Scene/SoundSynth.h"

namespace scene::synth {
namespace {

struct Bar {
  std::array<int, 3> chord;
  int root;
};

// Chords held on a soft pad, a bass on beats one and three, and maybe a light arpeggio.
void Backing(Canvas& c, const std::vector<Bar>& bars, double bpm, bool arpeggio) {
  double beat = 60.0 / bpm;
  for (size_t i = 0; i < bars.size(); ++i) {
    double at = static_cast<double>(i) * 4 * beat;
    for (int n : bars[i].chord) c.Note(at, 3.9 * beat, n, 0.16f, Voice::Pad);
    c.Note(at, 1.9 * beat, bars[i].root, 0.42f, Voice::Bass);
    c.Note(at + 2 * beat, 1.9 * beat, bars[i].root + 7, 0.34f, Voice::Bass);
    if (arpeggio) {
      const auto& ch = bars[i].chord;
      const int pattern[8] = {ch[0], ch[1], ch[2], ch[1] + 12, ch[2] + 12, ch[1] + 12, ch[2], ch[1]};
      for (int k = 0; k < 8; ++k) c.Note(at + k * beat / 2, beat / 2, pattern[k] + 12, 0.08f, Voice::Pluck);
    }
  }
}

// A jingle's notes: a tune, then a chord held under it, maybe a sparkle on top.
struct Jingle {
  double seconds;
  std::vector<Step> tune;
  double bpm;
  std::vector<int> chord;
  double chordBeat;
  Voice lead = Voice::Bell;
  std::vector<Step> sparkle = {};

  void Draw(Canvas& c) const {
    Part(c, tune, bpm, 0.5f, lead);
    double beat = 60.0 / bpm;
    double hold = seconds - chordBeat * beat - 0.5;
    for (int n : chord) {
      c.Note(chordBeat * beat, hold, n, 0.22f, Voice::Bell);
      c.Note(chordBeat * beat, hold, n - 12, 0.18f, Voice::Pad);
    }
    if (!sparkle.empty()) Part(c, sparkle, bpm * 2, 0.18f, Voice::Bell, chordBeat * 2 + 2);
  }
  // The last tenth of a second fades out, so no tail is ever cut off with a click; by where each
  // sample is in the whole, so a window fades as the whole does.
  static void Fade(Canvas& c) {
    size_t fade = std::min(c.length, static_cast<size_t>(0.1 * kRate));
    for (size_t k = 0; k < c.samples.size(); ++k) {
      size_t i = c.length - 1 - (c.offset + k);
      if (i < fade) c.samples[k] *= static_cast<float>(i) / static_cast<float>(fade);
    }
  }
  static constexpr float kPeak = 0.75f;
};

Jingle JingleOf(int grade) {
  switch (grade) {
    case 0:  // P: a fanfare that climbs and sparkles
      return {2.8,
              {{72, .5}, {76, .5}, {79, .5}, {84, 1.5}},
              160,
              {72, 76, 79, 84},
              1.5,
              Voice::Bell,
              {{88, 1}, {91, 1}, {96, 2}}};
    case 1:  // S
      return {
          2.4, {{67, .5}, {71, .5}, {74, .5}, {79, 1.5}}, 160, {67, 71, 74, 79}, 1.5, Voice::Bell, {{86, 1}, {91, 2}}};
    case 2:  // A
      return {2.1, {{65, .5}, {69, .5}, {72, .5}, {77, 1.5}}, 150, {65, 69, 72, 77}, 1.5};
    case 3:  // B
      return {1.9, {{72, .5}, {74, .5}, {76, .5}, {79, 1.5}}, 150, {72, 76, 79}, 1.5};
    case 4:  // C
      return {1.8, {{67, .5}, {72, .5}, {76, 1.5}}, 140, {64, 67, 72}, 1.0};
    case 5:  // D: it stops halfway, unresolved
      return {1.7, {{72, .5}, {76, .5}, {74, 1.5}}, 130, {67, 71, 74}, 1.0};
    case 6:  // E: it sinks into minor
      return {1.9, {{76, .5}, {74, .5}, {72, .5}, {69, 1.5}}, 130, {64, 69, 72}, 1.5};
    case 7:  // F: slow, low and minor
      return {2.2, {{69, .75}, {65, .75}, {62, 1.5}}, 110, {62, 65, 69}, 1.5};
    case 8:  // G: two plain notes
      return {1.3, {{67, .5}, {72, 1}}, 130, {60, 67}, 0.5};
    default:  // H: the sad trombone
      return {3.3, {{67, .75}, {66, .75}, {65, .75}, {64, 2.5}}, 100, {52, 55}, 2.25, Voice::Horn};
  }
}

}  // namespace

std::vector<int16_t> Click() {
  Canvas c(0.06);
  c.Tone(0, 0.012, 1900, 0.6f, Voice::Pluck);
  c.Noise(0, 0.012, 0.35f, 450, 0.6f);
  return ToPcm(c.samples, 0.55f);
}

std::vector<int16_t> Correct() {
  Canvas c(0.7);
  c.Note(0, 0.09, 88, 0.7f, Voice::Bell);  // E6
  c.Note(0, 0.09, 76, 0.25f, Voice::Bell);
  c.Note(0.1, 0.4, 95, 0.7f, Voice::Bell);  // B6
  c.Note(0.1, 0.4, 83, 0.25f, Voice::Bell);
  return ToPcm(c.samples, 0.7f);
}

std::vector<int16_t> Wrong() {
  Canvas c(0.55);
  c.Tone(0, 0.13, 110, 0.8f, Voice::Buzz);
  c.Tone(0.17, 0.26, 98, 0.8f, Voice::Buzz);
  // Dull it down: a buzz, not a saw.
  float low = 0;
  for (float& s : c.samples) s = low += (s - low) * 0.25f;
  return ToPcm(c.samples, 0.6f);
}

std::vector<int16_t> Shutter() {
  Canvas c(0.2);
  c.Noise(0, 0.035, 1.0f, 110, 0.85f);
  c.Tone(0, 0.004, 2600, 0.4f, Voice::Pluck);
  c.Noise(0.075, 0.06, 0.7f, 65, 0.45f);
  return ToPcm(c.samples, 0.7f);
}

std::vector<int16_t> ResultJingle(int grade) {
  const Jingle j = JingleOf(grade);
  Canvas c(j.seconds);
  j.Draw(c);
  Jingle::Fade(c);
  return ToPcm(c.samples, Jingle::kPeak);
}

std::shared_ptr<const zk::SoundSource> ResultJingleSound(int grade) {
  return std::make_shared<WindowedSound>(
      JingleOf(grade).seconds, false, Jingle::kPeak, [j = JingleOf(grade)](Canvas& c) { j.Draw(c); }, &Jingle::Fade);
}

std::shared_ptr<const zk::SoundSource> TrackSound(int index) {
  const int C[3] = {60, 64, 67}, Am[3] = {57, 60, 64}, F[3] = {57, 60, 65}, G[3] = {55, 59, 62};
  const int Dm[3] = {57, 62, 65}, Bb[3] = {58, 62, 65}, Cf[3] = {55, 60, 64};
  auto bar = [](const int(&ch)[3], int root) { return Bar{{ch[0], ch[1], ch[2]}, root}; };
  double bpm = 84;
  std::vector<Bar> bars;
  std::vector<Step> tune;
  bool arpeggio = false;
  if (index == 0) {  // C major, unhurried
    bpm = 84;
    bars = {bar(C, 48), bar(C, 48), bar(Am, 45), bar(Am, 45), bar(F, 41), bar(F, 41), bar(G, 43), bar(G, 43)};
    tune = {{76, 1}, {79, 1}, {84, 1}, {79, 1}, {76, 2}, {74, 1}, {76, 1}, {72, 1}, {76, 1}, {81, 1},
            {76, 1}, {72, 2}, {71, 1}, {72, 1}, {69, 1}, {72, 1}, {77, 1}, {81, 1}, {79, 2}, {77, 1},
            {76, 1}, {74, 1}, {79, 1}, {71, 1}, {74, 1}, {79, 2}, {74, 1}, {71, 1}};
  } else if (index == 1) {  // A minor, slow, over a soft arpeggio
    bpm = 72;
    arpeggio = true;
    bars = {bar(Am, 45), bar(Am, 45), bar(F, 41), bar(F, 41), bar(C, 48), bar(C, 48), bar(G, 43), bar(G, 43)};
    tune = {{69, 2}, {72, 2}, {76, 3}, {74, 1}, {72, 2}, {69, 2}, {65, 2}, {69, 1}, {72, 1},
            {67, 2}, {72, 2}, {76, 2}, {79, 1}, {76, 1}, {74, 2}, {71, 2}, {74, 3}, {0, 1}};
  } else {  // F major, a little livelier
    bpm = 96;
    arpeggio = true;
    bars = {bar(F, 41), bar(F, 41), bar(Dm, 38), bar(Dm, 38), bar(Bb, 46), bar(Bb, 46), bar(Cf, 48), bar(Cf, 48)};
    tune = {{72, 1},  {69, .5}, {72, .5}, {77, 1}, {76, 1}, {74, 1}, {72, 1}, {69, 2}, {69, 1}, {74, .5},
            {77, .5}, {81, 1},  {79, 1},  {77, 2}, {74, 2}, {70, 1}, {74, 1}, {77, 1}, {74, 1}, {72, .5},
            {74, .5}, {72, 1},  {70, 2},  {67, 1}, {72, 1}, {76, 1}, {79, 1}, {76, 2}, {72, 1}, {74, 1}};
  }
  // Exactly whole bars long, and tails wrap to the start: the loop has no seam.
  return std::make_shared<WindowedSound>(static_cast<double>(bars.size()) * 4 * 60.0 / bpm, true, 0.55f,
                                         [=](Canvas& c) {
                                           Backing(c, bars, bpm, arpeggio);
                                           Part(c, tune, bpm, 0.3f, Voice::Bell);
                                         });
}

std::vector<int16_t> Track(int index) {
  auto sound = TrackSound(index);
  std::vector<int16_t> out(sound->Length());
  sound->Render(0, out.size(), out.data());
  return out;
}

}  // namespace scene::synth
