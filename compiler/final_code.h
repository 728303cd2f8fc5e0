#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltra::compiler {

// One instruction the controller's interpreter executes.
struct TCodigoFinal {
  std::string Mnemonico;
  std::string Linea;  // source line in decimal; empty for generated instructions
  uint8_t Codigo = 0;
  uint8_t Tipo = 0;
  uint8_t Modo = 0;
  uint8_t Bloque = 0;
  uint8_t Offset = 0;
  int32_t Valor = 0;
  std::string Etiqueta;
};

struct TSaltos {
  std::string Etiqueta;
  int32_t Posicion = 0;
};

// Addressing modes.
inline constexpr uint8_t kModoConstante = 0;
inline constexpr uint8_t kModoGlobal = 1;
inline constexpr uint8_t kModoParametro = 3;
inline constexpr uint8_t kModoSinAmbito = 4;
inline constexpr uint8_t kModoSalto = 5;

// The controller library's routine numbers (CALL_LIB operands).
inline constexpr std::array<std::string_view, 54> RutinasLibreria = {
    "ABS",          "MilisegundosTranscurridos", "GetMilisegundos", "Reset",
    "ArrancaTimer", "ParaTimer",                 "TimerCumplido",   "ResetTimer",
    "GetHora",      "GetMinutos",                "GetSegundos",     "GetDia",
    "GetMes",       "GetAnio",                   "GetDiaSemana",    "SetHora",
    "SetMinutos",   "SetSegundos",               "SetDia",          "SetMes",
    "SetAnio",      "SetDiaSemana",              "EstaDentroDeHorario", "HoraIni",
    "HoraFin",      "MinIni",                    "MinFin",          "InputHoraIni",
    "InputHoraFin", "InputMinIni",               "InputMinFin",     "InputDias",
    "Dias",         "DesHabilitaZur",            "EstadoZur",       "HabilitaZur",
    "Pause",        "TemperaturaKTY",            "Cls",             "Input",
    "TemperaturaDisplay", "InicioEdicion",       "EnEdicion",       "ValorEditado",
    "PEEK",         "POKE",                      "Beep",            "ValorContadorTimer",
    "Historico",    "Humedad",                   "Luminosidad",     "Tension",
    "Intensidad",   "InicioPrograma",
};

// A text read as an integer the way the line fields are: 0 when it is not one.
int32_t lineaComoEntero(std::string_view text);

// The greatest source line among instructions 1..pc; 0 for pc <= 0 or an empty list.
int LineaDeInstruccion(const std::vector<TCodigoFinal>& lista, int pc);

// Position of the first instruction of a source line; 0 when the line has none.
int InstruccionDeLinea(const std::vector<TCodigoFinal>& lista, int linea);

}  // namespace veltra::compiler
