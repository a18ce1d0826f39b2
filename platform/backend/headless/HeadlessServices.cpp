#include "platform/backend/headless/HeadlessServices.h"

#include <chrono>
#include <cmath>

#include "platform/base/Escape.h"

namespace zk {

std::optional<Reachability> NetworkFromWord(std::string_view word) {
  if (word == "none") return Reachability::NotReachable;
  if (word == "lan") return Reachability::ViaLocalAreaNetwork;
  if (word == "mobile") return Reachability::ViaCarrierDataNetwork;
  return std::nullopt;
}

long long SecondsFromLocalTime(const LocalTime& t) {
  using namespace std::chrono;
  const sys_days date = year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)};
  return (date + hours{t.hour} + minutes{t.minute} + seconds{t.second}).time_since_epoch().count();
}

LocalTime LocalTimeFromSeconds(long long count) {
  using namespace std::chrono;
  sys_seconds at{seconds{count}};
  const sys_days midnight = floor<days>(at);
  const year_month_day date{midnight};
  const hh_mm_ss<seconds> time{at - midnight};
  return {static_cast<int>(date.year()),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()),
          static_cast<int>(time.seconds().count())};
}

std::filesystem::path HeadlessServices::HostPath(const std::string& appPath) {
  if (android && appPath.starts_with("/storage/")) return storageRoot / appPath.substr(1);
  return appPath;
}

LocalTime HeadlessServices::Now() {
  return LocalTimeFromSeconds(clockStart + static_cast<long long>(std::floor(scriptSeconds + 1e-9)));
}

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
  WriteLine('P', EscapeControls(first) + '\t' + EscapeControls(second));
}

void TaggedOutput::WriteJson(std::string_view json) { WriteLine('J', json); }

}  // namespace zk
