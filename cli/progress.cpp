/*
 * Shows progress as a bar redrawn in place on a terminal, or as one line per ten percent
 * elsewhere, using the last percent shown to skip repeats.
 */
#include "cli/progress.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace veltra::cli {

namespace {

constexpr int kBarWidth = 40;

}  // namespace

void Progress::Show(long position, long maximum) {
  if (maximum <= 0) return;
  const int percent = static_cast<int>(std::clamp(position * 100 / maximum, 0L, 100L));
  // Progress only goes forward (a scan ends by setting its bar to a lower place).
  if (percent < lastPercent_) return;
  if (terminal_) {
    // After Clear the same percent is drawn again.
    if (percent == lastPercent_ && barDrawn_) return;
    const int filled = percent * kBarWidth / 100;
    out_ << "\r[" << std::string(static_cast<size_t>(filled), '#')
         << std::string(static_cast<size_t>(kBarWidth - filled), '.') << "] " << percent << '%'
         << std::flush;
    barDrawn_ = true;
  } else {
    // From 38 to 41 prints "40%"; from 41 to 47 prints nothing.
    if (lastPercent_ >= 0 && percent / 10 == lastPercent_ / 10) return;
    out_ << percent / 10 * 10 << "%\n" << std::flush;
  }
  lastPercent_ = percent;
}

void Progress::Clear() {
  if (!barDrawn_) return;
  out_ << "\r\x1b[K" << std::flush;
  barDrawn_ = false;
}

}  // namespace veltra::cli
