/*
 * Starts child processes, gives them a private X display, and measures and ends them. Spawn
 * returns a pid that goes to WaitExit, which reaps it, or to the /proc readers, which need the
 * process to still exist. XServer learns its display number through a pipe, Run hands that number
 * to shell commands, and the destructor stops the server.
 */
#include "tests/window/XSession.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace zt {

using namespace std::chrono_literals;

std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

bool Have(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::filesystem::path& log,
            int keepFd) {
  pid_t pid = ::fork();
  if (pid == 0) {
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    if (FILE* f = std::fopen(log.c_str(), "w")) {
      ::dup2(fileno(f), STDOUT_FILENO);
      ::dup2(fileno(f), STDERR_FILENO);
    }
    // Stdout and stderr keep the log open after its own descriptor closes here; an inherited pipe
    // end left open could deny its reader an end of file.
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keepFd) ::close(fd);
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

int WaitExit(pid_t pid, std::chrono::seconds patience) {
  auto end = std::chrono::steady_clock::now() + patience;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    // WNOHANG keeps the deadline in force while the child runs. Death by signal 9 gives 137; a
    // failed execvp gives 127.
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(20ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

XServer::XServer(const std::string& screen) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"}, {},
               "/dev/null", fds[1]);
  ::close(fds[1]);
  // With the parent's write end closed, a server that dies early ends the read loop, leaving
  // display_ empty.
  std::string number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    WaitExit(pid_, 10s);
  }
}

std::string XServer::Run(const std::string& command) const {
  return Capture("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
}

double CpuSeconds(pid_t pid) {
  // Every thread's time on a CPU in nanoseconds (schedstat), finer than the 10 ms of /proc/PID/stat.
  double total = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream stat(task.path() / "schedstat");
    double ns = 0;
    // The first field is nanoseconds: 1500000000 adds 1.5.
    if (stat >> ns) total += ns / 1e9;
  }
  return total;
}

double PeakMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  // VmHWM is in kB, so 2048 returns 2.0; no such line gives 0.
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace zt
