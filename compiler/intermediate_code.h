#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/line_recycler.h"
#include "compiler/operand.h"

namespace veltra::compiler {

// Intermediate opcodes: 0..28 share the final instruction set's mnemonics; 100 and above
// are the structured pseudo-instructions, listed by their operand's name.
namespace op {
enum Opcode : uint8_t {
  STORE = 0,
  LOAD = 1,
  ADD = 2,
  SUB = 3,
  MUL = 4,
  DIV = 5,
  EQ = 6,
  GE = 7,
  GT = 8,
  LE = 9,
  LT = 10,
  NE = 11,
  JMP = 12,
  FINPRG = 13,
  NOP = 14,
  AND = 15,
  OR = 16,
  FJMP = 17,
  LDX = 18,
  STX = 19,
  LOAD_DIR = 20,  // "LOAD@"
  RET = 21,
  CALL = 22,
  POP = 23,
  MOD = 24,  // "%"
  MENOS1 = 25,
  CALL_LIB = 26,
  PRINT = 27,
  ENVIA_SMS = 28,
  IF = 100,
  THEN = 101,
  ELSE = 102,
  ENDIF = 103,
  WHILE = 104,
  WEND = 105,
  DOWHILE = 106,
  FOR = 107,
  TO = 108,
  NEXT = 109,
  STEP = 110,
  INI_SUB = 112,
  FIN_SUB = 113,
  CALL_SUB = 114,
};
}  // namespace op

inline constexpr uint8_t kPrimerPseudo = 100;

// Mnemonics of opcodes 0..28, shared with final code.
inline constexpr std::array<std::string_view, 29> kMnemonicos = {
    "STORE", "LOAD", "ADD",  "SUB",    "MUL", "DIV",    "EQ_",      "GE_",   "GT_",      "LE_",
    "LT_",   "NE_",  "JMP",  "FINPRG", "NOP", "AND",    "OR",       "FJMP",  "LDX",      "STX",
    "LOAD@", "RET",  "CALL", "POP",    "%",   "MENOS1", "CALL_LIB", "PRINT", "EnviaSms",
};

// One intermediate instruction. Etiqueta is the construct number of an IF, WHILE or FOR
// marker (the number in its name), which final code resolves its jumps by.
struct TCodigoIntermedio {
  uint8_t Codigo = 0;
  int32_t Etiqueta = 0;
  TOperando Operando;
};

// Appends the "Código intermedio" pane's lines (unless lines is null); structured
// pseudo-instructions get line 0 in the list itself, as final code expects.
void listarIntermedio(std::vector<TCodigoIntermedio>& lista, std::vector<std::string>* lines,
                      LineRecycler& lineas);

}  // namespace veltra::compiler
