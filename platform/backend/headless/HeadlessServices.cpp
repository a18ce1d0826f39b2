/*
 * Answers the game's questions about paths and time from fields the driver fills, and writes the
 * tagged output. The writers escape their text where needed and end in WriteLine, which holds the
 * lock for a whole line.
 */
#include "platform/backend/headless/HeadlessServices.h"

#include "platform/base/Escape.h"

namespace zk {

std::optional<Reachability> NetworkFromWord(std::string_view word) {
  if (word == "none") return Reachability::NotReachable;
  if (word == "lan") return Reachability::ViaLocalAreaNetwork;
  if (word == "mobile") return Reachability::ViaCarrierDataNetwork;
  return std::nullopt;
}

std::filesystem::path HeadlessServices::HostPath(const std::string& appPath) {
  // The leading slash is cut because joining an absolute path would replace storageRoot:
  // /storage/a becomes storage/a below it.
  if (android && appPath.starts_with("/storage/")) return storageRoot / appPath.substr(1);
  return appPath;
}

LocalTime HeadlessServices::Now() { return ScriptLocalTime(clockStart, scriptSeconds); }

void TaggedOutput::WriteLine(char tag, std::string_view text) {
  std::lock_guard lock(mutex_);
  std::fputc(tag, out_);
  std::fputc(' ', out_);
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void TaggedOutput::Write(char tag, std::string_view text) { WriteLine(tag, EscapeControls(text)); }

void TaggedOutput::PlatformPair(std::string_view first, std::string_view second) {
  // The parts are escaped one by one, so the tab between them stays a real tab.
  WriteLine('P', EscapeControls(first) + '\t' + EscapeControls(second));
}

void TaggedOutput::WriteJson(std::string_view json) { WriteLine('J', json); }

}  // namespace zk
