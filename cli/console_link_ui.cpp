/*
 * Puts the link engine's messages and progress bar on a console. The bar shares the console with
 * the text, so messages and questions clear it first. A bar appears only while the engine has it
 * shown and its kind is wanted; for transfers, transferring_ must also be set, which clearResumen
 * does and the next message undoes.
 */
#include "cli/console_link_ui.h"

#include <ostream>
#include <thread>

#include "cli/console_text.h"

namespace veltra::cli {

namespace {

// The messages that tell what a command achieved; every other one is a diagnostic.
bool EsResultado(std::string_view text) {
  // The first text may go on after these words; the second must match in full.
  return text.rfind("Equipo programado", 0) == 0 || text == "Fecha y hora actualizadas";
}

}  // namespace

ConsoleLinkUi::ConsoleLinkUi(Console& console, ProgresoVisible progreso, std::ostream* log)
    : console_(console),
      progreso_(progreso),
      log_(log),
      progress_(console.err, console.errTerminal) {}

void ConsoleLinkUi::showMessage(std::string_view text) {
  transferring_ = false;
  progress_.Clear();
  const std::string line = TextoConsola(text);
  messages_.push_back(line);
  (EsResultado(line) ? console_.out : console_.err) << line << '\n' << std::flush;
  if (log_ != nullptr) *log_ << line << '\n';
}

bool ConsoleLinkUi::confirm(std::string_view question) {
  progress_.Clear();
  console_.err << TextoConsola(question) << " No\n";
  return false;
}

void ConsoleLinkUi::AnadirTexto(std::string_view line) {
  if (log_ != nullptr) *log_ << line << '\n';
}

void ConsoleLinkUi::AnadirResumen(std::string_view line) {
  if (log_ != nullptr) *log_ << line << '\n';
}

void ConsoleLinkUi::setProgress(int position, int maximum) {
  // Kept even when nothing is drawn, because showProgress draws from these values later.
  position_ = position;
  maximum_ = maximum;
  const bool wanted = progreso_ == ProgresoVisible::Busqueda ||
                      (progreso_ == ProgresoVisible::Transferencia && transferring_);
  if (shown_ && wanted) progress_.Show(position, maximum);
}

void ConsoleLinkUi::showProgress(bool visible) {
  shown_ = visible;
  // Each showing or hiding starts the bar afresh.
  progress_.Restart();
  if (!visible) {
    progress_.Clear();
    return;
  }
  // The engines set the bar before they show it.
  setProgress(position_, maximum_);
}

void ConsoleLinkUi::wait(std::chrono::milliseconds time) {
  std::this_thread::sleep_for(time);
}

}  // namespace veltra::cli
