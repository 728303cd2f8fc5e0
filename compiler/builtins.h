#pragma once

#include <array>
#include <string_view>

namespace veltra::compiler {

struct RutinaIntegrada {
  std::string_view nombre;
  int parametros;
};

// The controller's library routines in the order they are registered.
inline constexpr std::array<RutinaIntegrada, 54> kRutinasIntegradas = {{
    {"ABS", 1},
    {"Poke", 2},
    {"Peek", 2},
    {"InicioEdicion", 3},
    {"EnEdicion", 0},
    {"InputDias", 1},
    {"Dias", 2},
    {"DesHabilitaZur", 1},
    {"EstadoZur", 1},
    {"HabilitaZur", 1},
    {"EstaDentroDeHorario", 1},
    {"InputMinFin", 1},
    {"InputMinIni", 1},
    {"InputHoraIni", 1},
    {"ValorContadorTimer", 1},
    {"InputHoraFin", 1},
    {"MinFin", 2},
    {"MinIni", 2},
    {"Historico", 2},
    {"HoraIni", 2},
    {"HoraFin", 2},
    {"ArrancaTimer", 1},
    {"TemperaturaKTY", 1},
    {"Humedad", 1},
    {"Luminosidad", 1},
    {"Tension", 1},
    {"Intensidad", 1},
    {"Pause", 1},
    {"Cls", 0},
    {"ValorEditado", 0},
    {"TemperaturaDisplay", 0},
    {"GetMilisegundos", 0},
    {"input", 0},
    {"GetMinutos", 0},
    {"GetMes", 0},
    {"GetHora", 0},
    {"GetAnio", 0},
    {"GetDia", 0},
    {"GetDiaSemana", 0},
    {"GetSegundos", 0},
    {"InicioPrograma", 0},
    {"SetDiaSemana", 1},
    {"SetHora", 1},
    {"SetMinutos", 1},
    {"SetSegundos", 1},
    {"SetDia", 1},
    {"Beep", 1},
    {"SetMes", 1},
    {"SetAnio", 1},
    {"MilisegundosTranscurridos", 1},
    {"ParaTimer", 1},
    {"Reset", 0},
    {"ResetTimer", 1},
    {"TimerCumplido", 1},
}};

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
