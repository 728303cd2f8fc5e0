// The semantic steps the parser runs when it reduces a rule: checks, trace lines and the
// intermediate code.
#include <charconv>
#include <string>

#include "compiler/compiler.h"
#include "compiler/line_text.h"
#include "compiler/text.h"
#include "util/strict_int.h"

namespace veltra::compiler {

namespace {

// Type words of declarations and parameters, by type code.
std::string_view palabraTipo(int32_t tipo) {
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

int32_t count(const TOperando& lista) {
  return util::intOr(lista.Nombre, 0);
}

}  // namespace

void Compiler::Emit(uint8_t codigo, TOperando operando) {
  ListaIntermedia.push_back({codigo, std::move(operando), std::string()});
}

void Compiler::Trace(std::initializer_list<std::string_view> parts) {
  pushTrace({}, parts);
}

// A trace line that starts with "linea N " of the operand's source line.
void Compiler::traceAt(const TOperando& operando, std::initializer_list<std::string_view> parts) {
  char text[24] = "linea ";
  char* end = std::to_chars(text + 6, text + sizeof text - 1, operando.Linea).ptr;
  *end++ = ' ';
  pushTrace(std::string_view(text, static_cast<size_t>(end - text)), parts);
}

// Built in one piece: traces are the most frequent lines of a compilation.
void Compiler::pushTrace(std::string_view head, std::initializer_list<std::string_view> parts) {
  if (scanner.lines() != lineaTrazada) {
    ListaMensajes.emplace_back(" ");
    lineaTrazada = scanner.lines();
  }
  LineText line;
  line.put("--> ").put(head);
  for (std::string_view part : parts) line.put(part);
  line.addTo(ListaMensajes, lineas_);
}

void Compiler::Report(const TOperando& donde, std::string_view text) {
  ListaMensajes.push_back(sb("Línea: ") + std::to_string(donde.Linea));
  ReportSinLinea(donde, text);
}

void Compiler::ReportSinLinea(const TOperando& donde, std::string_view text) {
  ListaMensajes.emplace_back(text);
  pendientes_.push_back({donde.Linea, donde.Columna, std::string(text)});
  abortRequest = true;
}

void Compiler::emitLabelled(uint8_t codigo, TOperando operando, std::string_view prefijo) {
  operando.Nombre.insert(0, prefijo);
  if (operando.Nombre.size() > kMaxNombre) operando.Nombre.resize(kMaxNombre);
  Emit(codigo, std::move(operando));
}

// --- Declarations ---

TOperando Compiler::declareVariable(TOperando id, int32_t tipo) {
  id.Clase = kClaseVariable;
  id.Tipo = tipo;
  Insert(id, kSinSituar, kSinSituar);
  if (abortRequest) return id;  // a refused name ends the parse here
  traceAt(id, {"Variable ", palabraTipo(tipo), id.Nombre});
  return id;
}

TOperando Compiler::declareArray(TOperando id, const TOperando& longitud, int32_t tipo) {
  const int64_t elementos = digitsValue(longitud.Nombre);
  if (elementos < 1 || elementos > 255) {
    Report(longitud, "Error : la longitud del array " + id.Nombre + " ha de estar entre 1 y 255");
    return id;
  }
  id.Clase = kClaseVariable;
  id.Tipo = kTipoArray + tipo;
  id.NumElementos = static_cast<uint8_t>(elementos);
  Insert(id, kSinSituar, kSinSituar);
  if (abortRequest) return id;  // a refused name ends the parse here
  traceAt(id, {"Variable ", palabraTipo(tipo), id.Nombre});
  return id;
}

void Compiler::checkDeclarationOrder(const TOperando& declaracion) {
  if (FaseDeclaracion > 0) {
    ReportSinLinea(declaracion,
                   "Error 1: Las variables han de ser declaradas al principio del programa");
  }
}

// --- Operands ---

TOperando Compiler::literalOperand(TOperando literal, int32_t tipo, std::string_view tracePrefix) {
  literal.Clase = kClaseConstante;
  literal.Tipo = tipo;
  Insert(literal, kSinSituar, kSinSituar);
  if (abortRequest) return literal;
  traceAt(literal, {tracePrefix, literal.Nombre});
  Emit(op::LOAD, literal);
  return literal;
}

TOperando Compiler::integerLiteral(TOperando literal) {
  return literalOperand(std::move(literal), kTipoLong, "Expresion: Numero   ");
}

TOperando Compiler::realLiteral(TOperando literal) {
  return literalOperand(std::move(literal), kTipoFloat, "Expresion: Real     ");
}

// A name as a value: a named constant loads its value; a variable loads itself, or its
// address when it is a call argument.
TOperando Compiler::namedValue(TOperando referencia, bool argument) {
  const ClaseYTipo ct = claseYTipo(referencia, false);
  referencia.Clase = ct.clase;
  referencia.Tipo = ct.tipo;
  const std::string_view prefix = argument ? "parametro de llamada " : "Expresion: ";
  if (referencia.Clase == kClaseConstante) {
    referencia.Nombre = valorConstante(referencia);
    traceAt(referencia, {prefix, argument ? "CTE: " : "Cte ", referencia.Nombre});
    Emit(op::LOAD, referencia);
    return referencia;
  }
  if (argument) referencia.Clase = kClaseVariable;
  traceAt(referencia, {prefix, argument ? "VARIABLE: " : "Variable ", referencia.Nombre});
  const uint8_t codigo = esArray(referencia.Tipo) ? op::LDX : argument ? op::LOAD_DIR : op::LOAD;
  Emit(codigo, referencia);
  return referencia;
}

TOperando Compiler::nameOperand(TOperando referencia) {
  return namedValue(std::move(referencia), false);
}

TOperando Compiler::stringConstant(TOperando cadena) {
  cadena.Clase = kClaseConstante;
  cadena.Tipo = kTipoCadena;
  cadena.NumElementos = static_cast<uint8_t>(cadena.Nombre.size());
  Insert(cadena, kSinSituar, kSinSituar);
  if (abortRequest) return cadena;
  traceAt(cadena, {"CONST_ARRAY_OF_CHAR ", cadena.Nombre});
  cadena.Tipo = tipoDe(cadena);
  Emit(op::LOAD, cadena);
  return cadena;
}

TOperando Compiler::variableReference(TOperando id, bool indexed) {
  const ClaseYTipo ct = claseYTipo(id, true);
  id.Tipo = ct.tipo;
  id.Clase = ct.clase;
  if (!indexed && esArray(id.Tipo)) {
    Report(id, "Error 2: la variable " + id.Nombre + " es un array. Debe acceder con []");
  } else if (indexed && !esArray(id.Tipo)) {
    Report(id, "Error 3: la variable " + id.Nombre + " no es un array. No debe acceder con []");
  }
  return id;
}

void Compiler::arithmetic(const TOperando& operador, uint8_t codigo, std::string_view simbolo) {
  traceAt(operador, {"Expresion: ", simbolo});
  Emit(codigo, operador);
}

void Compiler::comparison(const TOperando& relop) {
  traceAt(relop, {relop.Nombre});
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

void Compiler::assignment(const TOperando& destino) {
  traceAt(destino, {"= ", destino.Nombre});
  if (claseDe(destino) == kClaseConstante) {
    Report(destino, destino.Nombre + " es una constante");
    return;
  }
  Emit(esArray(destino.Tipo) ? op::STX : op::STORE, destino);
}

// --- IF, WHILE, FOR: one label per construct, carried in its keyword's value ---

void Compiler::newLabel(TOperando& keyword) {
  keyword.Nombre = std::to_string(++ContadorEtiquetas);
}

// Trace "linea N WORD n" (N from lineOf) and the pseudo-instruction PREFIX+n with the
// construct's operand.
void Compiler::labelStep(uint8_t codigo, const TOperando& construct, std::string_view prefijo,
                         const TOperando& lineOf, std::string_view traceWord) {
  traceAt(lineOf, {traceWord.empty() ? prefijo : traceWord, " ", construct.Nombre});
  emitLabelled(codigo, construct, prefijo);
}

void Compiler::ifMark(TOperando& ifToken) {
  newLabel(ifToken);
  labelStep(op::IF, ifToken, "IF", ifToken);
}

void Compiler::thenMark(const TOperando& ifToken, const TOperando& condicion) {
  labelStep(op::THEN, ifToken, "THEN", condicion);
}

void Compiler::elseMark(const TOperando& ifToken) {
  // The only marker whose trace has no line.
  Trace({"ELSE ", ifToken.Nombre});
  emitLabelled(op::ELSE, ifToken, "ELSE");
}

void Compiler::endIf(const TOperando& ifToken, const TOperando& endifToken) {
  labelStep(op::ENDIF, ifToken, "ENDIF", endifToken);
}

void Compiler::whileMark(TOperando& whileToken) {
  newLabel(whileToken);
  labelStep(op::WHILE, whileToken, "WHILE", whileToken);
}

void Compiler::doWhileMark(const TOperando& whileToken) {
  labelStep(op::DOWHILE, whileToken, "DOWHILE", whileToken, "WHILE");
}

void Compiler::wend(const TOperando& whileToken, const TOperando& wendToken) {
  TOperando operando = whileToken;
  operando.Linea = wendToken.Linea;
  labelStep(op::WEND, operando, "WEND", wendToken);
}

// Every FOR marker, NEXT included, carries the FOR keyword's line.
void Compiler::forMark(TOperando& forToken) {
  newLabel(forToken);
  labelStep(op::FOR, forToken, "FOR", forToken);
}

void Compiler::toMark(const TOperando& forToken) {
  labelStep(op::TO, forToken, "TO", forToken);
}

void Compiler::stepMark(const TOperando& forToken) {
  labelStep(op::STEP, forToken, "STEP", forToken);
}

void Compiler::stepVariable(TOperando referencia) {
  if (esArray(referencia.Tipo)) {
    Report(referencia,
           "Error 4: STEP no puede ser una variable de tipo array " + referencia.Nombre + "[]");
    return;
  }
  traceAt(referencia, {"Expresion: Variable ", referencia.Nombre});
  referencia.Clase = kClaseVariable;
  referencia.Tipo = tipoDe(referencia);
  Emit(op::LOAD, std::move(referencia));
}

void Compiler::next(const TOperando& forToken) {
  labelStep(op::NEXT, forToken, "NEXT", forToken);
}

// --- SUB definitions and RETURN ---

void Compiler::subStart(TOperando nombre) {
  if (FaseDeclaracion == 0) FaseDeclaracion = 1;
  if (FaseDeclaracion > 1) {
    Report(nombre,
           "Las funciones han de ser declaradas al principio del programa despues de las "
           "variables");
    return;
  }
  if (AmbitoActual >= kAmbitos) {
    Report(nombre, "Error : demasiadas subfunciones anidadas en " + nombre.Nombre +
                       " (como mucho " + std::to_string(kAmbitos - 1) + ")");
    return;
  }
  nombre.Clase = kClaseRutina;
  Insert(nombre, kSinSituar, kSinSituar);
  if (abortRequest) return;
  traceAt(nombre, {"INI_SUB_ ", nombre.Nombre});
  emitLabelled(op::INI_SUB, nombre, "INI_SUB_");
  ++AmbitoActual;
  TablaAmbitos[static_cast<size_t>(AmbitoActual)] = cut(nombre.Nombre, 30);
  if (nombre.Nombre.size() > 30) {
    ReportSinLinea(nombre, "Error : Nombre de subfuncion demasiado largo " + nombre.Nombre);
  }
}

void Compiler::parameter(TOperando id, int32_t tipo) {
  id.Clase = kClaseVariable;
  id.Tipo = tipo;
  AddParameter(id);
  traceAt(id, {"parametro ", palabraTipo(tipo), id.Nombre});
}

void Compiler::subEnd(const TOperando& nombre, const TOperando& endsubToken) {
  returnNothing(endsubToken);
  FaseDeclaracion = 1;
  traceAt(endsubToken, {"FIN_SUB_ ", nombre.Nombre});
  TOperando operando = nombre;
  operando.Linea = endsubToken.Linea;
  emitLabelled(op::FIN_SUB, operando, "FIN_SUB_");
  if (AmbitoActual > 1) --AmbitoActual;
}

namespace {
constexpr std::string_view kReturnEnMain =
    "Error 7: no puede haber un return en el programa principal";
}

void Compiler::returnInteger(const TOperando& returnToken, TOperando literal) {
  if (AmbitoActual == 1) return Report(returnToken, kReturnEnMain);
  literal = integerLiteral(std::move(literal));
  traceAt(literal, {"return NUMBER: ", literal.Nombre});
  Emit(op::RET, std::move(literal));
}

void Compiler::returnReal(const TOperando& returnToken, TOperando literal) {
  if (AmbitoActual == 1) return Report(returnToken, kReturnEnMain);
  literal.Clase = kClaseConstante;
  literal.Tipo = kTipoFloat;
  traceAt(literal, {"return REALNUMBER: ", literal.Nombre});
  Emit(op::RET, std::move(literal));
}

void Compiler::returnVariable(const TOperando& returnToken, TOperando id) {
  if (AmbitoActual == 1) return Report(returnToken, kReturnEnMain);
  id.Clase = kClaseVariable;
  id.Tipo = tipoDe(id);
  traceAt(id, {"return VARIABLE: ", id.Nombre});
  Emit(op::RET, std::move(id));
}

void Compiler::returnNothing(TOperando token) {
  if (AmbitoActual == 1) return Report(token, kReturnEnMain);
  token.Nombre = "0";
  token.Clase = kClaseConstante;
  token.Tipo = kTipoLong;
  traceAt(token, {"return NUMBER: 0"});
  Emit(op::RET, std::move(token));
}

// --- Calls ---

TOperando Compiler::callArgument(TOperando argumento, Argumento clase) {
  argumentoAnterior = ultimoArgumento;
  ultimoArgumento = argumento.Nombre;
  switch (clase) {
    // A real literal is a constant like an integer one, so final code can load it.
    case Argumento::Entero:
      return literalOperand(std::move(argumento), kTipoLong, "parametro de llamada NUMBER: ");
    case Argumento::Real:
      return literalOperand(std::move(argumento), kTipoFloat, "parametro de llamada REALNUMBER: ");
    case Argumento::Nombre:
      break;
  }
  return namedValue(std::move(argumento), true);
}

TOperando Compiler::countFirst(TOperando lista) {
  lista.Nombre = "1";
  return lista;
}

TOperando Compiler::countNext(TOperando lista) {
  lista.Nombre = std::to_string(count(lista) + 1);
  return lista;
}

bool Compiler::call(const TOperando& nombre, const TOperando& argumentos) {
  const std::optional<int> k = buscarRutina(nombre.Nombre);
  if (!k) {
    Report(nombre, "Error 5: no existe la funcion " + nombre.Nombre);
    return false;
  }
  std::string detalle;
  const std::string rutina = upper(nombre.Nombre);
  if (rutina == "PAUSE" && util::intOr(ultimoArgumento, 0) < 500) {
    detalle = "PAUSE: el valor minimo de una pausa es de 500 (ms)";
  } else if (rutina == "PEEK" || rutina == "POKE") {
    const int32_t direccion = util::intOr(argumentoAnterior, 0);
    if (direccion < 0 || direccion > 799) {
      detalle = rutina + ": la direccion de la Eeprom ha de estar comprendida entre 0 y 799";
    }
  }
  if (!detalle.empty()) {
    Report(nombre, "parametro incorrecto: " + detalle);
    return false;
  }
  const TOperando& entrada = TablaSimbolos[*k];
  if (count(argumentos) != entrada.NumParametros) {
    Report(nombre, sb("Error 6: número de parametros incorrecto"));
    return false;
  }
  TOperando cuenta = entrada;
  cuenta.Nombre = argumentos.Nombre;
  cuenta.Clase = kClaseConstante;
  cuenta.Tipo = kTipoInteger;
  cuenta.Linea = nombre.Linea;
  traceAt(nombre, {"Expresion: Numero   ", cuenta.Nombre});
  Emit(op::LOAD, std::move(cuenta));
  TOperando llamada = entrada;
  llamada.Nombre = nombre.Nombre;
  llamada.Linea = nombre.Linea;
  traceAt(nombre, {"CALL_SUB_ ", nombre.Nombre});
  emitLabelled(op::CALL_SUB, std::move(llamada), "CALL_SUB_");
  return true;
}

void Compiler::popResult(const TOperando& nombre) {
  traceAt(nombre, {"POP"});
  TOperando operando;
  operando.Linea = nombre.Linea;
  Emit(op::POP, std::move(operando));
}

// --- PRINT and ENVIASMS ---

void Compiler::print(const TOperando& printToken, const TOperando& x, const TOperando& y,
                     const TOperando& items) {
  const int64_t fila = digitsValue(x.Nombre);
  const int64_t columna = digitsValue(y.Nombre);
  if (fila != 0 && fila != 1) {
    return Report(x, "Error PRINT x,y, \"TEXTO\"  x solo puede ser 0 o 1");
  }
  if (columna >= 16) return Report(y, "Error PRINT x,y, \"TEXTO\"  y ha de ser < 16");
  traceAt(printToken, {"PRINT ", items.Nombre, " elementos"});
  TOperando operando;
  operando.Tipo = count(items);
  operando.Bloque = static_cast<uint8_t>(fila);
  operando.Offset = static_cast<uint8_t>(columna);
  Emit(op::PRINT, std::move(operando));
}

void Compiler::enviaSmsNumber(const TOperando& token, const TOperando& numero,
                              const TOperando& items) {
  traceAt(token, {"envio sms  ", items.Nombre, " elementos"});
  TOperando operando;
  operando.Nombre = numero.Nombre;
  operando.Tipo = count(items);
  Emit(op::ENVIA_SMS, std::move(operando));
}

void Compiler::enviaSmsVariable(const TOperando& token, const TOperando& referencia,
                                const TOperando& items) {
  nameOperand(referencia);
  TOperando sinNumero;
  sinNumero.Nombre = "0";
  enviaSmsNumber(token, sinNumero, items);
}

}  // namespace veltra::compiler
