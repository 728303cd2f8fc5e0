/*
 * Turns the choices of the unit dialog into the content of a ZurUnit: a quick configuration
 * expands to four module names, a code text is checked, and the chosen values are merged into the
 * unit. The functions share no state and don't call one another; aplicarZur stores the code
 * trimmed but otherwise as given.
 */
#include "project/zur_config.h"

#include <algorithm>

#include "util/ini_file.h"
#include "util/strict_int.h"

namespace veltra::project {

std::optional<std::array<std::string_view, 4>> modulosDeConfiguracion(
    std::string_view configuracion) {
  constexpr std::string_view kEntrada = "ENTRADA LOGICA";
  constexpr std::string_view kSalida = "SALIDA LOGICA";
  using Modulos = std::array<std::string_view, 4>;
  auto todos = [](std::string_view modulo) { return Modulos{modulo, modulo, modulo, modulo}; };
  if (configuracion == kConfiguracionesZur[2]) return todos(kEntrada);
  if (configuracion == kConfiguracionesZur[3]) return todos(kSalida);
  if (configuracion == kConfiguracionesZur[4]) return todos("ENTRADA ANALOGICA");
  if (configuracion == kConfiguracionesZur[5]) return todos("SALIDA ANALOGICA");
  if (configuracion == kConfiguracionesZur[6]) return Modulos{kEntrada, kEntrada, kSalida, kSalida};
  return std::nullopt;
}

bool codigoZurCorrecto(std::string_view texto) {
  const std::string_view trimmed = util::trimBlanks(texto);
  // "abc" becomes "999" and fails, while "999" itself passes. "07" fails because a value written
  // back has no leading zero.
  return trimmed == std::to_string(util::intOr(trimmed, 999));
}

void aplicarZur(ZurUnit& zur, std::string_view tipo,
                const std::array<std::optional<std::string>, 4>& modulos, std::string_view codigo) {
  zur.tipo = std::string(tipo);
  for (size_t m = 0; m < modulos.size(); ++m) {
    if (modulos[m]) zur.modulos[m] = *modulos[m];
  }
  zur.codigo = std::string(util::trimBlanks(codigo));
  // Tested on the merged modules, so a kept "CONTADOR RAPIDO" stops the unit from being emptied.
  // Emptying leaves the code set above.
  const bool vacia = std::all_of(zur.modulos.begin(), zur.modulos.end(),
                                 [](const std::string& modulo) { return modulo == "NADA"; });
  if (vacia) {
    zur.tipo.clear();
    for (std::string& modulo : zur.modulos) modulo.clear();
  }
}

}  // namespace veltra::project
