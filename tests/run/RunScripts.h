#pragma once
// Script pieces shared by the tests of a whole run.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/Harness.h"

namespace zt::run {

// From the main screen to the quest grid of a new run.
inline std::string StartRun() { return "call GameManager.StartGame\ncall MemoryController.Challenge\nwait 0.5\n"; }

// `count` correct finds, each followed by the one second its step takes to come.
inline std::string CorrectFinds(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "select newest\nwait 1\n";
  return s;
}

// Launch options by what differs from the usual ones.
inline RunOptions Seeded(unsigned long long seed) {
  RunOptions o;
  o.seed = seed;
  return o;
}
inline RunOptions AtHome(const TempHome& home) {
  RunOptions o;
  o.home = &home;
  return o;
}
inline RunOptions WithArgs(std::vector<std::string> args) {
  RunOptions o;
  o.args = std::move(args);
  return o;
}

// A dump with the clock taken out: what a touch that has no effect must leave as it was.
inline nlohmann::json WithoutTime(nlohmann::json dump) {
  dump.erase("time.gameTime");
  return dump;
}

}  // namespace zt::run
