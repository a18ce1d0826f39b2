#pragma once
// Exclusion between writers, here or in another copy of the game on the same home, and the sweep
// of temporaries that writers killed in their write leave behind.
#include <filesystem>
#include <functional>
#include <string_view>

namespace zk::files {

// An exclusive flock(2), held until the object goes; closing the descriptor releases it.
class FileLock {
 public:
  // On a lock file, made when missing (mode 0600). One that is not a plain file (a symlink, a
  // loop of them, a folder) is refused, not followed.
  static FileLock OnFile(const std::filesystem::path& lockFile);
  // On the folder itself, which leaves nothing behind in it.
  static FileLock OnFolder(const std::filesystem::path& folder);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  int Error() const { return err_; }  // errno of the failure when not held

 private:
  explicit FileLock(int fd);
  int fd_;
  int err_ = 0;
};

// Removes the files of `folder` that `isTemp` names temporaries and whose lock is free: their
// writers are gone (a writer locks its temporary from creating it until it is renamed). Call it
// holding the lock that every writer of those temporaries holds while it writes, or a temporary
// just created, not yet locked, could go.
void SweepTemps(const std::filesystem::path& folder, const std::function<bool(std::string_view name)>& isTemp);

}  // namespace zk::files
