#pragma once

#include <chrono>

#include "util/user_interface.h"

class QWidget;

namespace veltra::shell {

// The engines' user interface in the IDE: message boxes, the clipboard and the event loop.
class GuiUi : public util::UserInterface {
 public:
  explicit GuiUi(QWidget* parent) : parent_(parent) {}
  void showMessage(std::string_view text) override;
  bool confirm(std::string_view question) override;
  void processEvents() override;
  void copyToClipboard(std::string_view text) override;

 private:
  QWidget* parent_;
};

// A fixed wait of the engines: the event loop keeps running (windows repaint, "Salir" and
// timers work) until the time is up.
void waitWithEvents(std::chrono::milliseconds time);

}  // namespace veltra::shell
