/*
 * Keeps recent debug panel samples and turns them into plot series or a CSV file. Anadir appends
 * to one deque and trims its front; Nombres, Serie and EscribirCsv only read it. Serie turns the
 * stored texts into numbers through ValorNumerico, while the CSV keeps them as text.
 */
#include "debugger/trend_history.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "util/atomic_write.h"
#include "util/ini_file.h"

namespace veltra::debugger {

std::optional<double> ValorNumerico(std::string_view texto) {
  texto = util::trimBlanks(texto);
  // std::from_chars accepts no leading plus sign, so "+2.5" is read as "2.5".
  if (!texto.empty() && texto.front() == '+') texto.remove_prefix(1);
  double valor = 0;
  const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // The whole text must be consumed, so "12 V" is no number; from_chars also accepts "inf" and
  // "nan", which the finite test refuses.
  if (texto.empty() || error != std::errc() || fin != texto.data() + texto.size() ||
      !std::isfinite(valor)) {
    return std::nullopt;
  }
  return valor;
}

void TrendHistory::Anadir(MuestraWatch muestra) {
  // Computed before the sample is moved away, and from its own time: with 60 minutes kept, a
  // sample at 12:00 drops front samples before 11:00 but not one at exactly 11:00.
  const Reloj::time_point limite = muestra.hora - conservar_;
  muestras_.push_back(std::move(muestra));
  while (!muestras_.empty() && muestras_.front().hora < limite) muestras_.pop_front();
}

std::vector<std::string> TrendHistory::Nombres() const {
  std::vector<std::string> nombres;
  for (const MuestraWatch& m : muestras_) {
    for (const auto& [nombre, valor] : m.valores) {
      if (std::find(nombres.begin(), nombres.end(), nombre) == nombres.end()) {
        nombres.push_back(nombre);
      }
    }
  }
  return nombres;
}

std::vector<TrendHistory::Punto> TrendHistory::Serie(const std::string& nombre,
                                                     Reloj::time_point desde) const {
  std::vector<Punto> puntos;
  for (const MuestraWatch& m : muestras_) {
    if (m.hora < desde) continue;
    for (const auto& [n, texto] : m.valores) {
      if (n != nombre) continue;
      if (const std::optional<double> v = ValorNumerico(texto)) puntos.emplace_back(m.hora, *v);
      break;
    }
  }
  return puntos;
}

bool TrendHistory::EscribirCsv(const std::filesystem::path& fichero) const {
  const std::vector<std::string> nombres = Nombres();
  std::string texto = CabeceraCsv(nombres);
  for (const MuestraWatch& m : muestras_) texto += LineaCsv(m, nombres);
  return !util::writeFileAtomically(fichero, texto).has_value();
}

}  // namespace veltra::debugger
