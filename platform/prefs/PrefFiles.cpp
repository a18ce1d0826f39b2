/*
 * Reads files whole up to a size cap, renames a file to a free numbered name beside it, and
 * creates a folder path one part at a time. Failures come back as a status or through out
 * parameters, with the system's reason where there is one.
 */
#include "platform/prefs/PrefFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/base/ScopeExit.h"
#include "platform/files/DurableWrite.h"

namespace zk::prefs {
namespace {

// Far beyond any real preference file; stops a stray huge file from eating memory.
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;

ReadResult Unreadable(std::string problem) {
  ReadResult res;
  res.status = ReadStatus::Unreadable;
  res.problem = std::move(problem);
  return res;
}

// lstat makes a dangling symlink count as taken. So does any error but ENOENT, since a name that
// could not be checked must not be renamed over.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace

ReadResult ReadWholeFile(const std::filesystem::path& file) {
  // O_NONBLOCK so a FIFO planted at the path can't hang the game at start-up.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return Unreadable(files::ErrnoText(errno));
  }
  const ScopeExit closer([fd] { ::close(fd); });
  struct stat st;
  if (::fstat(fd, &st) != 0) return Unreadable(files::ErrnoText(errno));
  if (!S_ISREG(st.st_mode)) return Unreadable("not a regular file");
  if (st.st_size > kMaxFileBytes) return Unreadable("too large");
  ReadResult res;
  res.status = ReadStatus::Ok;
  res.bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Unreadable(files::ErrnoText(errno));
    }
    if (n == 0) break;
    res.bytes.append(buf, static_cast<size_t>(n));
    // The file may grow after fstat, so the cap is checked again as bytes arrive; exactly 64 MiB
    // still passes.
    if (res.bytes.size() > static_cast<size_t>(kMaxFileBytes)) return Unreadable("too large");
  }
  return res;
}

std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& problem) {
  const std::string from = file.string();
  for (int n = 1; n <= 9999; ++n) {
    const std::string to = from + ".damaged-" + std::to_string(n);
    // Check and rename are one step here, so an existing file is not overwritten: if ".damaged-1"
    // is taken, EEXIST moves on to ".damaged-2".
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      return to;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) {
      problem = files::ErrnoText(errno);
      return {};
    }
    // Filesystem without no-replace renames: check first, accept the small race.
    if (Exists(to)) continue;
    if (std::rename(from.c_str(), to.c_str()) == 0) return to;
    problem = files::ErrnoText(errno);
    return {};
  }
  problem = "no free name left";
  return {};
}

bool MakeFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& created, int& err) {
  std::filesystem::path sofar;
  for (const auto& part : folder) {
    sofar /= part;
    // For "/a/b" the root is skipped, then "/a" and "/a/b" are tried; a trailing slash gives an
    // empty part. Only folders made by this call enter `created`, outermost first, and they stay
    // listed if a later part fails.
    if (part == sofar.root_path() || part.empty()) continue;
    if (::mkdir(sofar.c_str(), 0700) == 0) {
      created.push_back(sofar);
      continue;
    }
    if (errno != EEXIST) {
      err = errno;
      return false;
    }
  }
  // EEXIST also comes back for a plain file, so the end of the path is checked; stat follows
  // links, so a symlink to a folder passes.
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) {
    err = errno;
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    err = ENOTDIR;
    return false;
  }
  return true;
}

}  // namespace zk::prefs
