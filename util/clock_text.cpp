/*
 * Formats the current system time in the local zone, through localtime_r, which fills the caller's
 * buffer instead of a shared one.
 */
#include "util/clock_text.h"

#include <chrono>
#include <ctime>

namespace veltra::util {

std::string horaLocal() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

}  // namespace veltra::util
