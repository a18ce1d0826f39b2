// zorvik: the game in a desktop window, or headless from a script.
#include <cstdio>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/Run.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // A few threads that allocate little (the scene is built on one): one heap, not one per thread,
  // each holding its own pages.
  mallopt(M_ARENA_MAX, 1);
#endif
  return app::Run(std::vector<std::string>(argv + 1, argv + argc), argv[0], stdout, std::cerr, std::cin);
}
