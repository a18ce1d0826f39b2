#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless/Driver.h"

namespace app {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string script;
  std::optional<unsigned long long> seed;
  std::string home;
  zk::HeadlessConfig headlessConfig;  // Run completes its launch settings
  bool deviceLanguageGiven = false;
  bool networkGiven = false;
  std::vector<std::string> sets;
  std::string record;  // the window's play goes to this script
  // The demo: one run played with no window, its screens saved as pictures in demoOut.
  bool demo = false;
  std::string demoOut;
  std::string renderer;  // "software" or "accelerated"; empty: what the machine suits
};

// Parses GNU-style options ("--opt VALUE" or "--opt=VALUE"); throws zk::LaunchError with the
// one-line reason for anything malformed.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

const char* HelpText();

}  // namespace app
