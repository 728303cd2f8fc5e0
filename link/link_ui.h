#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/comunicaciones.h"
#include "util/user_interface.h"

namespace veltra::link {

// What the controller-link engines need from the communications window: its two log panes,
// status bar, progress bar, caption, input boxes and fixed waits. The CLI and the tests
// implement it too.
class LinkUi : public util::UserInterface {
 public:
  // The detailed log ListaTextos and the summary log Memo1.
  virtual void AnadirTexto(std::string_view line) = 0;
  virtual void AnadirResumen(std::string_view line) = 0;
  virtual void clearTextos() = 0;
  virtual void clearResumen() = 0;

  // Status bar panel 1 and the window caption.
  virtual void setStatus(std::string_view text) = 0;
  virtual void setCaption(std::string_view text) = 0;
  // The caption of the search button ("Buscar  regulador:" + code, "Regulador: " + code).
  virtual void setSearchCaption(std::string_view /*text*/) {}

  // The progress bar PBScaneo.
  virtual void setProgress(int position, int maximum) = 0;
  virtual void showProgress(bool visible) = 0;

  // An input box; nullopt when cancelled.
  virtual std::optional<std::string> inputBox(std::string_view title, std::string_view prompt,
                                              std::string_view initial) = 0;

  // A fixed wait of the protocol; a window keeps its queue running meanwhile.
  virtual void wait(std::chrono::milliseconds time) = 0;

  // HabilitarControles and ActualizarBotones of the window.
  virtual void controlsEnabled(bool /*enabled*/) {}
  virtual void foundListChanged(const std::vector<TVLNEscuchado>& /*list*/) {}

  // The window closes itself at the end of a transfer (or when there is no program).
  virtual void closeWindow() {}
};

}  // namespace veltra::link
