#pragma once

#include <iosfwd>
#include <string>

#include "cli/command_line.h"
#include "cli/progress.h"
#include "link/link_ui.h"

namespace veltra::cli {

// Which of the engine's progress bars a command shows: a transfer's (from the moment it
// clears Memo1 up to its closing message, not the scans around it) or a scan's.
enum class ProgresoVisible { Ninguno, Busqueda, Transferencia };

// The communications window on a console. Both log panes go to the log file when there is
// one (the detailed lines mean nothing to a reader of the console); a result message
// ("Equipo programado", "Fecha y hora actualizadas") goes to out, every other message to err;
// progress goes to err. Waits sleep; nothing is asked.
class ConsoleLinkUi : public link::LinkUi {
 public:
  ConsoleLinkUi(Console& console, ProgresoVisible progreso, std::ostream* log = nullptr);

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

  // The messages shown so far, in order, as the console printed them.
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  Console& console_;
  ProgresoVisible progreso_;
  std::ostream* log_;
  Progress progress_;
  bool shown_ = false;
  int position_ = 0;
  int maximum_ = 0;
  bool transferring_ = false;
  std::vector<std::string> messages_;
};

}  // namespace veltra::cli
