/*
 * Replaces a file by writing a temporary beside it, flushing it and renaming it over the target,
 * so a reader opens either the old contents or the complete new ones. WriteFileDurably takes the
 * folder lock, sweeps temporaries left behind, then runs TempFile::Replace, whose steps go through
 * a SaveSteps the caller may supply. The first step that fails ends the work, and its errno goes
 * into the error text.
 */
#include "platform/files/DurableWrite.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files/FileLock.h"

namespace zk {

bool SaveSteps::WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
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
  // close may overwrite errno, and Replace reads it after this returns.
  const int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

namespace files {

std::string ErrnoText(int err) { return err != 0 ? std::strerror(err) : "unknown error"; }

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  const auto folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

SaveSteps& RealSteps() {
  static SaveSteps steps;
  return steps;
}

TempFile::TempFile(std::string path, int fd, int openError) : path_(std::move(path)), fd_(fd), openError_(openError) {
  // Locked from the start: a sweep only takes temporaries whose lock is free.
  if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);
}

TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
  // After a failed open the path may be someone else's file, so it is left alone. Once Replace has
  // closed fd_, openError_ is still 0, so a temporary that was not renamed is removed.
  if (!placed_ && (fd_ >= 0 || openError_ == 0)) ::unlink(path_.c_str());
}

TempFile TempFile::Random(const std::filesystem::path& file) {
  std::string path = file.string() + ".tmp-XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  return TempFile(std::move(path), fd, fd < 0 ? errno : 0);
}

TempFile TempFile::Numbered(const std::filesystem::path& file) {
  static std::atomic<unsigned> counter{0};
  std::string path = file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  return TempFile(std::move(path), fd, fd < 0 ? errno : 0);
}

std::optional<StepFailure> TempFile::Replace(const std::filesystem::path& target, std::string_view bytes,
                                             SaveSteps& steps) {
  if (fd_ < 0) return StepFailure{Step::Create, openError_};
  auto failed = [](Step step) { return StepFailure{step, errno}; };
  // Cleared so that a step failing without setting errno reports 0, shown as "unknown error", and
  // not an older code.
  errno = 0;
  if (!steps.WriteAll(fd_, bytes)) return failed(Step::Write);
  errno = 0;
  if (!steps.Flush(fd_)) return failed(Step::Flush);
  // fd_ is given up before the result is checked, so the destructor cannot close a number that may
  // by then belong to another file.
  const int closed = ::close(std::exchange(fd_, -1));
  if (closed != 0) return failed(Step::Close);
  errno = 0;
  if (!steps.Rename(path_, target.string())) return failed(Step::Rename);
  // Set before the folder sync: the temporary name is gone once renamed, so even a failed sync
  // leaves nothing to unlink.
  placed_ = true;
  errno = 0;
  if (!steps.SyncFolder(FolderOf(target).string())) return failed(Step::SyncFolder);
  return std::nullopt;
}

namespace {

// "NAME.tmp-PID-N", as Numbered makes them.
bool IsNumberedTemp(std::string_view name) {
  // "a.tmp-12-3" gives at 1, rest "12-3" and dash 2, and passes; "a.tmp-12" has no second number
  // and fails.
  const size_t at = name.rfind(".tmp-");
  if (at == std::string_view::npos || at == 0) return false;
  std::string_view rest = name.substr(at + 5);
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return false;
  for (size_t i = 0; i < rest.size(); ++i)
    if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
  return true;
}

const char* StepName(Step step) {
  switch (step) {
    case Step::Write: return "write";
    case Step::Flush: return "fsync";
    case Step::Close: return "close";
    case Step::Rename: return "rename";
    case Step::Create:
    case Step::SyncFolder: break;
  }
  return "";
}

}  // namespace
}  // namespace files

bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, std::string& problem,
                      SaveSteps* steps) {
  const std::filesystem::path folder = files::FolderOf(path);
  // Every writer into the folder holds it while its temporary exists, so the sweep under it only
  // meets temporaries of writers that are gone.
  const files::FileLock lock = files::FileLock::OnFolder(folder);
  // Without the lock a temporary here may belong to a writer still at work, so the sweep is
  // skipped, but the write goes ahead.
  if (lock.Held()) files::SweepTemps(folder, files::IsNumberedTemp);
  // Declared after the lock, so it is destroyed first and a leftover file is removed before the
  // lock object goes away.
  files::TempFile temp = files::TempFile::Numbered(path);
  const auto failure = temp.Replace(path, bytes, steps ? *steps : files::RealSteps());
  if (!failure) return true;
  switch (failure->step) {
    case files::Step::Create: problem = path.string() + ": " + files::ErrnoText(failure->err); break;
    case files::Step::SyncFolder:
      // The file is complete and in place; only its survival of a power cut is in doubt.
      problem = folder.string() + ": fsync: " + files::ErrnoText(failure->err);
      break;
    default:
      problem = path.string() + ": " + files::StepName(failure->step) + ": " + files::ErrnoText(failure->err);
      break;
  }
  return false;
}

}  // namespace zk
