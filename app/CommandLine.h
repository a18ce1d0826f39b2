#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/Launch.h"

namespace app {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string script;
  std::optional<unsigned long long> seed;
  std::string home;
  zk::LaunchSettings launch;  // Run completes it
  zk::DeviceProfile device;
  std::vector<std::string> sets;
  std::string record;  // the window's play goes to this script
  // The demo: one run played with no window, its screens saved as pictures in demoOut.
  bool demo = false;
  std::string demoOut;
  std::string renderer;  // "software" or "accelerated"; empty: what the machine suits
};

// One launch option. The parser, --help, what a recording's launch line may hold and what a
// recording writes as given all come from the one table of them.
struct Option {
  const char* name;   // "--seed"
  const char* value;  // its value's name in --help ("N"), or null for a flag
  const char* help;   // its lines in --help, the first beside it
  bool inLaunchLine;  // a recording's launch line may hold it
  bool recorded;      // a recording writes it as it was given
  void (*apply)(CommandLine& cl, const std::string& value);
};
const std::vector<Option>& Options();
const Option* FindOption(std::string_view name);

// Parses GNU-style options ("--opt VALUE" or "--opt=VALUE"; -h is --help); throws zk::LaunchError
// with the one-line reason for anything malformed.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

const std::string& HelpText();

}  // namespace app
