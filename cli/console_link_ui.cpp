#include "cli/console_link_ui.h"

#include <algorithm>
#include <ostream>
#include <thread>

#include "link/comunicaciones.h"

namespace veltra::cli {

namespace {

constexpr int kBarWidth = 40;

}  // namespace

ConsoleLinkUi::ConsoleLinkUi(std::ostream& out, bool terminal, std::ostream* log)
    : out_(out), terminal_(terminal), log_(log) {}

ConsoleLinkUi::~ConsoleLinkUi() {
  ClearBar();
}

void ConsoleLinkUi::ClearBar() {
  if (!barDrawn_) return;
  out_ << "\r\x1b[K" << std::flush;
  barDrawn_ = false;
}

void ConsoleLinkUi::Line(std::string_view text) {
  ClearBar();
  out_ << text << '\n' << std::flush;
  if (terminal_) lastPercent_ = -1;  // the bar is drawn again under the line
}

void ConsoleLinkUi::showMessage(std::string_view text) {
  transferring_ = false;
  Line(text);
}

bool ConsoleLinkUi::confirm(std::string_view question) {
  Line(std::string(question) + " No");
  return false;
}

void ConsoleLinkUi::AnadirTexto(std::string_view line) {
  if (log_ != nullptr) *log_ << line << '\n';
}

void ConsoleLinkUi::AnadirResumen(std::string_view line) {
  Line(line);
}

void ConsoleLinkUi::setProgress(int position, int maximum) {
  if (!shown_ || !transferring_ || maximum <= 0) return;
  const int percent = std::clamp(position * 100 / maximum, 0, 100);
  if (terminal_) {
    if (percent == lastPercent_) return;
    const int filled = percent * kBarWidth / 100;
    out_ << "\r[" << std::string(static_cast<size_t>(filled), '#')
         << std::string(static_cast<size_t>(kBarWidth - filled), '.') << "] " << percent << '%'
         << std::flush;
    barDrawn_ = true;
  } else {
    if (lastPercent_ >= 0 && percent / 10 == lastPercent_ / 10) return;
    out_ << percent << "%\n";
  }
  lastPercent_ = percent;
}

void ConsoleLinkUi::showProgress(bool visible) {
  shown_ = visible;
  lastPercent_ = -1;
  if (!visible) ClearBar();
}

void ConsoleLinkUi::wait(std::chrono::milliseconds time) {
  std::this_thread::sleep_for(time);
}

}  // namespace veltra::cli
