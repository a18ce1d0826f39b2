#include "platform/backend/headless/Script.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zk {

bool ScriptReader::Fill() {
  buffer_.erase(0, pos_);
  pos_ = 0;
  char chunk[65536];
  if (in_) {
    // Byte by byte: a stream reader that asked for a whole chunk would wait for more than one line.
    std::streambuf* buf = in_->rdbuf();
    size_t got = 0;
    for (int c; got < sizeof chunk && (c = buf->sbumpc()) != std::char_traits<char>::eof();) {
      chunk[got++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    if (got == 0) return false;
    buffer_.append(chunk, got);
    return true;
  }
  for (;;) {
    ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<size_t>(n));
      return true;
    }
    if (n == 0) return false;
    if (errno != EINTR) throw ScriptReadError("cannot read script " + name_ + " (" + std::strerror(errno) + ")");
  }
}

bool ScriptReader::Next(std::string& line) {
  if (ended_) return false;
  size_t scanned = pos_;
  for (;;) {
    size_t nl = buffer_.find('\n', scanned);
    size_t length = (nl == std::string::npos ? buffer_.size() : nl) - pos_;
    if (length > kMaxScriptLine)
      throw ScriptError("the line is longer than " + std::to_string(kMaxScriptLine) + " bytes");
    if (nl != std::string::npos) {
      line.assign(buffer_, pos_, length);
      pos_ = nl + 1;
      return true;
    }
    if (!Fill()) {
      ended_ = true;
      if (length == 0) return false;
      line.assign(buffer_, pos_, length);  // the last line need not end with a newline
      return true;
    }
    scanned = length;  // Fill moved the unread bytes to the front
  }
}

}  // namespace zk
