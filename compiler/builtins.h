/*
 * Fixed tables of the names the BASIC compiler knows without a declaration: library routines, with
 * their parameter counts and numbers, and constants. The routines are kept in registration order,
 * and RutinasLibreria is derived from them at compile time to go from number to name. A routine is
 * therefore added or renamed in one place only.
 */
#pragma once

#include <array>
#include <string_view>

namespace veltra::compiler {

// The names are views of string literals, so an entry owns no memory and stays valid for the whole
// run.
struct RutinaIntegrada {
  std::string_view nombre;  // as the instruction palette shows it
  int parametros;
  int numero;  // the controller library's routine number, the CALL_LIB operand
};

// The controller's library routines in the order they are registered.
inline constexpr std::array<RutinaIntegrada, 54> kRutinasIntegradas = {{
    {"ABS", 1, 0},
    {"POKE", 2, 45},
    {"PEEK", 2, 44},
    {"InicioEdicion", 3, 41},
    {"EnEdicion", 0, 42},
    {"InputDias", 1, 31},
    {"Dias", 2, 32},
    {"DesHabilitaZur", 1, 33},
    {"EstadoZur", 1, 34},
    {"HabilitaZur", 1, 35},
    {"EstaDentroDeHorario", 1, 22},
    {"InputMinFin", 1, 30},
    {"InputMinIni", 1, 29},
    {"InputHoraIni", 1, 27},
    {"ValorContadorTimer", 1, 47},
    {"InputHoraFin", 1, 28},
    {"MinFin", 2, 26},
    {"MinIni", 2, 25},
    {"Historico", 2, 48},
    {"HoraIni", 2, 23},
    {"HoraFin", 2, 24},
    {"ArrancaTimer", 1, 4},
    {"TemperaturaKTY", 1, 37},
    {"Humedad", 1, 49},
    {"Luminosidad", 1, 50},
    {"Tension", 1, 51},
    {"Intensidad", 1, 52},
    {"Pause", 1, 36},
    {"Cls", 0, 38},
    {"ValorEditado", 0, 43},
    {"TemperaturaDisplay", 0, 40},
    {"GetMilisegundos", 0, 2},
    {"Input", 0, 39},
    {"GetMinutos", 0, 9},
    {"GetMes", 0, 12},
    {"GetHora", 0, 8},
    {"GetAnio", 0, 13},
    {"GetDia", 0, 11},
    {"GetDiaSemana", 0, 14},
    {"GetSegundos", 0, 10},
    {"InicioPrograma", 0, 53},
    {"SetDiaSemana", 1, 21},
    {"SetHora", 1, 15},
    {"SetMinutos", 1, 16},
    {"SetSegundos", 1, 17},
    {"SetDia", 1, 18},
    {"Beep", 1, 46},
    {"SetMes", 1, 19},
    {"SetAnio", 1, 20},
    {"MilisegundosTranscurridos", 1, 1},
    {"ParaTimer", 1, 5},
    {"Reset", 0, 3},
    {"ResetTimer", 1, 7},
    {"TimerCumplido", 1, 6},
}};

// RutinasLibreria: the routine names by their library number.
inline constexpr std::array<std::string_view, kRutinasIntegradas.size()> RutinasLibreria = [] {
  // Sorts the names by number: POKE is second in the list but lands at index 45. The numbers must
  // run from 0 to 53 without repeats, as they do now. A repeated one would overwrite a name and
  // leave another index blank, while one of 54 or more would not compile.
  std::array<std::string_view, kRutinasIntegradas.size()> names{};
  for (const RutinaIntegrada& rutina : kRutinasIntegradas) {
    names[static_cast<size_t>(rutina.numero)] = rutina.nombre;
  }
  return names;
}();

// The value is kept as text, even where it is a number. Some names have a second spelling without
// the underscore, such as TECLA_0 and TECLA0, both "48"; a change to one must be made to the
// other.
struct ConstantePredefinida {
  std::string_view alias;
  std::string_view valor;
};

// Named constants every program may use, registered in this order.
inline constexpr std::array<ConstantePredefinida, 43> kConstantesPredefinidas = {{
    {"MEMORIA", "0"},
    {"HORARIO", "1"},
    {"SI", "1"},
    {"NO", "0"},
    {"ON", "1"},
    {"OFF", "0"},
    {"NINGUNA_TECLA", "0"},
    {"NINGUNATECLA", "0"},
    {"YES", "1"},
    {"NO_COMUNICA", "4"},
    {"NOCOMUNICA", "4"},
    {"EN_RESET", "3"},
    {"ENRESET", "3"},
    {"DESHABILITADA", "2"},
    {"OK", "1"},
    {"TECLA_0", "48"},
    {"TECLA_1", "49"},
    {"TECLA_2", "50"},
    {"TECLA_3", "51"},
    {"TECLA_4", "52"},
    {"TECLA_5", "53"},
    {"TECLA_6", "54"},
    {"TECLA_7", "55"},
    {"TECLA_8", "56"},
    {"TECLA_9", "57"},
    {"TECLA_PUNTO", "46"},
    {"TECLA_ARRIBA", "11"},
    {"TECLA_ABAJO", "12"},
    {"TECLA_INTRO", "13"},
    {"TECLA0", "48"},
    {"TECLA1", "49"},
    {"TECLA2", "50"},
    {"TECLA3", "51"},
    {"TECLA4", "52"},
    {"TECLA5", "53"},
    {"TECLA6", "54"},
    {"TECLA7", "55"},
    {"TECLA8", "56"},
    {"TECLA9", "57"},
    {"TECLAPUNTO", "46"},
    {"TECLAARRIBA", "11"},
    {"TECLAABAJO", "12"},
    {"TECLAINTRO", "13"},
}};

}  // namespace veltra::compiler
