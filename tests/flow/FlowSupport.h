#pragma once
// Helpers shared by the end-to-end tests: script words, dump keys, repeated blocks.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/Harness.h"

namespace ft {

// Options of zt::RunScript: a seed (and launch options), or a home of the test's own.
zt::RunOptions Seeded(unsigned long long seed, std::vector<std::string> args = {});
zt::RunOptions At(const zt::TempHome& home, std::vector<std::string> args = {});

// TEXT as one script word, in quotes with the driver's escapes (\n, \", \\).
std::string Quoted(std::string_view text);

// The value of KEY in a dump; a test failure (and null) when the dump lacks it.
nlohmann::json Key(const nlohmann::json& dump, const std::string& key);
std::vector<std::string> Names(const nlohmann::json& dump, const std::string& key);

// Debug lines (tag removed) without the ones the language choice writes on start.
std::vector<std::string> WithoutLanguageLines(std::vector<std::string> lines);

// BLOCK written out COUNT times.
std::string Repeat(const std::string& block, int count);

// Screen flags of GameManager, in the order Main, Guide, Game, Result, GameController.
struct Screens {
  bool main, guide, game, result, controller;
  friend bool operator==(const Screens&, const Screens&) = default;
};
Screens ScreensOf(const nlohmann::json& dump);
void PrintTo(const Screens& s, std::ostream* os);

inline constexpr Screens kMainScreen{true, false, false, false, false};
inline constexpr Screens kGuideScreen{false, true, false, false, false};
inline constexpr Screens kGameScreen{false, false, true, false, true};
inline constexpr Screens kResultScreen{false, false, false, true, false};

// From the main screen to the result screen of a run lost at once (a wrong touch, then the 1 s).
inline constexpr const char* kLoseRun =
    "press StartButton\n"
    "press NextButton\n"
    "wait 0.5\n"
    "select wrong\n"
    "wait 1\n";

// Lines of the output that carry TAG, tag and space removed, between the Nth and the next dump.
std::vector<std::string> TaggedAfterDump(const zt::RunResult& r, char tag, size_t dumpIndex);

// Every output line but the J lines, tags kept, after `index` dumps and before the next one:
// segment 0 is what comes before the first dump, one past the last dump is the rest of the run.
std::vector<std::string> Segment(const zt::RunResult& r, size_t index);

}  // namespace ft
