#pragma once
// An X server of its own (Xvfb) and the processes run on it, for the window's tests and
// benchmarks: real windows, real input events (xdotool), real screenshots (xwd).
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zt {

// The output of a shell command.
std::string Capture(const std::string& command);
bool Have(const char* tool);

// Starts `args` with `env` added, its output into `log`; `keepFd` stays open in the child.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::filesystem::path& log,
            int keepFd = -1);
// The exit code, or 128 + the signal; -1 (after SIGKILL) when it did not end in time.
int WaitExit(pid_t pid, std::chrono::seconds patience);

// Xvfb on the first free display number.
class XServer {
 public:
  explicit XServer(const std::string& screen = "1280x1100x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  const std::string& Display() const { return display_; }
  // A shell command with DISPLAY set to this server; its output.
  std::string Run(const std::string& command) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// CPU seconds (user + system, every thread) a process has used, and its peak resident memory.
double CpuSeconds(pid_t pid);
double PeakMiB(pid_t pid);

}  // namespace zt
