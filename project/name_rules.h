#pragma once

#include <array>
#include <string_view>

#include "project/declaration_grids.h"

namespace veltra::project {

// Names of the language's predefined constants, which no declaration may take.
inline constexpr std::array<std::string_view, 43> kNombresReservados = {
    "MEMORIA",
    "HORARIO",
    "ON",
    "NINGUNA_TECLA",
    "NINGUNATECLA",
    "OFF",
    "SI",
    "NO",
    "YES",
    "OK",
    "TECLA_0",
    "TECLA_1",
    "TECLA_2",
    "TECLA_3",
    "TECLA_4",
    "TECLA_5",
    "TECLA_6",
    "TECLA_7",
    "TECLA_8",
    "TECLA_9",
    "TECLA_INTRO",
    "TECLA_ABAJO",
    "TECLA_ARRIBA",
    "TECLA0",
    "TECLA1",
    "TECLA2",
    "TECLA3",
    "TECLA4",
    "TECLA5",
    "TECLA6",
    "TECLA7",
    "TECLA8",
    "TECLA9",
    "TECLAINTRO",
    "TECLAABAJO",
    "TECLAARRIBA",
    "TECLA_PUNTO",
    "TECLAPUNTO",
    "EN_RESET",
    "ENRESET",
    "NO_COMUNICA",
    "NOCOMUNICA",
    "DESHABILITADA",
};

// Repairs the name of a slot so that it can be declared: spaces removed, "Variable" put
// before a leading digit, "_" appended until no other name cell (of the variable grids,
// the ZUR points, the timers and the schedules) and no reserved name equals it, ignoring
// case. The cell keeps the case the user typed. Names are never refused.
void validarNombre(ProjectModel& model, Rejilla rejilla, size_t slot);

}  // namespace veltra::project
