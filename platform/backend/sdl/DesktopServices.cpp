/*
 * Answers the game's questions about the machine and keeps its log. The public optional fields
 * override the machine: a set language, network or script clock is returned in place of the real
 * one, and a set openUrl replaces the opener. DesktopLog escapes control characters and writes
 * under a mutex, so lines from several threads stay whole.
 */
#include "platform/backend/sdl/DesktopServices.h"

#include "platform/services/ScriptClock.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstring>

#include "platform/base/Escape.h"
#include "platform/services/Locale.h"

namespace zk {

DesktopServices::DesktopServices(HostPaths paths, std::string packageId)
    : paths_(std::move(paths)), packageId_(std::move(packageId)) {}

std::string DesktopServices::DeviceLanguage() {
  return deviceLanguage ? *deviceLanguage : LanguageNameFromLocale(LocaleFromEnvironment());
}

Reachability DesktopServices::NetworkReachability() {
  if (network) return *network;
  // A network exists when any interface other than loopback is up with an address.
  ifaddrs* list = nullptr;
  // Failing to list the interfaces counts as having no network.
  if (getifaddrs(&list) != 0) return Reachability::NotReachable;
  bool up = false;
  // An interface appears once for each address, and its address may be null, so that is tested
  // before the family is read. Entries that are neither IPv4 nor IPv6 do not count.
  for (ifaddrs* a = list; a; a = a->ifa_next)
    if (a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK) &&
        (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
      up = true;
  freeifaddrs(list);
  return up ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
}

LocalTime DesktopServices::Now() {
  return scriptClockStart ? ScriptLocalTime(*scriptClockStart, scriptSeconds) : RealLocalTime();
}

void DesktopServices::OpenUrl(const std::string& url) {
  if (openUrl)
    openUrl(url);
  else
    opener.Open(url);
}

DesktopLog::DesktopLog(const std::filesystem::path& file, std::string app) : app_(std::move(app)) {
  // With an error code nothing is thrown. If the folder cannot be made, the open below fails,
  // file_ stays null and Write skips the file, while errors still reach stderr.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  file_ = std::fopen(file.c_str(), "a");
}

DesktopLog::~DesktopLog() {
  if (file_) std::fclose(file_);
}

void DesktopLog::Error(std::string_view line) {
  // Write takes the mutex itself, and a std::mutex cannot be locked twice by one thread, so the
  // lock here comes after it.
  Write("E ", line);
  std::lock_guard lock(mutex_);
  std::fprintf(stderr, "%s: %s\n", app_.c_str(), EscapeControls(line).c_str());
}

void DesktopLog::Write(const char* tag, std::string_view line) {
  // As on the driver's output: a text from outside cannot end its line and forge the next.
  const std::string text = EscapeControls(line);
  std::lock_guard lock(mutex_);
  if (!file_) return;
  std::fputs(tag, file_);
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
  // Flushed line by line, so the last lines before a crash are in the file.
  std::fflush(file_);
}

}  // namespace zk
