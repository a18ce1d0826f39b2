#pragma once
#include <cstdio>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend/Launch.h"

namespace app {

// The name the window, the user's folders and the messages go by.
inline zk::AppIdentity Identity() { return {"Zorvik", "zorvik"}; }

// The whole program behind main(): options, then the window or the headless driver. A headless
// script named "-" is read from `in`. Returns the exit code.
int Run(const std::vector<std::string>& args, const std::string& executable, std::FILE* out, std::ostream& err,
        std::istream& in);

}  // namespace app
