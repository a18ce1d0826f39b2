// The launch options on any argument list (the input split at NUL bytes): each is taken or
// refused with a LaunchError; any other way out is a finding.
#include <cstdint>
#include <string>
#include <vector>

#include "Assets/Scene/MainScene.h"
#include "app/CommandLine.h"
#include "platform/backend/Launch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (scene::RegisterComponents(), true);
  (void)registered;
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size && args.size() <= 64; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  try {
    app::CommandLine cl = app::ParseCommandLine(args);
    for (const std::string& s : cl.sets) (void)zk::ParseSceneValue(s);
  } catch (const zk::LaunchError&) {
  }
  return 0;
}
