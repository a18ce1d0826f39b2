#pragma once
#include <filesystem>
#include <string>

namespace zt {

// A fresh folder of its own (mkdtemp), removed with everything in it on destruction, parts a
// test locked down included. `inMemory` puts it on /dev/shm where there is one: runs of many
// thousand saves then cost no disk syncs.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "zorvik-test", bool inMemory = false);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace zt
