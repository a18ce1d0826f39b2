#pragma once
#include <string>
#include <string_view>

namespace zk {

// Where the debug log, the error log and the record of platform calls go. Implementations
// must accept lines from any thread: the ad network reports on its own.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Debug(std::string_view line) = 0;
  virtual void Error(std::string_view line) = 0;
  // One call into the platform, in the fixed form the headless driver prints after "P ".
  virtual void Platform(std::string_view line) = 0;
  // A platform call of two texts with the one raw tab between them ("share SUBJECT\tLINK").
  virtual void PlatformPair(std::string_view first, std::string_view second) {
    Platform(std::string(first) + '\t' + std::string(second));
  }
};

// The process-wide sink; the host installs it before the scene loads.
void SetLogSink(LogSink* sink);
LogSink* CurrentLogSink();

struct Debug {
  static void Log(std::string_view line);
  static void LogError(std::string_view line);
};

// Records a call into the platform ("CHANNEL stop", "anim ID STATE", ...).
void TracePlatform(std::string_view line);
void TracePlatformPair(std::string_view first, std::string_view second);

// Shortest text that reads back as the same float: 0.6f prints as "0.6", 285.0f as "285".
std::string FormatFloat(float value);

}  // namespace zk
