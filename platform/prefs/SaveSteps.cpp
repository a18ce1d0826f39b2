/*
 * The real system calls behind a durable save, each returning false with the reason left in errno.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/prefs/PreferenceStore.h"

namespace zk {

bool SaveSteps::WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool SaveSteps::Flush(int fd) { return ::fsync(fd) == 0; }

bool SaveSteps::Rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool SaveSteps::SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  // close may change errno, so fsync's error is kept across it for the caller.
  const int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

}  // namespace zk
