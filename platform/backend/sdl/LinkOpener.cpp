/*
 * Spawns the opener program with the link as its argument and leaves a detached thread to wait for
 * its exit. A failed spawn, a non-zero exit or a death by signal puts the link in a shared, locked
 * list, which TakeFailures empties.
 */
#include "platform/backend/sdl/LinkOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "platform/base/Log.h"

extern char** environ;

namespace zk {

LinkOpener::LinkOpener(std::string program) : program_(std::move(program)) {}

void LinkOpener::Open(const std::string& url) {
  // Holds its own share of the failures and not `this`, because the waiting thread may outlive the
  // LinkOpener.
  auto fail = [failures = failures_, url] {
    std::lock_guard lock(failures->mutex);
    failures->urls.push_back(url);
    // Runs with the mutex held, so the wake function must not call TakeFailures or SetWake: that
    // would deadlock.
    if (failures->wake) failures->wake();
  };
  std::string prog = program_;
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&io, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Searches PATH and returns the error number directly instead of setting errno.
  int err = posix_spawnp(&pid, prog.c_str(), &io, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&io);
  if (err != 0) {
    Debug::Log("cannot open " + url + ": " + program_ + " is missing");
    fail();
    return;
  }
  // Reaped in the background, so it leaves no zombie; a browser that keeps the opener waiting
  // does not hold up the game or its quitting.
  std::thread([pid, fail, url, name = program_] {
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so it is tried again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      Debug::Log("cannot open " + url + ": " + name + " failed");
      fail();
    }
  }).detach();
}

std::vector<std::string> LinkOpener::TakeFailures() {
  std::lock_guard lock(failures_->mutex);
  return std::exchange(failures_->urls, {});
}

}  // namespace zk
