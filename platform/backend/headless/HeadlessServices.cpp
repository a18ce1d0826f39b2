#include "platform/backend/headless/HeadlessServices.h"

#include <cmath>

#include "platform/base/Escape.h"

namespace zk {
namespace {

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  long long era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

long long SecondsFromLocalTime(const LocalTime& t) {
  long long days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
  return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

LocalTime LocalTimeFromSeconds(long long seconds) {
  long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  long long rem = seconds - days * 86400;
  long long z = days + 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = static_cast<long long>(yoe) + era * 400;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  unsigned d = doy - (153 * mp + 2) / 5 + 1;
  unsigned m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), static_cast<int>(rem / 3600),
          static_cast<int>(rem % 3600 / 60), static_cast<int>(rem % 60)};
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
