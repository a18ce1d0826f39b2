#include "platform/backend/headless/Script.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zk {

std::vector<std::string> SplitScriptLine(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          word += c;
          continue;
        }
        if (i >= line.size()) break;
        char e = line[i++];
        if (e == 'n')
          word += '\n';
        else if (e == '"')
          word += '"';
        else if (e == '\\')
          word += '\\';
        else
          throw ScriptError(std::string("unknown escape \\") + e);
      }
      if (!closed) throw ScriptError("unterminated quote");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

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
