/*
 * Passes lines to one process-wide sink held in an atomic pointer; with none installed they are
 * dropped. The sink is not owned, so it must outlive calls already using it.
 */
#include "platform/base/Log.h"

#include <atomic>
#include <charconv>

namespace zk {
namespace {
std::atomic<LogSink*> gSink{nullptr};
}

void SetLogSink(LogSink* sink) { gSink.store(sink); }
LogSink* CurrentLogSink() { return gSink.load(); }

void Debug::Log(std::string_view line) {
  if (LogSink* s = gSink.load()) s->Debug(line);
}

void Debug::LogError(std::string_view line) {
  if (LogSink* s = gSink.load()) s->Error(line);
}

void TracePlatform(std::string_view line) {
  if (LogSink* s = gSink.load()) s->Platform(line);
}

void TracePlatformPair(std::string_view first, std::string_view second) {
  if (LogSink* s = gSink.load()) s->PlatformPair(first, second);
}

std::string FormatFloat(float value) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no terminating NUL, so the end comes from res.ptr.
  return std::string(buf, res.ptr);
}

}  // namespace zk
