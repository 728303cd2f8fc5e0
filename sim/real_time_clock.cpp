/*
 * Keeps local time as if it were UTC: the host's zone is applied once, in the constructor, and
 * from then on timegm and gmtime_r convert between fields and the millisecond count without any
 * zone. Now() and Iso() both derive their fields from that count, and SetIso() stores through
 * Set().
 */
#include "sim/real_time_clock.h"

#include <cstdio>
#include <ctime>

namespace veltra::sim {
namespace {

std::tm Broken(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

}  // namespace

RealTimeClock::RealTimeClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Reading local fields as UTC keeps the wall time: 14:30 in a zone two hours ahead is stored as
  // 14:30, not 12:30.
  millis_ = static_cast<int64_t>(timegm(&local)) * 1000;
}

ClockFields RealTimeClock::Now() const {
  const std::tm t = Broken(Seconds());
  return {static_cast<uint8_t>(t.tm_sec),     static_cast<uint8_t>(t.tm_min),
          static_cast<uint8_t>(t.tm_hour),    static_cast<uint8_t>(t.tm_mday),
          static_cast<uint8_t>(t.tm_mon + 1), static_cast<uint8_t>(t.tm_wday + 1),
          static_cast<uint8_t>(t.tm_year)};
}

void RealTimeClock::Set(const ClockFields& f) {
  std::tm t{};
  t.tm_sec = f.second;
  t.tm_min = f.minute;
  t.tm_hour = f.hour;
  t.tm_mday = f.day;
  t.tm_mon = f.month - 1;
  t.tm_year = f.year;
  // timegm carries excess fields over, so 10:75 becomes 11:15. The given weekday is not used, and
  // the milliseconds restart at 0.
  millis_ = static_cast<int64_t>(timegm(&t)) * 1000;
}

std::string RealTimeClock::Iso() const {
  const std::tm t = Broken(Seconds());
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

bool RealTimeClock::SetIso(const std::string& text) {
  int y, mo, d, h, mi, s;
  char tail;
  // The extra %c catches trailing text: it would raise the count to 7. The year limit of 2155 is
  // 1900 + 255, the most a uint8_t holds.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) !=
          6 ||
      y < 1900 || y > 2155 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 ||
      h < 0 || mi < 0 || s < 0) {
    return false;
  }
  Set({static_cast<uint8_t>(s), static_cast<uint8_t>(mi), static_cast<uint8_t>(h),
       static_cast<uint8_t>(d), static_cast<uint8_t>(mo), 1, static_cast<uint8_t>(y - 1900)});
  return true;
}

}  // namespace veltra::sim
