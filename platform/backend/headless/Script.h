#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/ScriptLine.h"
#include "platform/base/Escape.h"

namespace zk {

// The script itself could not be read (a folder, an I/O error); the driver stops with exit code 2.
struct ScriptReadError : InputError {
  using InputError::InputError;
};

// The script's lines, from a stream or a file descriptor (read as it comes, so a pipe or a FIFO
// can feed a run line by line). A line longer than kMaxScriptLine bytes stops the run.
class ScriptReader {
 public:
  static constexpr size_t kMaxScriptLine = size_t{1} << 20;

  ScriptReader(std::istream& in, std::string name) : in_(&in), name_(std::move(name)) {}
  ScriptReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}  // fd stays the caller's

  // The next line, without its newline; false at the end. Throws ScriptReadError when the script
  // cannot be read, ScriptError when the line is too long.
  bool Next(std::string& line);
  // Lines read ahead of the run, to be read again first (each ending with a newline).
  void PutBack(const std::string& text) {
    if (text.empty()) return;
    buffer_ = text + buffer_.substr(pos_);
    pos_ = 0;
    ended_ = false;
  }
  const std::string& Name() const { return name_; }

 private:
  bool Fill();

  std::istream* in_ = nullptr;
  int fd_ = -1;
  std::string name_;
  std::string buffer_;
  size_t pos_ = 0;
  bool ended_ = false;
};

}  // namespace zk
