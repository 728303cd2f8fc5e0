// GenerarCodigoFinal: intermediate list to the interpreter's instruction list, with the
// structured markers turned into jumps whose targets are absolute positions.
#include "compiler/final_code.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "compiler/compiler.h"
#include "compiler/literal_values.h"
#include "compiler/text.h"

namespace veltra::compiler {

namespace {

std::string replaced(std::string_view name, std::string_view from, std::string_view to) {
  std::string out;
  size_t start = 0;
  for (size_t at = name.find(from); at != std::string_view::npos; at = name.find(from, start)) {
    out.append(name.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  out.append(name.substr(start));
  return out;
}

// Ends generation at the first unresolved name or label.
struct GenerationFailure {
  std::string message;
};

class Generator {
 public:
  explicit Generator(Compiler& c) : c_(c), lista_(c.ListaFinal), saltos_(c.ListaSaltos) {}

  // The operand of the instruction being translated: where a failure stands.
  const TOperando* actual() const { return actual_; }

  void run() {
    TCodigoFinal inicio;
    inicio.Codigo = op::JMP;
    inicio.Modo = kModoSalto;
    inicio.Valor = 2;
    lista_.push_back(inicio);
    for (const TCodigoIntermedio& i : c_.ListaIntermedia) {
      actual_ = &i.Operando;
      translate(i);
    }
    TCodigoFinal fin = make(
        op::FINPRG, c_.ListaIntermedia.empty() ? TOperando{} : c_.ListaIntermedia.back().Operando);
    lista_.push_back(fin);
    for (size_t r = lista_.size(); r >= 1; --r) {
      if (lista_[r - 1].Codigo == op::RET) {
        lista_[0].Valor = static_cast<int32_t>(r + 1);
        break;
      }
    }
  }

 private:
  int32_t size() const { return static_cast<int32_t>(lista_.size()); }
  TCodigoFinal& at(int32_t position) { return lista_.at(static_cast<size_t>(position - 1)); }

  TCodigoFinal make(uint8_t codigo, const TOperando& operando) const {
    TCodigoFinal f;
    f.Codigo = codigo;
    f.Mnemonico.assign(kMnemonicos.at(codigo));
    char linea[16];
    f.Linea.assign(linea, std::to_chars(linea, linea + sizeof linea, operando.Linea).ptr);
    return f;
  }

  void append(TCodigoFinal&& f) {
    if (!f.Etiqueta.empty()) porEtiqueta_[f.Etiqueta].push_back(size() + 1);
    lista_.push_back(std::move(f));
  }

  void removeLast() {
    const std::string& etiqueta = lista_.back().Etiqueta;
    if (!etiqueta.empty()) porEtiqueta_[etiqueta].pop_back();
    lista_.pop_back();
  }

  void record(const std::string& etiqueta, int32_t posicion) {
    saltos_.push_back({etiqueta, posicion});
    labels_.emplace(etiqueta, posicion);  // the first record of a label wins
  }

  int32_t find(const std::string& etiqueta, std::string_view error, std::string_view shown) const {
    const auto it = labels_.find(etiqueta);
    if (it == labels_.end()) {
      throw GenerationFailure{std::string(error) + ": no encuentro la etiqueta " +
                              std::string(shown)};
    }
    return it->second;
  }
  int32_t find(const std::string& etiqueta, std::string_view error) const {
    return find(etiqueta, error, etiqueta);
  }

  void patchLabelled(const std::string& etiqueta, int32_t valor) {
    const auto it = porEtiqueta_.find(etiqueta);
    if (it == porEtiqueta_.end()) return;
    for (int32_t position : it->second) at(position).Valor = valor;
  }

  // The parameter number of a name in the running SUB, or 0.
  uint8_t parameterOf(std::string_view nombre) const {
    if (c_.AmbitoActual <= 1) return 0;
    const std::string& ambito = c_.TablaAmbitos.at(static_cast<size_t>(c_.AmbitoActual));
    const std::string wanted = upper(nombre);
    for (int k : c_.TablaSimbolos.allNamed(ambito)) {
      const TOperando& rutina = c_.TablaSimbolos[k];
      if (rutina.Clase != kClaseRutina) continue;
      for (size_t p = 0; p < rutina.Parametros.size(); ++p) {
        if (equalsUpper(rutina.Parametros[p].Nombre, wanted)) return static_cast<uint8_t>(p + 1);
      }
    }
    return 0;
  }

  uint8_t mode(const TOperando& o) {
    if (c_.AmbitoActual > 1 && parameterOf(o.Nombre) != 0) return kModoParametro;
    if (o.Clase == kClaseConstante) return kModoConstante;
    if (o.Clase == kClaseVariable) return kModoGlobal;
    c_.modal((c_.AmbitoActual == 1 ? "Error 18: no encuentro el Ambito de "
                                   : "Error 19: no encuentro el Ambito de ") +
             o.Nombre);
    return kModoSinAmbito;
  }

  void address(const TOperando& o, TCodigoFinal& f, std::string_view error) {
    if (const uint8_t p = parameterOf(o.Nombre); p != 0) {
      f.Bloque = 0;
      f.Offset = p;
      return;
    }
    const std::optional<int> k = c_.TablaSimbolos.findByName(o.Nombre);
    if (!k) {
      throw GenerationFailure{std::string(error) + ": no se encuentra el Bloque y Offset de " +
                              o.Nombre};
    }
    f.Bloque = c_.TablaSimbolos[*k].Bloque;
    f.Offset = c_.TablaSimbolos[*k].Offset;
  }

  uint8_t stringNumber(const std::string& nombre) {
    if (!stringsIndexed_) {
      int count = 0;
      for (int k = 1; k <= c_.TablaSimbolos.count(); ++k) {
        const TOperando& e = c_.TablaSimbolos[k];
        if (e.Clase != kClaseConstante || e.Tipo != kTipoCadena) continue;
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

  void literalAsReal(const TOperando& o, TCodigoFinal& f) {
    f.Valor = singleBits(parseRealLiteral(o.Nombre));
    f.Bloque = f.Offset = kSinSituar;
  }

  void translate(const TCodigoIntermedio& i) {
    const TOperando& o = i.Operando;
    const std::string& name = o.Nombre;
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
          f.Offset = stringNumber(name);
          f.Modo = kModoGlobal;
        } else if (o.Clase == kClaseConstante && o.Tipo == kTipoLong) {
          f.Valor = static_cast<int32_t>(static_cast<uint32_t>(parseInt64Literal(name)));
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
        f.Bloque = o.Bloque;
        f.Offset = o.Offset;
        f.Modo = kModoGlobal;
        return append(std::move(f));
      }
      case op::ENVIA_SMS: {
        TCodigoFinal f = make(op::ENVIA_SMS, o);
        f.Tipo = static_cast<uint8_t>(o.Tipo);
        f.Valor = parseInt32Literal(name);
        return append(std::move(f));
      }
      case op::THEN:
        return jumpWithLabel(op::FJMP, o, replaced(name, "THEN", "FJMP"));
      case op::ELSE: {
        jumpWithLabel(op::JMP, o, replaced(name, "ELSE", "JMP"));
        const int32_t j = size();
        at(find(replaced(name, "ELSE", "FJMP"), "Error 25")).Valor = j + 1;
        return;
      }
      case op::ENDIF:
        return endIf(name);
      case op::WHILE:
        return record(name, size() + 1);
      case op::WEND: {
        TCodigoFinal f = make(op::JMP, o);
        f.Modo = kModoSalto;
        f.Valor = find(replaced(name, "WEND", "WHILE"), "Error 27", name);
        append(std::move(f));
        return patchLabelled(replaced(name, "WEND", "DOWHILE"), size() + 1);
      }
      case op::DOWHILE: {
        TCodigoFinal f = make(op::FJMP, o);
        f.Modo = kModoSalto;
        f.Etiqueta = name;
        return append(std::move(f));
      }
      case op::TO: {
        loopStore_ = lista_.back();
        TCodigoFinal f = make(op::LOAD, o);
        f.Modo = loopStore_.Modo;
        f.Bloque = loopStore_.Bloque;
        f.Offset = loopStore_.Offset;
        f.Tipo = loopStore_.Tipo;
        append(std::move(f));
        return record(name, size());
      }
      case op::STEP: {
        TCodigoFinal f = make(op::LE, o);
        f.Bloque = loopStore_.Bloque;
        f.Offset = loopStore_.Offset;
        f.Etiqueta = name;
        append(std::move(f));
        return record(name, size() + 1);
      }
      case op::NEXT:
        return next(name);
      case op::INI_SUB: {
        ++c_.AmbitoActual;
        c_.TablaAmbitos.at(static_cast<size_t>(c_.AmbitoActual)) =
            cut(replaced(name, "INI_SUB_", ""), 30);
        return record(name, size() + 1);
      }
      case op::FIN_SUB:
        --c_.AmbitoActual;
        return;
      case op::CALL_SUB:
        return call(o);
      default:
        return;
    }
  }

  void jumpWithLabel(uint8_t codigo, const TOperando& o, const std::string& etiqueta) {
    TCodigoFinal f = make(codigo, o);
    f.Modo = kModoSalto;
    f.Etiqueta = etiqueta;
    append(std::move(f));
    record(etiqueta, size());
  }

  void endIf(const std::string& name) {
    const std::string j = replaced(name, "ENDIF", "JMP");
    if (!lista_.empty() && lista_.back().Etiqueta == j) {
      removeLast();
      --at(find(replaced(name, "ENDIF", "FJMP"), "Error 25")).Valor;
    }
    const int32_t position = find(j, "Error 25");
    if (position <= size()) at(position).Valor = size() + 1;
  }

  void next(const std::string& name) {
    const std::string s = replaced(name, "NEXT", "STEP");
    const std::string t = replaced(name, "NEXT", "TO");
    const int32_t sPos = find(s, "Error 28", name);
    append(copyOf(at(sPos), at(sPos).Codigo));
    const int32_t tPos = find(t, "Error 29", name);
    append(copyOf(at(tPos), op::LOAD));
    TCodigoFinal add;
    add.Codigo = op::ADD;
    add.Mnemonico = std::string(kMnemonicos[op::ADD]);
    append(std::move(add));
    find(t, "Error 30", name);
    append(copyOf(at(tPos), op::STORE));
    const int32_t p = size();
    find(s, "Error 31", name);
    at(sPos).Codigo = op::FJMP;
    at(sPos).Mnemonico = std::string(kMnemonicos[op::FJMP]);
    at(sPos).Valor = p + 2;
    at(p).Modo = kModoSalto;
    find(t, "Error 32", name);
    TCodigoFinal back;
    back.Codigo = op::JMP;
    back.Mnemonico = std::string(kMnemonicos[op::JMP]);
    back.Modo = kModoSalto;
    back.Valor = tPos - 1;
    append(std::move(back));
    patchLabelled(s, size() + 1);
  }

  static TCodigoFinal copyOf(const TCodigoFinal& from, uint8_t codigo) {
    TCodigoFinal f;
    f.Codigo = codigo;
    f.Mnemonico = std::string(kMnemonicos.at(codigo));
    f.Tipo = from.Tipo;
    f.Modo = from.Modo;
    f.Bloque = from.Bloque;
    f.Offset = from.Offset;
    f.Valor = from.Valor;
    return f;
  }

  void call(const TOperando& o) {
    const std::string rutina = replaced(o.Nombre, "CALL_SUB_", "");
    for (size_t k = 0; k < RutinasLibreria.size(); ++k) {
      if (!equalsUpper(RutinasLibreria[k], rutina)) continue;
      TCodigoFinal f = make(op::CALL_LIB, o);
      f.Valor = static_cast<int32_t>(k);
      return append(std::move(f));
    }
    TCodigoFinal f = make(op::CALL, o);
    f.Valor = find(replaced(o.Nombre, "CALL_SUB_", "INI_SUB_"), "Error 25", o.Nombre);
    append(std::move(f));
  }

  Compiler& c_;
  std::vector<TCodigoFinal>& lista_;
  std::vector<TSaltos>& saltos_;
  std::unordered_map<std::string, int32_t> labels_;
  std::unordered_map<std::string, std::vector<int32_t>> porEtiqueta_;
  std::unordered_map<std::string, int> strings_;
  bool stringsIndexed_ = false;
  TCodigoFinal loopStore_;
  const TOperando* actual_ = nullptr;
};

}  // namespace

void Compiler::GenerarCodigoFinal(const project::ProjectModel& model) {
  lineas_.reclaim(CodigoFinal);
  CargarSimbolosProyecto(model);
  ListaFinal.clear();
  ListaFinal.reserve(ListaIntermedia.size() + 2);
  ListaSaltos.clear();
  AmbitoActual = 1;
  Generator generator(*this);
  try {
    generator.run();
  } catch (const GenerationFailure& failure) {
    Compilador.push_back(failure.message);
    FalloCompilacion = true;
    const TOperando* donde = generator.actual();
    Diagnosticos.push_back({donde ? donde->Linea : 0, donde ? donde->Columna : 0, failure.message});
    return;
  }
  ListarInstrucciones();
}

int32_t lineaComoEntero(std::string_view text) {
  if (text.empty()) return 0;
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(text[0] == '-' ? -value : value);
}

int LineaDeInstruccion(const std::vector<TCodigoFinal>& lista, int pc) {
  int linea = 0;
  const size_t end = pc <= 0 ? 0 : std::min(lista.size(), static_cast<size_t>(pc));
  for (size_t k = 0; k < end; ++k) linea = std::max(linea, lineaComoEntero(lista[k].Linea));
  return linea;
}

int InstruccionDeLinea(const std::vector<TCodigoFinal>& lista, int linea) {
  for (size_t k = 0; k < lista.size(); ++k) {
    if (lineaComoEntero(lista[k].Linea) == linea) return static_cast<int>(k + 1);
  }
  return 0;
}

}  // namespace veltra::compiler
