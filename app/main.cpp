// zorvik: the game in a desktop window, or headless from a script.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/Run.h"

namespace {

// The pictures are found beside the program; started from the PATH (a menu entry's "Exec=zorvik")
// argv[0] is only the name it was started by.
std::string Executable(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(argv0) : self.string();
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // A few threads that allocate little (the scene is built on one): one heap, not one per thread,
  // each holding its own pages.
  mallopt(M_ARENA_MAX, 1);
#endif
  return app::Run(std::vector<std::string>(argv + 1, argv + argc), Executable(argv[0]), stdout, std::cerr, std::cin);
}
