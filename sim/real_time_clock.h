#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace veltra::sim {

// The clock fields as the controller frames carry them.
struct ClockFields {
  uint8_t second = 0, minute = 0, hour = 0, day = 1, month = 1;
  uint8_t weekday = 1;  // 1 Sunday .. 7 Saturday
  uint8_t year = 100;   // years since 1900
};

// A controller's battery clock. It runs on the simulation's time, which the owner advances,
// so tests can move it at will; it starts at the host's local time.
class RealTimeClock {
 public:
  RealTimeClock();

  void Advance(std::chrono::milliseconds elapsed) { millis_ += elapsed.count(); }
  ClockFields Now() const;
  // Fields out of range are taken modulo what the calendar allows; the weekday is derived.
  void Set(const ClockFields& fields);
  // Seconds since 1970 of the clock's local time, for schedules and differences.
  int64_t Seconds() const { return millis_ / 1000; }
  int64_t Millis() const { return millis_; }
  // "YYYY-MM-DDTHH:MM:SS"
  std::string Iso() const;
  // Parses Iso(); false when the text is not such a time.
  bool SetIso(const std::string& text);

 private:
  int64_t millis_;  // local time as milliseconds since 1970, with no time zone
};

}  // namespace veltra::sim
