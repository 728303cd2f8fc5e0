#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/intermediate_code.h"
#include "compiler/line_recycler.h"
#include "compiler/messages.h"
#include "compiler/operand.h"
#include "compiler/result.h"
#include "compiler/scanner.h"
#include "compiler/symbols.h"
#include "compiler/text_store.h"

namespace veltra::compiler {

// Where the statements have got to: declarations are accepted only at the start, SUBs
// only after them. Set by the statement reduced last.
enum class FaseDeclaracion {
  Inicio = 0,
  Subrutinas = 1,
  If = 2,
  Asignacion = 3,
  Llamada = 4,
  While = 5,
  For = 6,
  Print = 7,
  EnviaSms = 8,
};

// The parser and its semantic actions: it pulls tokens from the scanner, checks each
// construct as it is reduced against the symbols, writes the trace of the "Parser" pane
// into the message list and emits the intermediate code. The trace's line state and the
// argument memory live as long as the parser; the rest is reset for each compilation.
class Parser {
 public:
  static constexpr int kAmbitos = 50;

  Parser(Scanner& scanner, Symbols& symbols, Mensajes& mensajes, const Listings& listings,
         LineRecycler& lineas);
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // The counters, the scopes and the intermediate list; fin is where an error at the end of
  // the input stands.
  void reiniciar(Diagnostico fin);
  // 0 when the whole input was accepted, 1 otherwise.
  int Parse();

  std::vector<TCodigoIntermedio> ListaIntermedia;
  std::array<std::string, kAmbitos + 1> TablaAmbitos;  // entries 1..50
  int AmbitoActual = 1;
  int ContadorEtiquetas = 0;
  FaseDeclaracion fase = FaseDeclaracion::Inicio;
  int lineaTrazada = 0;  // scanner line of the last trace; survives compilations

  // --- What the grammar's actions call ---
  Scanner& scanner() { return scanner_; }
  Mensajes& mensajes() { return mensajes_; }
  void syntaxError(std::string_view message);

  Valor declareVariable(Valor id, int32_t tipo);
  Valor declareArray(Valor id, const Valor& longitud, int32_t tipo);
  void checkDeclarationOrder(const Valor& declaracion);
  Valor integerLiteral(Valor literal);
  Valor realLiteral(Valor literal);
  Valor nameOperand(Valor referencia);
  Valor stringConstant(Valor cadena);
  Valor variableReference(Valor id, bool indexed);
  void arithmetic(const Valor& operador, uint8_t codigo, std::string_view simbolo);
  void comparison(const Valor& relop);
  void assignment(const Valor& destino);

  void ifMark(Valor& ifToken);
  void thenMark(const Valor& ifToken, const Valor& condicion);
  void elseMark(const Valor& ifToken);
  void endIf(const Valor& ifToken, const Valor& endifToken);
  void whileMark(Valor& whileToken);
  void doWhileMark(const Valor& whileToken);
  void wend(const Valor& whileToken, const Valor& wendToken);
  void forMark(Valor& forToken);
  void toMark(const Valor& forToken);
  void stepMark(const Valor& forToken);
  void stepVariable(Valor referencia);
  void next(const Valor& forToken);

  void subStart(Valor nombre);
  void parameter(Valor id, int32_t tipo);
  void subEnd(const Valor& nombre, const Valor& endsubToken);
  void returnInteger(const Valor& returnToken, Valor literal);
  void returnReal(const Valor& returnToken, Valor literal);
  void returnVariable(const Valor& returnToken, Valor id);
  void returnNothing(Valor token);

  enum class Argumento { Entero, Real, Nombre };
  Valor callArgument(Valor argumento, Argumento clase);
  Valor countFirst(Valor lista);
  Valor countNext(Valor lista);
  void call(const Valor& nombre, const Valor& argumentos);
  void popResult(const Valor& nombre);

  void print(const Valor& printToken, const Valor& x, const Valor& y, const Valor& items);
  void enviaSmsNumber(const Valor& token, const Valor& numero, const Valor& items);
  void enviaSmsVariable(const Valor& token, const Valor& referencia, const Valor& items);

 private:
  void Emit(uint8_t codigo, TOperando operando, int32_t etiqueta = 0);
  void Emit(uint8_t codigo, const Valor& valor);
  // A "--> " line of the "Parser" pane, from its pieces; traceAt starts it with "linea N ".
  void Trace(std::initializer_list<std::string_view> parts);
  // Checked here, so a compile without the pane does not build the pieces.
  void traceAt(int32_t linea, std::initializer_list<std::string_view> parts) {
    if (listings_.parser) traceLineAt(linea, parts);
  }
  void traceLineAt(int32_t linea, std::initializer_list<std::string_view> parts);
  void pushTrace(std::string_view head, std::initializer_list<std::string_view> parts);
  // The pseudo-instruction PREFIX + the operand's name, cut to a name's length.
  void emitLabelled(uint8_t codigo, TOperando operando, std::string_view prefijo,
                    int32_t etiqueta = 0);
  void newLabel(Valor& keyword);
  void labelStep(uint8_t codigo, const Valor& construct, std::string_view prefijo,
                 const Valor& lineOf, std::string_view traceWord = {});
  // The running SUB's name; empty in the main program.
  std::string_view ambito() const;
  Symbols::ClaseYTipo claseYTipo(const Valor& nombre, bool tipoPrimero);
  Valor literalOperand(Valor literal, int32_t tipo, std::string_view tracePrefix);
  Valor namedValue(Valor referencia, bool argument);
  void Report(const Valor& donde, std::string_view text) { mensajes_.Report(donde.lugar(), text); }
  // A text made by a step, kept for the rest of the parse.
  std::string_view keep(std::string_view text) { return texts_.keep(text); }

  Scanner& scanner_;
  Symbols& symbols_;
  Mensajes& mensajes_;
  const Listings& listings_;
  LineRecycler& lineas_;
  Diagnostico fin_;
  TextStore texts_;
  std::string argumentoAnterior_;  // argument memory: never cleared
  std::string ultimoArgumento_;
};

}  // namespace veltra::compiler
