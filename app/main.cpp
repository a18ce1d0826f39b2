// zorvik: the game in a desktop window, or headless from a script.
#include <cstdio>
#include <iostream>

#include "app/Run.h"

int main(int argc, char** argv) {
  return app::Run(std::vector<std::string>(argv + 1, argv + argc), argv[0], stdout, std::cerr, std::cin);
}
