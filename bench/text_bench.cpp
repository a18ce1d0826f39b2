// What laying out a text costs: an ordinary label, and long texts in a box so narrow that nearly
// every word takes a line of its own (the case where work done per line over the whole text shows).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/TextLayout.h"

namespace {

zk::render::FontSet& Fonts() {
  static zk::render::FontSet fonts;
  return fonts;
}

// The text fuzzer's input that once took seconds: five bytes of style, then the text.
std::string NarrowInput() {
  std::ifstream in(ZORVIK_SOURCE_DIR "/tests/fuzz/corpus/fuzz_text/emoji-words-narrow-box", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.size() > 5 ? bytes.substr(5) : std::string();
}

// The style the fuzz target reads from that input's first bytes.
zk::render::TextStyle NarrowStyle() {
  zk::render::TextStyle style;
  style.pixelSize = 83;
  style.maxWidth = 110;
  return style;
}

// Laid out and drawn, or only its lines found: what the wrap costs without drawing.
void BM_NarrowFuzzInput(benchmark::State& state, bool drawn) {
  const std::string text = NarrowInput();
  if (text.empty()) {
    state.SkipWithError("fuzz input missing");
    return;
  }
  for (auto _ : state) {
    if (drawn)
      benchmark::DoNotOptimize(zk::render::LayOutText(Fonts(), text, NarrowStyle()));
    else
      benchmark::DoNotOptimize(zk::render::ShownLines(Fonts(), text, NarrowStyle()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_NarrowFuzzInput, LaidOut, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NarrowFuzzInput, LinesOnly, false)->Unit(benchmark::kMillisecond);

// Words and emoji repeated N times, a word to a line (the first too wide for one): the time
// should grow with N, not N squared.
void BM_WrapNarrowWords(benchmark::State& state) {
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += "abc \U0001F44D\U0001F3FD ";
  for (auto _ : state) benchmark::DoNotOptimize(zk::render::ShownLines(Fonts(), text, NarrowStyle()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrapNarrowWords)->RangeMultiplier(4)->Range(16, 1024)->Complexity()->Unit(benchmark::kMillisecond);

// A label as the game shows them: a sentence on two or three lines of a wide box.
void BM_LayOutLabel(benchmark::State& state) {
  zk::render::TextStyle style;
  style.pixelSize = 44;
  style.maxWidth = 900;
  style.maxLines = 3;
  const std::string text = "Remember where each picture lies, then find its pair before the time runs out.";
  for (auto _ : state) benchmark::DoNotOptimize(zk::render::LayOutText(Fonts(), text, style));
}
BENCHMARK(BM_LayOutLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
