#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "project/project_model.h"

namespace veltra::project {

// Module types the unit dialog offers: every one but "CONTADOR RAPIDO", which a file may
// still carry.
inline constexpr std::array<std::string_view, 7> kModulosOfrecidos = {
    "NADA",
    "SALIDA LOGICA",
    "ENTRADA LOGICA",
    "ENTRADA ANALOGICA",
    "SALIDA ANALOGICA",
    "CONTADOR LENTO",
    "SALIDA LOGICA TEMPORIZADA",
};

// The four module types a quick configuration stands for; nullopt for "NADA", "MODULAR"
// and texts that are no quick configuration, which leave the modules as they are.
std::optional<std::array<std::string_view, 4>> modulosDeConfiguracion(
    std::string_view configuracion);

// A unit code text is right when, trimmed, it reads the same as its value written back in
// decimal (999 standing for a text that is no number).
bool codigoZurCorrecto(std::string_view texto);

// "Aplicar" of the unit dialog. A module left without a choice (a type the dialog does not
// offer) keeps its text; a unit whose four modules are all "NADA" is emptied.
void aplicarZur(ZurUnit& zur, std::string_view tipo,
                const std::array<std::optional<std::string>, 4>& modulos, std::string_view codigo);

}  // namespace veltra::project
