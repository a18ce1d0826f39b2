/*
 * Takes exclusive flock locks that last as long as a FileLock object, and tries the same kind of
 * lock on temporaries to tell abandoned ones from those still being written.
 */
#include "platform/files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace zk::files {

FileLock::FileLock(int fd) : fd_(fd) {
  if (fd_ < 0) {
    err_ = errno;
    return;
  }
  while (::flock(fd_, LOCK_EX) != 0)
    if (errno != EINTR) {
      // Saved before close, which may change errno; the -1 then makes Held() false and keeps the
      // destructor from closing the same number again.
      err_ = errno;
      ::close(fd_);
      fd_ = -1;
      return;
    }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

FileLock FileLock::OnFile(const std::filesystem::path& lockFile) {
  return FileLock(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
}

FileLock FileLock::OnFolder(const std::filesystem::path& folder) {
  return FileLock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

void SweepTemps(const std::filesystem::path& folder, const std::function<bool(std::string_view name)>& isTemp) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!isTemp(name)) continue;
    // A temporary whose lock is taken belongs to a write in progress.
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    // Without LOCK_NB the sweep would wait here until a live writer finished.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
    ::close(fd);
  }
}

}  // namespace zk::files
