// The semantic steps the parser runs when it reduces a rule: checks, trace lines and the
// intermediate code.
#include <charconv>
#include <string>

#include "compiler/line_text.h"
#include "compiler/parser.h"
#include "compiler/text.h"
#include "util/prefault.h"
#include "util/strict_int.h"

namespace veltra::compiler {

namespace {

// Type words of declarations and parameters, by type code.
std::string_view palabraTipo(int32_t tipo) {
  // Each word is padded to nine characters so that the names after it line up in the traces. A
  // code with no case of its own reads as LONG.
  switch (tipo) {
    case kTipoInteger:
      return "_INTEGER ";
    case kTipoChar:
      return "_Char    ";
    case kTipoByte:
      return "_BYTE    ";
    case kTipoFloat:
      return "_FLOAT   ";
    default:
      return "_LONG    ";
  }
}

// List values carry their length as decimal text in Nombre, written by countFirst and countNext;
// this turns it back into a number.
int32_t count(const Valor& lista) {
  return util::intOr(lista.Nombre, 0);
}

}  // namespace

Parser::Parser(Scanner& scanner, Symbols& symbols, Mensajes& mensajes, const Listings& listings,
               LineRecycler& lineas)
    : scanner_(scanner),
      symbols_(symbols),
      mensajes_(mensajes),
      listings_(listings),
      lineas_(lineas) {}

// The scanner must already hold the new source, because the size of the list is estimated from it.
// A source of 30000 bytes reserves room for 10000 instructions and backs the memory of the first
// 7500.
void Parser::reiniciar(Diagnostico fin) {
  // Dense code makes about one intermediate instruction per 3 source bytes, typical code
  // one per 4: the memory of those is backed at once, the rest as it is reached.
  const size_t expected = scanner_.source().size() / 3;
  ContadorEtiquetas = 0;
  fase = FaseDeclaracion::Inicio;
  // Scope 1 is the main program. Each SUB entered adds one, and the RETURN steps compare with 1 to
  // tell whether they stand inside a SUB.
  AmbitoActual = 1;
  TablaAmbitos[1] = "MAIN";
  ListaIntermedia.clear();
  // clear() keeps the capacity, so a later compilation of a source no larger skips this, unless
  // Compiler::liberar has replaced the list in between.
  if (expected > ListaIntermedia.capacity()) {
    ListaIntermedia.reserve(expected);
    util::prefault(ListaIntermedia.data(),
                   scanner_.source().size() / 4 * sizeof(TCodigoIntermedio));
  }
  texts_.clear();
  fin_ = std::move(fin);
}

// Takes a finished operand by value, so callers that built one for this instruction can move it
// in.
void Parser::Emit(uint8_t codigo, TOperando operando, int32_t etiqueta) {
  TCodigoIntermedio& i = ListaIntermedia.emplace_back();
  i.Codigo = codigo;
  i.Etiqueta = etiqueta;
  i.Operando = std::move(operando);
}

// The record of a value, built in its place in the list.
void Parser::Emit(uint8_t codigo, const Valor& valor) {
  // Only the fields a Valor carries are set. The label, Bloque and Offset keep their defaults, so
  // a construct that needs a label goes through emitLabelled instead.
  TCodigoIntermedio& i = ListaIntermedia.emplace_back();
  i.Codigo = codigo;
  TOperando& o = i.Operando;
  o.Linea = valor.Linea;
  o.Columna = valor.Columna;
  o.Nombre = valor.Nombre;
  o.Clase = valor.Clase;
  o.Tipo = valor.Tipo;
  o.NumElementos = valor.NumElementos;
}

std::string_view Parser::ambito() const {
  // The main program is given as an empty scope, not as "MAIN". Inside a SUB the result is the
  // name subStart stored, which is cut to 30 characters.
  if (AmbitoActual <= 1) return {};
  return TablaAmbitos[static_cast<size_t>(AmbitoActual)];
}

Symbols::ClaseYTipo Parser::claseYTipo(const Valor& nombre, bool tipoPrimero) {
  return symbols_.claseYTipo(nombre.Nombre, nombre.lugar(), tipoPrimero, ambito());
}

void Parser::Trace(std::initializer_list<std::string_view> parts) {
  pushTrace({}, parts);
}

// A trace line that starts with "linea N " of a source line.
void Parser::traceLineAt(int32_t linea, std::initializer_list<std::string_view> parts) {
  char text[24] = "linea ";
  // An int32_t takes at most 11 characters, so the head needs at most 6 + 11 + 1 = 18 of the 24
  // bytes. The end passed to to_chars leaves a byte free for the space.
  char* end = std::to_chars(text + 6, text + sizeof text - 1, linea).ptr;
  *end++ = ' ';
  pushTrace(std::string_view(text, static_cast<size_t>(end - text)), parts);
}

// Built in one piece: traces are the most frequent lines of a compilation.
void Parser::pushTrace(std::string_view head, std::initializer_list<std::string_view> parts) {
  // With the pane switched off neither the trace nor its separator is stored. Errors do not come
  // through here, so they are unaffected.
  if (!listings_.parser) return;
  std::vector<std::string>& ListaMensajes = mensajes_.ListaMensajes;
  // The separator depends on how many line ends the scanner has read, not on the line named in the
  // trace. Traces made while that count stands still form one group. The blank entry stays in the
  // message list, but route drops it when it fills the panes.
  if (scanner_.lines() != lineaTrazada) {
    ListaMensajes.emplace_back(" ");
    lineaTrazada = scanner_.lines();
  }
  LineText line;
  // The arrow is what route in the pipeline looks for to send a line to the "Parser" pane; a trace
  // without it would land in "Compilador".
  line.put("--> ").put(head);
  for (std::string_view part : parts) line.put(part);
  line.addTo(ListaMensajes, lineas_);
}

void Parser::emitLabelled(uint8_t codigo, TOperando operando, std::string_view prefijo,
                          int32_t etiqueta) {
  // The prefix goes in before the cut, so a name that is too long loses characters at its end and
  // the prefix stays whole. The label number also travels apart in etiqueta and is not affected by
  // the cut.
  operando.Nombre.insert(0, prefijo);
  if (operando.Nombre.size() > kMaxNombre) operando.Nombre.resize(kMaxNombre);
  Emit(codigo, std::move(operando), etiqueta);
}

// --- Declarations ---

// A step goes on after a failing check: the symbol table then does nothing, but traces
// and code are written to the step's end.
Valor Parser::declareVariable(Valor id, int32_t tipo) {
  id.Clase = kClaseVariable;
  id.Tipo = tipo;
  symbols_.Insert(id.operando(), kSinSituar, kSinSituar);
  traceAt(id.Linea, {"Variable ", palabraTipo(tipo), id.Nombre});
  return id;
}

Valor Parser::declareArray(Valor id, const Valor& longitud, int32_t tipo) {
  const int64_t elementos = digitsValue(longitud.Nombre);
  // The upper limit is what the uint8_t NumElementos can hold. Lengths 0 and 256 are both
  // reported, and the step then goes on with 0 elements.
  const bool valida = elementos >= 1 && elementos <= 255;
  if (!valida) {
    Report(longitud, "Error : la longitud del array " + std::string(id.Nombre) +
                         " ha de estar entre 1 y 255");
  }
  id.Clase = kClaseVariable;
  // The array type is the element type shifted by kTipoArray, which is what esArray tells apart
  // later. The trace below still shows the word of the element type.
  id.Tipo = kTipoArray + tipo;
  id.NumElementos = valida ? static_cast<uint8_t>(elementos) : 0;
  symbols_.Insert(id.operando(), kSinSituar, kSinSituar);
  traceAt(id.Linea, {"Variable ", palabraTipo(tipo), id.Nombre});
  return id;
}

void Parser::checkDeclarationOrder(const Valor& declaracion) {
  // The first SUB moves the phase past Inicio, and subEnd sets it to Subrutinas rather than back
  // to Inicio, so a declaration that follows a SUB is reported here.
  if (fase > FaseDeclaracion::Inicio) {
    mensajes_.ReportSinLinea(
        declaracion.lugar(),
        "Error 1: Las variables han de ser declaradas al principio del programa");
  }
}

// --- Operands ---

Valor Parser::literalOperand(Valor literal, int32_t tipo, std::string_view tracePrefix) {
  literal.Clase = kClaseConstante;
  literal.Tipo = tipo;
  symbols_.Insert(literal.operando(), kSinSituar, kSinSituar);
  traceAt(literal.Linea, {tracePrefix, literal.Nombre});
  Emit(op::LOAD, literal);
  return literal;
}

Valor Parser::integerLiteral(Valor literal) {
  // An integer literal is typed LONG whatever its size, so 5 and 500000 give the same kind of
  // LOAD.
  return literalOperand(literal, kTipoLong, "Expresion: Numero   ");
}

Valor Parser::realLiteral(Valor literal) {
  return literalOperand(literal, kTipoFloat, "Expresion: Real     ");
}

// A name as a value: a named constant loads its value; a variable loads itself, or its
// address when it is a call argument. The name's class and type are the value's own.
Valor Parser::namedValue(Valor referencia, bool argument) {
  const std::string_view prefix = argument ? "parametro de llamada " : "Expresion: ";
  if (referencia.Clase == kClaseConstante) {
    // From here on the value carries the constant's text instead of its name. For a constant whose
    // value is 5 the trace ends in "Cte 5" and the LOAD holds "5". The text is kept in the
    // parser's store because a Valor only views its name.
    referencia.Nombre = keep(symbols_.valorConstante(referencia.Nombre, referencia.lugar()));
    traceAt(referencia.Linea, {prefix, argument ? "CTE: " : "Cte ", referencia.Nombre});
    Emit(op::LOAD, referencia);
    return referencia;
  }
  if (argument) referencia.Clase = kClaseVariable;
  traceAt(referencia.Linea, {prefix, argument ? "VARIABLE: " : "Variable ", referencia.Nombre});
  // The array test comes first, so an array element used as an argument is loaded with LDX like
  // any other. LOAD_DIR is left for plain variables passed to a call.
  const uint8_t codigo = esArray(referencia.Tipo) ? op::LDX : argument ? op::LOAD_DIR : op::LOAD;
  Emit(codigo, referencia);
  return referencia;
}

// The lvalue's step has looked the name up already.
Valor Parser::nameOperand(Valor referencia) {
  return namedValue(referencia, false);
}

Valor Parser::stringConstant(Valor cadena) {
  cadena.Clase = kClaseConstante;
  cadena.Tipo = kTipoCadena;
  // The scanner stops at lexemes over 255 characters, so the size of a literal it delivers fits in
  // the byte.
  cadena.NumElementos = static_cast<uint8_t>(cadena.Nombre.size());
  symbols_.Insert(cadena.operando(), kSinSituar, kSinSituar);
  traceAt(cadena.Linea, {"CONST_ARRAY_OF_CHAR ", cadena.Nombre});
  // The type is read back from the symbol table, so this has to follow the Insert above. The LOAD
  // then carries the table's type for the literal, while the table was given kTipoCadena.
  cadena.Tipo = symbols_.tipoDe(cadena.Nombre, cadena.lugar(), ambito());
  Emit(op::LOAD, cadena);
  return cadena;
}

Valor Parser::variableReference(Valor id, bool indexed) {
  const Symbols::ClaseYTipo ct = claseYTipo(id, true);
  id.Tipo = ct.tipo;
  id.Clase = ct.clase;
  const std::string nombre(id.Nombre);
  // For an array A and a plain variable B, writing A alone gives error 2 and B[1] gives error 3.
  // The reference is returned with its class and type in either case, so the steps that use it can
  // go on.
  if (!indexed && esArray(id.Tipo)) {
    Report(id, "Error 2: la variable " + nombre + " es un array. Debe acceder con []");
  } else if (indexed && !esArray(id.Tipo)) {
    Report(id, "Error 3: la variable " + nombre + " no es un array. No debe acceder con []");
  }
  return id;
}

void Parser::arithmetic(const Valor& operador, uint8_t codigo, std::string_view simbolo) {
  traceAt(operador.Linea, {"Expresion: ", simbolo});
  Emit(codigo, operador);
}

void Parser::comparison(const Valor& relop) {
  traceAt(relop.Linea, {relop.Nombre});
  // The operator that matches none of the tests below is "<>", so NE is its code and not an error
  // value. The tests compare the whole text, so their order does not matter.
  uint8_t codigo = op::NE;
  if (relop.Nombre == "=")
    codigo = op::EQ;
  else if (relop.Nombre == ">=")
    codigo = op::GE;
  else if (relop.Nombre == ">")
    codigo = op::GT;
  else if (relop.Nombre == "<=")
    codigo = op::LE;
  else if (relop.Nombre == "<")
    codigo = op::LT;
  Emit(codigo, relop);
}

void Parser::assignment(const Valor& destino) {
  traceAt(destino.Linea, {"= ", destino.Nombre});
  // The lvalue's step has looked the target up; a lookup does nothing after a failure.
  const int32_t clase = mensajes_.abortRequest ? 0 : destino.Clase;
  // A constant as target is reported and gets no store instruction. After an earlier failure the
  // class reads as 0, which keeps this second error from being added.
  if (clase == kClaseConstante) {
    Report(destino, std::string(destino.Nombre) + " es una constante");
    return;
  }
  // The same split as in namedValue: arrays are written with STX where they are read with LDX.
  Emit(esArray(destino.Tipo) ? op::STX : op::STORE, destino);
}

// --- IF, WHILE, FOR: one label per construct, carried in its keyword's value ---

void Parser::newLabel(Valor& keyword) {
  char digits[16];
  // The counter is raised before it is written, so the first label is 1. IF, WHILE and FOR share
  // it: an IF followed by a WHILE gives IF1 and WHILE2. The digits replace the keyword's own text,
  // and the later markers of the construct read the label from there.
  const char* end = std::to_chars(digits, digits + sizeof digits, ++ContadorEtiquetas).ptr;
  keyword.Nombre = keep(std::string_view(digits, static_cast<size_t>(end - digits)));
}

// Trace "linea N WORD n" (N from lineOf) and the pseudo-instruction PREFIX+n with the
// construct's operand.
void Parser::labelStep(uint8_t codigo, const Valor& construct, std::string_view prefijo,
                       const Valor& lineOf, std::string_view traceWord) {
  traceAt(lineOf.Linea, {traceWord.empty() ? prefijo : traceWord, " ", construct.Nombre});
  emitLabelled(codigo, construct.operando(), prefijo,
               static_cast<int32_t>(digitsValue(construct.Nombre)));
}

void Parser::ifMark(Valor& ifToken) {
  // The keyword is taken by reference so that the label stays in the parser's value. This step
  // must run before the THEN, ELSE and ENDIF steps of the same IF, which take their number from
  // it.
  newLabel(ifToken);
  labelStep(op::IF, ifToken, "IF", ifToken);
}

void Parser::thenMark(const Valor& ifToken, const Valor& condicion) {
  labelStep(op::THEN, ifToken, "THEN", condicion);
}

void Parser::elseMark(const Valor& ifToken) {
  // The only marker whose trace has no line.
  Trace({"ELSE ", ifToken.Nombre});
  emitLabelled(op::ELSE, ifToken.operando(), "ELSE",
               static_cast<int32_t>(digitsValue(ifToken.Nombre)));
}

void Parser::endIf(const Valor& ifToken, const Valor& endifToken) {
  labelStep(op::ENDIF, ifToken, "ENDIF", endifToken);
}

void Parser::whileMark(Valor& whileToken) {
  newLabel(whileToken);
  labelStep(op::WHILE, whileToken, "WHILE", whileToken);
}

void Parser::doWhileMark(const Valor& whileToken) {
  // The trace word differs from the prefix: the pane shows "WHILE n" a second time, while the
  // instruction is named DOWHILEn.
  labelStep(op::DOWHILE, whileToken, "DOWHILE", whileToken, "WHILE");
}

void Parser::wend(const Valor& whileToken, const Valor& wendToken) {
  // The copy keeps the label but takes the line of WEND, so the instruction points at the end of
  // the loop. ENDIF differs: its instruction keeps the line of the IF, and only its trace shows
  // its own.
  Valor operando = whileToken;
  operando.Linea = wendToken.Linea;
  labelStep(op::WEND, operando, "WEND", wendToken);
}

// Every FOR marker, NEXT included, carries the FOR keyword's line.
void Parser::forMark(Valor& forToken) {
  newLabel(forToken);
  labelStep(op::FOR, forToken, "FOR", forToken);
}

void Parser::toMark(const Valor& forToken) {
  labelStep(op::TO, forToken, "TO", forToken);
}

void Parser::stepMark(const Valor& forToken) {
  labelStep(op::STEP, forToken, "STEP", forToken);
}

void Parser::stepVariable(Valor referencia) {
  // An array is refused even when it is indexed, and no LOAD is emitted for it.
  if (esArray(referencia.Tipo)) {
    Report(referencia, "Error 4: STEP no puede ser una variable de tipo array " +
                           std::string(referencia.Nombre) + "[]");
    return;
  }
  traceAt(referencia.Linea, {"Expresion: Variable ", referencia.Nombre});
  referencia.Clase = kClaseVariable;
  referencia.Tipo = symbols_.tipoDe(referencia.Nombre, referencia.lugar(), ambito());
  Emit(op::LOAD, referencia);
}

void Parser::next(const Valor& forToken) {
  labelStep(op::NEXT, forToken, "NEXT", forToken);
}

// --- SUB definitions and RETURN ---

void Parser::subStart(Valor nombre) {
  // SUBs may follow one another and may nest, but once the phase is past Subrutinas a new one is
  // refused. Both early returns below leave before the scope is entered.
  if (fase == FaseDeclaracion::Inicio) fase = FaseDeclaracion::Subrutinas;
  if (fase > FaseDeclaracion::Subrutinas) {
    Report(nombre,
           "Las funciones han de ser declaradas al principio del programa despues de las "
           "variables");
    return;
  }
  // The main program takes one scope, hence the kAmbitos - 1 in the message. The increment below
  // can bring AmbitoActual up to kAmbitos itself, so TablaAmbitos must have an element at that
  // index.
  if (AmbitoActual >= kAmbitos) {
    Report(nombre, "Error : demasiadas subfunciones anidadas en " + std::string(nombre.Nombre) +
                       " (como mucho " + std::to_string(kAmbitos - 1) + ")");
    return;
  }
  nombre.Clase = kClaseRutina;
  TOperando operando = nombre.operando();
  // The table gets the bare name, which is the one calls look up; the INI_SUB_ prefix is added
  // only to the instruction.
  symbols_.Insert(operando, kSinSituar, kSinSituar);
  traceAt(nombre.Linea, {"INI_SUB_ ", nombre.Nombre});
  emitLabelled(op::INI_SUB, std::move(operando), "INI_SUB_");
  ++AmbitoActual;
  TablaAmbitos[static_cast<size_t>(AmbitoActual)] = cut(nombre.Nombre, 30);
  // The name is reported after the scope has been entered, so the matching subEnd still has a
  // scope to leave.
  if (nombre.Nombre.size() > 30) {
    mensajes_.ReportSinLinea(nombre.lugar(), "Error : Nombre de subfuncion demasiado largo " +
                                                 std::string(nombre.Nombre));
  }
}

void Parser::parameter(Valor id, int32_t tipo) {
  id.Clase = kClaseVariable;
  id.Tipo = tipo;
  // A parameter changes only the symbol table and the trace; no instruction is emitted for it.
  symbols_.AddParameter(id.operando());
  traceAt(id.Linea, {"parametro ", palabraTipo(tipo), id.Nombre});
}

void Parser::subEnd(const Valor& nombre, const Valor& endsubToken) {
  // Every SUB ends with a return of 0, even after an explicit RETURN, so a body that runs to its
  // end still returns a value. This must come before AmbitoActual is lowered: in scope 1
  // returnNothing would report error 7 instead.
  returnNothing(endsubToken);
  // Set back so that subStart accepts another SUB after this one, whatever phase the body has
  // reached.
  fase = FaseDeclaracion::Subrutinas;
  traceAt(endsubToken.Linea, {"FIN_SUB_ ", nombre.Nombre});
  TOperando operando = nombre.operando();
  operando.Linea = endsubToken.Linea;
  emitLabelled(op::FIN_SUB, std::move(operando), "FIN_SUB_");
  // The test keeps the scope from falling below the main program when subStart returned early and
  // entered none.
  if (AmbitoActual > 1) --AmbitoActual;
}

namespace {
constexpr std::string_view kReturnEnMain =
    "Error 7: no puede haber un return en el programa principal";
}

void Parser::returnInteger(const Valor& returnToken, Valor literal) {
  if (AmbitoActual == 1) return Report(returnToken, kReturnEnMain);
  // integerLiteral already inserts the constant and emits a LOAD, so this step writes two
  // instructions, the LOAD and then the RET.
  literal = integerLiteral(literal);
  traceAt(literal.Linea, {"return NUMBER: ", literal.Nombre});
  Emit(op::RET, literal);
}

void Parser::returnReal(const Valor& returnToken, Valor literal) {
  if (AmbitoActual == 1) return Report(returnToken, kReturnEnMain);
  literal.Clase = kClaseConstante;
  literal.Tipo = kTipoFloat;
  traceAt(literal.Linea, {"return REALNUMBER: ", literal.Nombre});
  Emit(op::RET, literal);
}

void Parser::returnVariable(const Valor& returnToken, Valor id) {
  if (AmbitoActual == 1) return Report(returnToken, kReturnEnMain);
  id.Clase = kClaseVariable;
  // The lookup uses the current scope, so it has to happen while the SUB is still open.
  id.Tipo = symbols_.tipoDe(id.Nombre, id.lugar(), ambito());
  traceAt(id.Linea, {"return VARIABLE: ", id.Nombre});
  Emit(op::RET, id);
}

void Parser::returnNothing(Valor token) {
  if (AmbitoActual == 1) return Report(token, kReturnEnMain);
  // Serves a RETURN without a value as well as the end of a SUB: the keyword's text is replaced by
  // the constant 0, and its position stays for the trace and the instruction.
  token.Nombre = "0";
  token.Clase = kClaseConstante;
  token.Tipo = kTipoLong;
  traceAt(token.Linea, {"return NUMBER: 0"});
  Emit(op::RET, token);
}

// --- Calls ---

Valor Parser::callArgument(Valor argumento, Argumento clase) {
  // The texts of the last two arguments are remembered for the range checks in call. After POKE
  // with 100 and 7, argumentoAnterior_ is "100" and ultimoArgumento_ is "7". They are taken before
  // a named constant is replaced by its value.
  argumentoAnterior_ = ultimoArgumento_;
  ultimoArgumento_ = argumento.Nombre;
  switch (clase) {
    // A real literal is a constant like an integer one, so final code can load it.
    case Argumento::Entero:
      return literalOperand(argumento, kTipoLong, "parametro de llamada NUMBER: ");
    case Argumento::Real:
      return literalOperand(argumento, kTipoFloat, "parametro de llamada REALNUMBER: ");
    case Argumento::Nombre:
      break;
  }
  const Symbols::ClaseYTipo ct = claseYTipo(argumento, false);
  argumento.Clase = ct.clase;
  argumento.Tipo = ct.tipo;
  return namedValue(argumento, true);
}

Valor Parser::countFirst(Valor lista) {
  lista.Nombre = "1";
  return lista;
}

Valor Parser::countNext(Valor lista) {
  // A list of "1" becomes "2". The new text is put in the parser's store because the string made
  // here ends with the statement.
  lista.Nombre = keep(std::to_string(count(lista) + 1));
  return lista;
}

void Parser::call(const Valor& nombre, const Valor& argumentos) {
  const std::optional<int> k = symbols_.buscarRutina(nombre.Nombre);
  // Without an entry in the table there is nothing to compare or copy, so the step ends here and
  // no call is emitted.
  if (!k) return Report(nombre, "Error 5: no existe la funcion " + std::string(nombre.Nombre));
  std::string detalle;
  const std::string rutina = upper(nombre.Nombre);
  // A pause of 499 is reported and one of 500 is accepted. For the Eeprom addresses below, 799 is
  // the last one accepted.
  if (rutina == "PAUSE" && util::intOr(ultimoArgumento_, 0) < 500) {
    detalle = "PAUSE: el valor minimo de una pausa es de 500 (ms)";
  } else if (rutina == "PEEK" || rutina == "POKE") {
    const int32_t direccion = util::intOr(argumentoAnterior_, 0);
    if (direccion < 0 || direccion > 799) {
      detalle = rutina + ": la direccion de la Eeprom ha de estar comprendida entre 0 y 799";
    }
  }
  // A value out of range is reported but does not end the step; the number of parameters is still
  // checked and the code written. A wrong number of parameters does end it.
  if (!detalle.empty()) Report(nombre, "parametro incorrecto: " + detalle);
  // A reference into the symbol table, usable because nothing below inserts a symbol.
  const TOperando& entrada = symbols_.TablaSimbolos[*k];
  if (count(argumentos) != entrada.NumParametros) {
    return Report(nombre, sb("Error 6: número de parametros incorrecto"));
  }
  // Both instructions copy the routine's entry.
  TOperando cuenta = entrada;
  // The arguments have been loaded by their own steps, so the number of them is loaded last, right
  // before the call. For two arguments the code ends with LOAD 2 and then CALL_SUB_ with the
  // routine's name.
  cuenta.Nombre = argumentos.Nombre;
  cuenta.Clase = kClaseConstante;
  cuenta.Tipo = kTipoInteger;
  cuenta.Linea = nombre.Linea;
  traceAt(nombre.Linea, {"Expresion: Numero   ", argumentos.Nombre});
  Emit(op::LOAD, std::move(cuenta));
  TOperando llamada = entrada;
  llamada.Nombre = nombre.Nombre;
  llamada.Linea = nombre.Linea;
  traceAt(nombre.Linea, {"CALL_SUB_ ", nombre.Nombre});
  emitLabelled(op::CALL_SUB, std::move(llamada), "CALL_SUB_");
}

void Parser::popResult(const Valor& nombre) {
  traceAt(nombre.Linea, {"POP"});
  // The operand holds nothing but the line; POP names no variable.
  TOperando operando;
  operando.Linea = nombre.Linea;
  Emit(op::POP, std::move(operando));
}

// --- PRINT and ENVIASMS ---

void Parser::print(const Valor& printToken, const Valor& x, const Valor& y, const Valor& items) {
  const int64_t fila = digitsValue(x.Nombre);
  const int64_t columna = digitsValue(y.Nombre);
  // The first number selects the row, 0 or 1, and the second the column, 0 to 15. A value outside
  // is reported, and the instruction is still emitted.
  if (fila != 0 && fila != 1) Report(x, "Error PRINT x,y, \"TEXTO\"  x solo puede ser 0 o 1");
  if (columna >= 16) Report(y, "Error PRINT x,y, \"TEXTO\"  y ha de ser < 16");
  traceAt(printToken.Linea, {"PRINT ", items.Nombre, " elementos"});
  TOperando operando;
  // PRINT uses the operand's fields in its own way: Tipo holds the number of items, Bloque the row
  // and Offset the column. Two items at 1,5 give Tipo 2, Bloque 1 and Offset 5.
  operando.Tipo = count(items);
  operando.Bloque = static_cast<uint8_t>(fila);
  operando.Offset = static_cast<uint8_t>(columna);
  Emit(op::PRINT, std::move(operando));
}

void Parser::enviaSmsNumber(const Valor& token, const Valor& numero, const Valor& items) {
  traceAt(token.Linea, {"envio sms  ", items.Nombre, " elementos"});
  TOperando operando;
  operando.Nombre = numero.Nombre;
  // As in PRINT, Tipo is the number of items here and not a type code.
  operando.Tipo = count(items);
  Emit(op::ENVIA_SMS, std::move(operando));
}

void Parser::enviaSmsVariable(const Valor& token, const Valor& referencia, const Valor& items) {
  // The variable with the number is loaded first, so its LOAD or LDX stands before ENVIA_SMS,
  // whose name field then holds "0" in place of a literal number.
  nameOperand(referencia);
  Valor sinNumero;
  sinNumero.Nombre = "0";
  enviaSmsNumber(token, sinNumero, items);
}

}  // namespace veltra::compiler
