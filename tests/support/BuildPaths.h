#pragma once
#include <filesystem>
#include <string>

namespace zt {

// The build gives a test the places it needs (the game, the picture folder, the source root)
// relative to the test's own executable: the same bytes in every clone, so ccache hands back
// the test's objects whatever folder the clone is in. An absolute place is taken as it is.
inline std::string BesideTest(const char* place) {
  const std::filesystem::path given(place);
  if (given.is_absolute()) return given.string();
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path() / given).lexically_normal().string();
}

}  // namespace zt
