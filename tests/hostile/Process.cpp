/*
 * Runs the game binary as a child process and hands out its standard output line by line. The
 * constructor forks with a pipe in place, NextLine gathers bytes in a pending buffer until a line
 * is whole, and Wait reaps the child. The destructor kills first and then waits, so it neither
 * hangs on a live child nor leaves a zombie.
 */
#include "tests/hostile/Process.h"
#include "tests/support/BuildPaths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace ht {

Child::Child(const std::vector<std::string>& args) {
  int pipeFds[2];
  // Close-on-exec keeps both pipe ends out of the new program; the copy dup2 puts on standard
  // output doesn't inherit the flag and survives.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<char*> argv;
  std::string binary = zt::BesideTest(ZORVIK_BINARY);
  argv.push_back(binary.data());
  // execv takes mutable char pointers, so they point into this copy, which lives until the exec.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, STDIN_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  out_ = pipeFds[0];
}

Child::~Child() {
  Kill();
  Wait();
  if (out_ >= 0) ::close(out_);
}

bool Child::NextLine(std::string& line, std::chrono::milliseconds patience) {
  auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // Lines already buffered are returned before the deadline is looked at.
    if (size_t nl = pending_.find('\n'); nl != std::string::npos) {
      line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(out_, buf, sizeof buf);
    // At the end of the output, a last piece without a newline stays in `pending_` and is not
    // reported.
    if (n <= 0) return false;
    pending_.append(buf, static_cast<size_t>(n));
  }
}

int Child::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // Cleared once reaped, so a later Kill can't hit a process that got the same pid, and a second
  // Wait returns -1.
  pid_ = -1;
  // A child ended by SIGKILL, signal 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Child::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

}  // namespace ht
