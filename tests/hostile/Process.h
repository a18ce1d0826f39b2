#pragma once
// The real binary as a child process: for what only a separate process shows (buffering, kills,
// two copies of the game on one home).
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace ht {

// A running `zorvik ARGS`, its standard output on a pipe; killed when it goes out of scope.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The next line of its standard output, or false when none comes within `patience`.
  bool NextLine(std::string& line, std::chrono::milliseconds patience);
  // Waits for the end; returns the exit code, or 128 + the signal that ended it.
  int Wait();
  void Kill();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

}  // namespace ht
