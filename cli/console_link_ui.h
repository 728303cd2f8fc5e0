#pragma once

#include <fstream>
#include <iosfwd>
#include <string>

#include "link/link_ui.h"

namespace veltra::cli {

// The communications window on a console: messages and the summary log Memo1 on out, the
// detailed log to a file when asked. The progress of a transfer (from the moment it clears
// Memo1 up to its closing message; a scan's bar counts nothing a reader could use) is a bar
// on a terminal, else a percentage line every ten points. Waits sleep; nothing is asked.
class ConsoleLinkUi : public link::LinkUi {
 public:
  ConsoleLinkUi(std::ostream& out, bool terminal, std::ostream* log = nullptr);
  ~ConsoleLinkUi() override;

  void showMessage(std::string_view text) override;
  bool confirm(std::string_view question) override;
  void AnadirTexto(std::string_view line) override;
  void AnadirResumen(std::string_view line) override;
  void clearTextos() override {}
  void clearResumen() override { transferring_ = true; }
  void setStatus(std::string_view) override {}
  void setCaption(std::string_view) override {}
  void setProgress(int position, int maximum) override;
  void showProgress(bool visible) override;
  std::optional<std::string> inputBox(std::string_view, std::string_view,
                                      std::string_view) override {
    return std::nullopt;
  }
  void wait(std::chrono::milliseconds time) override;

 private:
  void Line(std::string_view text);
  void ClearBar();

  std::ostream& out_;
  bool terminal_;
  std::ostream* log_;
  bool shown_ = false;
  bool transferring_ = false;
  bool barDrawn_ = false;
  int lastPercent_ = -1;
};

}  // namespace veltra::cli
