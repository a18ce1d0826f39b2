#include "platform/image/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/prefs/PreferenceStore.h"

namespace zk {
namespace {

std::string ErrnoText(int err) { return err != 0 ? std::strerror(err) : "unknown error"; }

SaveSteps& RealSteps() {
  static SaveSteps steps;
  return steps;
}

}  // namespace

bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, std::string& problem,
                      SaveSteps* steps) {
  SaveSteps& s = steps ? *steps : RealSteps();
  static std::atomic<unsigned> counter{0};
  // Unique per process and per call, so two writers never share a temporary file.
  std::filesystem::path temp = path;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    problem = path.string() + ": " + ErrnoText(errno);
    return false;
  }
  auto fail = [&](const char* step, bool opened) {
    int err = errno;
    if (opened) ::close(fd);
    ::unlink(temp.c_str());
    problem = path.string() + ": " + step + ": " + ErrnoText(err);
    return false;
  };
  if (!s.WriteAll(fd, bytes)) return fail("write", true);
  if (!s.Flush(fd)) return fail("fsync", true);
  if (::close(fd) != 0) return fail("close", false);
  if (!s.Rename(temp.string(), path.string())) return fail("rename", false);
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  if (!s.SyncFolder(folder.string())) {
    // The file is complete and in place; only its survival of a power cut is in doubt.
    problem = folder.string() + ": fsync: " + ErrnoText(errno);
    return false;
  }
  return true;
}

}  // namespace zk
