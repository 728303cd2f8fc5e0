#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/intermediate_code.h"
#include "compiler/symbol_table.h"

namespace veltra::compiler {

// One instruction the controller's interpreter executes.
struct TCodigoFinal {
  const char* Mnemonico = "";  // of Codigo; empty for the start jump
  int32_t Linea = 0;           // source line; 0 for markers and generated instructions
  uint8_t Codigo = 0;
  uint8_t Tipo = 0;
  uint8_t Modo = 0;
  uint8_t Bloque = 0;
  uint8_t Offset = 0;
  int32_t Valor = 0;
  int32_t Etiqueta = 0;  // the jump label it is patched by while generating; 0 for none
};

// Addressing modes.
inline constexpr uint8_t kModoConstante = 0;
inline constexpr uint8_t kModoGlobal = 1;
inline constexpr uint8_t kModoParametro = 3;
inline constexpr uint8_t kModoSinAmbito = 4;
inline constexpr uint8_t kModoSalto = 5;

// GenerarCodigoFinal's translation: the intermediate list to the instruction list, the
// structured markers turned into jumps whose targets are absolute positions. Labels are
// integers: the construct number the front end gave each IF, WHILE and FOR, and the
// SUB start labels.
class CodeGenerator {
 public:
  // The positions one IF, WHILE or FOR construct records, 0 until recorded, and the jumps
  // that wait for a target.
  struct Construccion {
    int32_t fjmp = 0;       // THEN: the FJMP after the condition
    int32_t jmp = 0;        // ELSE: the JMP that ends the THEN branch
    int32_t condicion = 0;  // WHILE: the condition's first instruction
    int32_t hasta = 0;      // TO: the LOAD of the loop variable
    int32_t paso = 0;       // STEP: the LOAD of the step value
    int32_t salida = 0;     // DOWHILE's FJMP, aimed past the loop at WEND
    int32_t limite = 0;     // STEP's LE_, aimed past the loop at NEXT
  };

  // A translation that cannot go on: its message and the operand it stands at.
  struct Fallo {
    std::string mensaje;
    Lugar donde;
  };

  // Builds lista from the intermediate list against the placed symbols; FINPRG takes
  // lineaFinal. On a failure the list keeps what was appended before it.
  std::optional<Fallo> generar(const std::vector<TCodigoIntermedio>& intermedio,
                               const SymbolTable& tabla, int32_t lineaFinal,
                               std::vector<TCodigoFinal>& lista);

  // Modal messages of operands without a scope ("Error 18", "Error 19") of the last run,
  // which the caller shows.
  const std::vector<std::string>& avisos() const { return avisos_; }

  // What the last run recorded: a construct's positions (none past the highest label), and
  // the first instruction of a SUB by its label ("INI_SUB_" + name), 0 when unrecorded.
  const Construccion* construccion(int32_t etiqueta) const;
  int32_t inicioSubrutina(std::string_view etiqueta) const;

  // Frees the last run's records.
  void liberar();

 private:
  class Run;
  std::vector<Construccion> construcciones_;  // by label number
  std::unordered_map<std::string, int32_t> subrutinas_;
  std::vector<std::string> avisos_;
};

// The greatest source line among instructions 1..pc; 0 for pc <= 0 or an empty list.
int LineaDeInstruccion(const std::vector<TCodigoFinal>& lista, int pc);

// Position of the first instruction of a source line; 0 when the line has none.
int InstruccionDeLinea(const std::vector<TCodigoFinal>& lista, int linea);

}  // namespace veltra::compiler
