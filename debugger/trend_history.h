#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "debugger/watch_csv.h"

namespace veltra::debugger {

// The samples behind the live trend plot: every refresh while animating, kept for a limited
// span, with one series per watched variable whose values are numbers.
class TrendHistory {
 public:
  using Reloj = std::chrono::system_clock;
  using Punto = std::pair<Reloj::time_point, double>;

  explicit TrendHistory(std::chrono::minutes conservar = std::chrono::minutes(60))
      : conservar_(conservar) {}

  // Adds a sample and forgets those older than the kept span before it.
  void Anadir(MuestraWatch muestra);
  void Vaciar() { muestras_.clear(); }

  const std::deque<MuestraWatch>& muestras() const { return muestras_; }
  // The variable names of the kept samples, in the order they first appear.
  std::vector<std::string> Nombres() const;
  // The points of one variable from the given time on; a value that is not a number
  // ("-", "?", a failed read) leaves a gap.
  std::vector<Punto> Serie(const std::string& nombre, Reloj::time_point desde) const;

  // The kept samples as the watch CSV writes them; false when the file cannot be written.
  bool EscribirCsv(const std::filesystem::path& fichero) const;

 private:
  std::chrono::minutes conservar_;
  std::deque<MuestraWatch> muestras_;
};

// A value text as a number; nullopt when it is none.
std::optional<double> ValorNumerico(std::string_view texto);

}  // namespace veltra::debugger
