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

  TOperando declareVariable(TOperando id, int32_t tipo);
  TOperando declareArray(TOperando id, const TOperando& longitud, int32_t tipo);
  void checkDeclarationOrder(const TOperando& declaracion);
  TOperando integerLiteral(TOperando literal);
  TOperando realLiteral(TOperando literal);
  TOperando nameOperand(TOperando referencia);
  TOperando stringConstant(TOperando cadena);
  TOperando variableReference(TOperando id, bool indexed);
  void arithmetic(const TOperando& operador, uint8_t codigo, std::string_view simbolo);
  void comparison(const TOperando& relop);
  void assignment(const TOperando& destino);

  void ifMark(TOperando& ifToken);
  void thenMark(const TOperando& ifToken, const TOperando& condicion);
  void elseMark(const TOperando& ifToken);
  void endIf(const TOperando& ifToken, const TOperando& endifToken);
  void whileMark(TOperando& whileToken);
  void doWhileMark(const TOperando& whileToken);
  void wend(const TOperando& whileToken, const TOperando& wendToken);
  void forMark(TOperando& forToken);
  void toMark(const TOperando& forToken);
  void stepMark(const TOperando& forToken);
  void stepVariable(TOperando referencia);
  void next(const TOperando& forToken);

  void subStart(TOperando nombre);
  void parameter(TOperando id, int32_t tipo);
  void subEnd(const TOperando& nombre, const TOperando& endsubToken);
  void returnInteger(const TOperando& returnToken, TOperando literal);
  void returnReal(const TOperando& returnToken, TOperando literal);
  void returnVariable(const TOperando& returnToken, TOperando id);
  void returnNothing(TOperando token);

  enum class Argumento { Entero, Real, Nombre };
  TOperando callArgument(TOperando argumento, Argumento clase);
  TOperando countFirst(TOperando lista);
  TOperando countNext(TOperando lista);
  void call(const TOperando& nombre, const TOperando& argumentos);
  void popResult(const TOperando& nombre);

  void print(const TOperando& printToken, const TOperando& x, const TOperando& y,
             const TOperando& items);
  void enviaSmsNumber(const TOperando& token, const TOperando& numero, const TOperando& items);
  void enviaSmsVariable(const TOperando& token, const TOperando& referencia,
                        const TOperando& items);

 private:
  void Emit(uint8_t codigo, TOperando operando, int32_t etiqueta = 0);
  // A "--> " line of the "Parser" pane, from its pieces; traceAt starts it with "linea N ".
  void Trace(std::initializer_list<std::string_view> parts);
  void traceAt(const TOperando& operando, std::initializer_list<std::string_view> parts);
  void pushTrace(std::string_view head, std::initializer_list<std::string_view> parts);
  void emitLabelled(uint8_t codigo, TOperando operando, std::string_view prefijo,
                    int32_t etiqueta = 0);
  void newLabel(TOperando& keyword);
  void labelStep(uint8_t codigo, const TOperando& construct, std::string_view prefijo,
                 const TOperando& lineOf, std::string_view traceWord = {});
  // The running SUB's name; empty in the main program.
  std::string_view ambito() const;
  Symbols::ClaseYTipo claseYTipo(const TOperando& nombre, bool tipoPrimero);
  TOperando literalOperand(TOperando literal, int32_t tipo, std::string_view tracePrefix);
  TOperando namedValue(TOperando referencia, bool argument);
  void Report(const TOperando& donde, std::string_view text) { mensajes_.Report(donde, text); }

  Scanner& scanner_;
  Symbols& symbols_;
  Mensajes& mensajes_;
  const Listings& listings_;
  LineRecycler& lineas_;
  Diagnostico fin_;
  std::string argumentoAnterior_;  // argument memory: never cleared
  std::string ultimoArgumento_;
};

}  // namespace veltra::compiler
