#pragma once
#include <cstdio>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// The whole program behind main(): options, then the window or the headless driver. A headless
// script named "-" is read from `in`. Returns the exit code.
int Run(const std::vector<std::string>& args, const std::string& executable, std::FILE* out, std::ostream& err,
        std::istream& in);

}  // namespace app
