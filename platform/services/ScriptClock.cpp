/*
 * Converts between calendar fields and a count of seconds since 1970, with no time zone or
 * daylight saving applied, so the two conversions undo each other for valid dates.
 */
#include "platform/services/ScriptClock.h"

#include <chrono>
#include <cmath>

namespace zk {

long long SecondsFromLocalTime(const LocalTime& t) {
  using namespace std::chrono;
  const sys_days date = year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)};
  return (date + hours{t.hour} + minutes{t.minute} + seconds{t.second}).time_since_epoch().count();
}

LocalTime LocalTimeFromSeconds(long long count) {
  using namespace std::chrono;
  sys_seconds at{seconds{count}};
  // Floor, not truncation, keeps times before 1970 right: -1 gives 31 December 1969, 23:59:59.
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

LocalTime ScriptLocalTime(long long start, double seconds) {
  // The small margin lets a sum such as 0.9999999995 count as 1, while 1.9 still reads 1.
  return LocalTimeFromSeconds(start + static_cast<long long>(std::floor(seconds + 1e-9)));
}

}  // namespace zk
