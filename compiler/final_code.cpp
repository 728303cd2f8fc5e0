// GenerarCodigoFinal's translation: intermediate list to the interpreter's instruction list.
#include "compiler/final_code.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "compiler/builtins.h"
#include "compiler/literal_values.h"
#include "compiler/text.h"
#include "util/prefault.h"

namespace veltra::compiler {

namespace {

// SUB labels are named: a name holding "INI_SUB_" or "CALL_SUB_" must resolve as its text
// does, every occurrence of the word replaced.
std::string replaced(std::string_view name, std::string_view from, std::string_view to) {
  // The search resumes after each match and not inside the inserted text, so a replacement is not
  // itself replaced. It advances by the length of from, which must not be empty. "CALL_SUB_X" with
  // "CALL_SUB_" turned into "INI_SUB_" gives "INI_SUB_X".
  std::string out;
  size_t start = 0;
  for (size_t at = name.find(from); at != std::string_view::npos; at = name.find(from, start)) {
    out.append(name.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  out.append(name.substr(start));
  return out;
}

// The jumps patched by their label: a construct's number and what the jump is in it.
enum class Salto : int32_t { Fjmp = 1, Jmp = 2, DoWhile = 3, Step = 4 };

// Packs both parts into one integer, which append takes apart again with / 8 and % 8. Step of
// construct 5 is 5 * 8 + 4 = 44, and 44 / 8 = 5, 44 % 8 = 4. The kinds start at 1, so construct 0
// also gets a label other than 0, the value for no label.
int32_t etiqueta(Salto salto, int32_t construccion) {
  return construccion * 8 + static_cast<int32_t>(salto);
}

// The text a construct's label is told by: "FJMP" + n for the THEN jump of n.
std::string nombre(std::string_view palabra, int32_t construccion) {
  return std::string(palabra) + std::to_string(construccion);
}

// Thrown by fail from any depth of the translation and turned into a Fallo by generar. Exceptions
// of other types, such as those from .at, pass through generar to its caller.
struct Failure {
  std::string message;
};

// The three parts join without separators, so what brings its own colon and spaces: "Error 25: no
// encuentro la etiqueta FJMP3".
[[noreturn]] void fail(std::string_view error, std::string_view what, std::string_view name) {
  std::string message(error);
  message.append(what).append(name);
  throw Failure{std::move(message)};
}

constexpr std::string_view kSinEtiqueta = ": no encuentro la etiqueta ";
constexpr std::string_view kSinDireccion = ": no se encuentra el Bloque y Offset de ";

}  // namespace

// One run of the translation over one intermediate list.
class CodeGenerator::Run {
 public:
  Run(CodeGenerator& g, const SymbolTable& tabla, std::vector<TCodigoFinal>& lista)
      : g_(g), tabla_(tabla), lista_(lista) {}

  // Keeps actual on the operand being translated, so that generar can tell where a failure
  // happened. The start jump takes position 1 and first aims at 2, which is right for a program
  // without SUBs.
  void translateAll(const std::vector<TCodigoIntermedio>& intermedio, int32_t lineaFinal,
                    const TOperando*& actual) {
    TCodigoFinal inicio;
    inicio.Codigo = op::JMP;
    inicio.Modo = kModoSalto;
    inicio.Valor = 2;
    lista_.push_back(inicio);
    for (const TCodigoIntermedio& i : intermedio) {
      actual = &i.Operando;
      translate(i);
    }
    actual = nullptr;
    // FINPRG goes in before the search for RET, so the position after the last RET exists even
    // when the main program is empty. With the last RET at 9 the start jump gets 10.
    TCodigoFinal fin = make(op::FINPRG, TOperando{});
    fin.Linea = lineaFinal;
    lista_.push_back(fin);
    // The main program starts after the last RET, which ends the last SUB.
    for (size_t r = lista_.size(); r >= 1; --r) {
      if (lista_[r - 1].Codigo == op::RET) {
        lista_[0].Valor = static_cast<int32_t>(r + 1);
        break;
      }
    }
  }

 private:
  int32_t size() const { return static_cast<int32_t>(lista_.size()); }
  // Positions count from 1, the vector from 0. Position 0, an unrecorded label, makes the vector's
  // at throw instead of touching an instruction.
  TCodigoFinal& at(int32_t position) { return lista_.at(static_cast<size_t>(position - 1)); }

  static TCodigoFinal make(uint8_t codigo, const TOperando& operando) {
    TCodigoFinal f;
    f.Codigo = codigo;
    f.Mnemonico = kMnemonicos.at(codigo).data();
    f.Linea = operando.Linea;
    return f;
  }

  // A jump waiting for its target is recorded with its construct as it comes; a label is
  // given to one instruction only.
  void append(TCodigoFinal&& f) {
    // The instruction goes in first, so size() is then its own position. Only the DOWHILE and STEP
    // jumps are recorded here; translate records those of THEN and ELSE itself.
    lista_.push_back(f);
    if (f.Etiqueta == 0) return;
    Construccion& c = construct(f.Etiqueta / 8);
    switch (static_cast<Salto>(f.Etiqueta % 8)) {
      case Salto::DoWhile:
        record(c.salida, size());
        break;
      case Salto::Step:
        record(c.limite, size());
        break;
      default:
        break;
    }
  }

  // Does nothing for an unrecorded jump, where found would end the translation.
  void aim(int32_t salto, int32_t destino) {
    if (salto != 0 && salto <= size()) at(salto).Valor = destino;
  }

  Construccion& construct(int32_t n) {
    // Grows the table on demand, with new entries all 0. Growing can move the entries, so a
    // returned reference holds only until the next call. A negative number shares entry 0.
    const auto k = static_cast<size_t>(std::max(n, 0));
    if (k >= g_.construcciones_.size()) g_.construcciones_.resize(k + 1);
    return g_.construcciones_[k];
  }

  // A label is recorded once: the first record stands.
  static void record(int32_t& label, int32_t position) {
    if (label == 0) label = position;
  }

  static int32_t found(int32_t position, std::string_view error, std::string_view name) {
    if (position == 0) fail(error, kSinEtiqueta, name);
    return position;
  }

  // The parameter number of a name in the running SUB, or 0.
  uint8_t parameterOf(std::string_view nombre) const {
    // Outside a SUB there are no parameters. Inside one, the running SUB's name leads to its
    // routine entry in the table, and the parameters count from 1, which leaves 0 to mean that the
    // name is not one.
    if (ambito_ <= 1) return 0;
    const std::string wanted = upper(nombre);
    for (int k : tabla_.allNamed(ambitos_.at(static_cast<size_t>(ambito_)))) {
      const TOperando& rutina = tabla_[k];
      if (rutina.Clase != kClaseRutina) continue;
      for (size_t p = 0; p < rutina.Parametros.size(); ++p) {
        if (equalsUpper(rutina.Parametros[p].Nombre, wanted)) return static_cast<uint8_t>(p + 1);
      }
    }
    return 0;
  }

  uint8_t mode(const TOperando& o) {
    // Parameters are tested first, so inside a SUB a parameter hides a constant or variable of the
    // same name. address keeps the same order, and the two must agree.
    if (ambito_ > 1 && parameterOf(o.Nombre) != 0) return kModoParametro;
    if (o.Clase == kClaseConstante) return kModoConstante;
    if (o.Clase == kClaseVariable) return kModoGlobal;
    // Not a failure: the notice is kept for the caller to show and the translation goes on.
    g_.avisos_.push_back((ambito_ == 1 ? "Error 18: no encuentro el Ambito de "
                                       : "Error 19: no encuentro el Ambito de ") +
                         o.Nombre);
    return kModoSinAmbito;
  }

  void address(const TOperando& o, TCodigoFinal& f, std::string_view error) {
    // A parameter is addressed by its number, with block 0. For other names the place comes from
    // the table entry and not from the operand, whose own Bloque and Offset are not read here.
    if (const uint8_t p = parameterOf(o.Nombre); p != 0) {
      f.Bloque = 0;
      f.Offset = p;
      return;
    }
    const std::optional<int> k = tabla_.findByName(o.Nombre);
    if (!k) fail(error, kSinDireccion, o.Nombre);
    f.Bloque = tabla_[*k].Bloque;
    f.Offset = tabla_[*k].Offset;
  }

  // The string constants are numbered in table order, as the image stores them.
  uint8_t stringNumber(const std::string& nombre) {
    // The index is built at the first string operand and kept for the rest of the run, so the
    // table must not change meanwhile.
    if (!stringsIndexed_) {
      int count = 0;
      for (int k = 1; k <= tabla_.count(); ++k) {
        const TOperando& e = tabla_[k];
        if (e.Clase != kClaseConstante || e.Tipo != kTipoCadena) continue;
        // count goes up even when the name is already there, so a repeated entry still uses a
        // number: entries A, A, B give A 0 and B 2.
        strings_.emplace(e.Nombre, count++);
      }
      stringsIndexed_ = true;
    }
    const auto it = strings_.find(nombre);
    return static_cast<uint8_t>(it == strings_.end() ? 0 : it->second);
  }

  // An operand instruction: Modo, Tipo, then the operand by its class.
  TCodigoFinal operandInstruction(uint8_t codigo, const TOperando& o) {
    TCodigoFinal f = make(codigo, o);
    f.Modo = mode(o);
    f.Tipo = static_cast<uint8_t>(o.Tipo);
    return f;
  }

  static void literalAsReal(const TOperando& o, TCodigoFinal& f) {
    // Valor carries the bits of the single-precision number, not its integer part: 1.5 is stored
    // as 1069547520 (0x3FC00000).
    f.Valor = singleBits(parseRealLiteral(o.Nombre));
    f.Bloque = f.Offset = kSinSituar;
  }

  static TCodigoFinal jump(uint8_t codigo, const TOperando& o, int32_t label) {
    // Valor stays 0 until the target is known; a later marker of the same construct fills it in.
    TCodigoFinal f = make(codigo, o);
    f.Modo = kModoSalto;
    f.Etiqueta = label;
    return f;
  }

  // Markers such as WHILE, ENDIF, INI_SUB and FIN_SUB append nothing and only record or patch
  // positions, so the two lists do not run in step. Codes without a case are skipped.
  void translate(const TCodigoIntermedio& i) {
    const TOperando& o = i.Operando;
    const int32_t n = i.Etiqueta;
    switch (i.Codigo) {
      case op::STORE:
      case op::STX:
      case op::LOAD_DIR: {
        TCodigoFinal f = operandInstruction(i.Codigo, o);
        address(o, f,
                i.Codigo == op::STORE ? "Error 20"
                : i.Codigo == op::STX ? "Error 21"
                                      : "Error 22");
        return append(std::move(f));
      }
      case op::LOAD: {
        TCodigoFinal f = operandInstruction(op::LOAD, o);
        if (o.Clase == kClaseVariable) {
          address(o, f, "Error 23");
        } else if (o.Clase == kClaseConstante && o.Tipo == kTipoCadena) {
          f.Offset = stringNumber(o.Nombre);
          // Replaces the mode that operandInstruction chose. The listing takes a LOAD in constant
          // mode for a number in Valor, while a string is told by its Offset.
          f.Modo = kModoGlobal;
        } else if (o.Clase == kClaseConstante && o.Tipo == kTipoLong) {
          // Parsed in 64 bits and cut to the low 32, so values above the signed range keep their
          // bits: 4294967295 becomes -1, which the listing prints unsigned as 4294967295 again.
          f.Valor = static_cast<int32_t>(static_cast<uint32_t>(parseInt64Literal(o.Nombre)));
          f.Bloque = f.Offset = kSinSituar;
        } else if (o.Clase == kClaseConstante) {
          literalAsReal(o, f);
        }
        return append(std::move(f));
      }
      case op::LDX:
      case op::RET: {
        TCodigoFinal f = operandInstruction(i.Codigo, o);
        if (o.Clase == kClaseVariable) {
          address(o, f, i.Codigo == op::LDX ? "Error 24" : "Error 26");
        } else if (o.Clase == kClaseConstante) {
          // Unlike LOAD, there is no case for kTipoLong here: a constant of that type also goes
          // out as a real.
          literalAsReal(o, f);
        }
        return append(std::move(f));
      }
      case op::ADD:
      case op::SUB:
      case op::MUL:
      case op::DIV:
      case op::EQ:
      case op::GE:
      case op::GT:
      case op::LE:
      case op::LT:
      case op::NE:
      case op::POP:
      case op::MOD:
      case op::MENOS1:
        return append(make(i.Codigo, o));
      case op::PRINT: {
        TCodigoFinal f = make(op::PRINT, o);
        f.Tipo = static_cast<uint8_t>(o.Tipo);
        // Copied from the operand without a table lookup: for PRINT these are the line and column,
        // and Tipo is the number of items, as the listing shows them.
        f.Bloque = o.Bloque;
        f.Offset = o.Offset;
        f.Modo = kModoGlobal;
        return append(std::move(f));
      }
      case op::ENVIA_SMS: {
        TCodigoFinal f = make(op::ENVIA_SMS, o);
        f.Tipo = static_cast<uint8_t>(o.Tipo);
        f.Valor = parseInt32Literal(o.Nombre);
        return append(std::move(f));
      }
      case op::THEN:
        append(jump(op::FJMP, o, etiqueta(Salto::Fjmp, n)));
        return record(construct(n).fjmp, size());
      case op::ELSE: {
        append(jump(op::JMP, o, etiqueta(Salto::Jmp, n)));
        const int32_t j = size();
        record(construct(n).jmp, j);
        // The THEN jump lands just after the JMP that closes its branch. With the FJMP at 5 and
        // this JMP at 9, the FJMP gets 10; ENDIF later aims the JMP.
        at(found(construct(n).fjmp, "Error 25", nombre("FJMP", n))).Valor = j + 1;
        return;
      }
      case op::ENDIF:
        return endIf(n);
      case op::WHILE:
        // The marker itself appends nothing, so the condition's first instruction will be the next
        // position.
        return record(construct(n).condicion, size() + 1);
      case op::WEND: {
        TCodigoFinal f = make(op::JMP, o);
        f.Modo = kModoSalto;
        f.Valor = found(construct(n).condicion, "Error 27", o.Nombre);
        append(std::move(f));
        // The exit goes past the JMP just appended. With the condition at 4, the FJMP at 6 and the
        // JMP at 9, the JMP gets 4 and the FJMP 10.
        return aim(construct(n).salida, size() + 1);
      }
      case op::DOWHILE:
        return append(jump(op::FJMP, o, etiqueta(Salto::DoWhile, n)));
      case op::TO: {
        // Must be read before the append below: the last instruction has to be the loop variable's
        // store. There is one slot for all loops, so a loop's STEP must come before another TO.
        loopStore_ = lista_.back();
        TCodigoFinal f = make(op::LOAD, o);
        f.Modo = loopStore_.Modo;
        f.Bloque = loopStore_.Bloque;
        f.Offset = loopStore_.Offset;
        f.Tipo = loopStore_.Tipo;
        append(std::move(f));
        return record(construct(n).hasta, size());
      }
      case op::STEP: {
        TCodigoFinal f = make(op::LE, o);
        f.Bloque = loopStore_.Bloque;
        f.Offset = loopStore_.Offset;
        f.Etiqueta = etiqueta(Salto::Step, n);
        append(std::move(f));
        // The step value must be a single instruction right after the LE_, since next moves just
        // that one.
        return record(construct(n).paso, size() + 1);
      }
      case op::NEXT:
        return next(n, o.Nombre);
      case op::INI_SUB:
        ++ambito_;
        // Only the scope's name is cut to 30; the start label keeps the full name, by which call
        // looks it up. FIN_SUB gives the index back, so consecutive SUBs use the same one.
        ambitos_.at(static_cast<size_t>(ambito_)) = cut(replaced(o.Nombre, "INI_SUB_", ""), 30);
        g_.subrutinas_.emplace(o.Nombre, size() + 1);
        return;
      case op::FIN_SUB:
        --ambito_;
        return;
      case op::CALL_SUB:
        return call(o);
      default:
        return;
    }
  }

  // The IF's ELSE jump is useless when no ELSE branch followed it: it goes, and the FJMP
  // aims where it stood.
  void endIf(int32_t n) {
    const int32_t j = etiqueta(Salto::Jmp, n);
    // With the JMP at 9 and last, it is removed and the FJMP goes from 10 to 9, where the next
    // instruction will stand. The recorded 9 is then past the end and is not patched below. An IF
    // needs its ELSE marker even without an ELSE branch, or found fails here.
    if (!lista_.empty() && lista_.back().Etiqueta == j) {
      lista_.pop_back();
      --at(found(construct(n).fjmp, "Error 25", nombre("FJMP", n))).Valor;
    }
    const int32_t position = found(construct(n).jmp, "Error 25", nombre("JMP", n));
    if (position <= size()) at(position).Valor = size() + 1;
  }

  // The loop's end: the step value's LOAD moves here (its place becomes the loop's exit
  // FJMP), the variable is loaded, added to and stored, and a JMP goes back to the loop
  // store, which compares the variable again.
  void next(int32_t n, const std::string& name) {
    // Example: store at 4, variable's LOAD t = 5, limit at 6, LE_ at 7, step LOAD s = 8, body 9 to
    // 10. The step LOAD is copied to 11, then come LOAD 12, ADD 13, STORE p = 14 and a JMP at 15
    // back to t - 1 = 4. Position 8 becomes an FJMP to p + 2 = 16, and the LE_ also gets 16.
    const int32_t s = found(construct(n).paso, "Error 28", name);
    append(copyOf(at(s), at(s).Codigo));
    const int32_t t = found(construct(n).hasta, "Error 29", name);
    append(copyOf(at(t), op::LOAD));
    append(copyOf(TCodigoFinal{}, op::ADD));
    append(copyOf(at(t), op::STORE));
    const int32_t p = size();
    // In this mode the listing leaves the STORE out, though it keeps its position.
    at(p).Modo = kModoSalto;
    // The step LOAD has to be copied before this overwrites it. The reference must not be used
    // after the next append, which can move the list.
    TCodigoFinal& salida = at(s);
    salida.Codigo = op::FJMP;
    salida.Mnemonico = kMnemonicos[op::FJMP].data();
    salida.Valor = p + 2;
    TCodigoFinal back = copyOf(TCodigoFinal{}, op::JMP);
    back.Modo = kModoSalto;
    back.Valor = t - 1;
    append(std::move(back));
    aim(construct(n).limite, size() + 1);
  }

  // An instruction of the loop's end: the operand of another, no line and no label.
  static TCodigoFinal copyOf(const TCodigoFinal& from, uint8_t codigo) {
    // With Linea 0 these instructions open no header in the listing and do not count in
    // LineaDeInstruccion; with Etiqueta 0, append records nothing for them.
    TCodigoFinal f;
    f.Codigo = codigo;
    f.Mnemonico = kMnemonicos.at(codigo).data();
    f.Tipo = from.Tipo;
    f.Modo = from.Modo;
    f.Bloque = from.Bloque;
    f.Offset = from.Offset;
    f.Valor = from.Valor;
    return f;
  }

  void call(const TOperando& o) {
    const std::string rutina = replaced(o.Nombre, "CALL_SUB_", "");
    // Library names are tried first, so they win over a SUB of the same name. Valor is then the
    // routine's index, from 0, and not a position.
    for (size_t k = 0; k < RutinasLibreria.size(); ++k) {
      if (!equalsUpper(RutinasLibreria[k], rutina)) continue;
      TCodigoFinal f = make(op::CALL_LIB, o);
      f.Valor = static_cast<int32_t>(k);
      return append(std::move(f));
    }
    TCodigoFinal f = make(op::CALL, o);
    // The start is known only once INI_SUB has been translated, so a SUB must stand before its
    // callers in the list. A SUB can call itself, as its start is recorded before its body.
    f.Valor = found(g_.inicioSubrutina(replaced(o.Nombre, "CALL_SUB_", "INI_SUB_")), "Error 25",
                    o.Nombre);
    append(std::move(f));
  }

  CodeGenerator& g_;
  const SymbolTable& tabla_;
  std::vector<TCodigoFinal>& lista_;
  int ambito_ = 1;  // the SUB being translated: its index in ambitos_, 1 outside SUBs
  std::array<std::string, 51> ambitos_{};
  std::unordered_map<std::string, int> strings_;
  bool stringsIndexed_ = false;
  TCodigoFinal loopStore_;  // the instruction before the last TO: the loop variable's store
};

std::optional<CodeGenerator::Fallo> CodeGenerator::generar(
    const std::vector<TCodigoIntermedio>& intermedio, const SymbolTable& tabla, int32_t lineaFinal,
    std::vector<TCodigoFinal>& lista) {
  liberar();
  lista.clear();
  // Clearing keeps the capacity, so a compilation that fits reserves nothing. The 2 are the start
  // jump and FINPRG. One NEXT gives five instructions, so the list may still outgrow this.
  if (intermedio.size() + 2 > lista.capacity()) {
    lista.reserve(intermedio.size() + 2);
    util::prefault(lista.data(), lista.capacity() * sizeof(TCodigoFinal));
  }
  const TOperando* actual = nullptr;
  try {
    Run(*this, tabla, lista).translateAll(intermedio, lineaFinal, actual);
  } catch (const Failure& failure) {
    return Fallo{failure.message, actual != nullptr ? actual->lugar() : Lugar{}};
  }
  return std::nullopt;
}

const CodeGenerator::Construccion* CodeGenerator::construccion(int32_t etiqueta) const {
  // The pointer goes into the vector, so it holds only until the next generar or liberar.
  if (etiqueta < 0 || static_cast<size_t>(etiqueta) >= construcciones_.size()) return nullptr;
  return &construcciones_[static_cast<size_t>(etiqueta)];
}

int32_t CodeGenerator::inicioSubrutina(std::string_view etiqueta) const {
  const auto it = subrutinas_.find(std::string(etiqueta));
  return it == subrutinas_.end() ? 0 : it->second;
}

void CodeGenerator::liberar() {
  construcciones_.clear();
  subrutinas_.clear();
  avisos_.clear();
}

int LineaDeInstruccion(const std::vector<TCodigoFinal>& lista, int pc) {
  int linea = 0;
  const size_t end = pc <= 0 ? 0 : std::min(lista.size(), static_cast<size_t>(pc));
  for (size_t k = 0; k < end; ++k) linea = std::max(linea, lista[k].Linea);
  return linea;
}

int InstruccionDeLinea(const std::vector<TCodigoFinal>& lista, int linea) {
  for (size_t k = 0; k < lista.size(); ++k) {
    if (lista[k].Linea == linea) return static_cast<int>(k + 1);
  }
  return 0;
}

}  // namespace veltra::compiler
