// The instruction listing of the "Código Final" pane, grouped under source line headers.
#include <map>
#include <utility>

#include "compiler/compiler.h"
#include "compiler/literal_values.h"

namespace veltra::compiler {

namespace {

// Listing names of the modes, padded to their fixed width.
std::string_view modeName(uint8_t modo) {
  switch (modo) {
    case 0: return "constante     ";
    case 1: return "var global    ";
    case 2: return "var local     ";
    case 3: return "parametro\t\t ";
    case 4: return "salto\t\t     ";
    default: return "";
  }
}

std::string unsignedText(int32_t valor) {
  return std::to_string(static_cast<uint32_t>(valor));
}

std::string realText(int32_t valor) {
  return formatReal(singleFromBits(valor));
}

class Lister {
 public:
  explicit Lister(const SymbolTable& tabla) {
    for (int k = tabla.count(); k >= 1; --k) {
      const TOperando& e = tabla[k];
      if (e.Clase == kClaseVariable) names_[{e.Bloque, e.Offset}] = e.Nombre;
    }
  }

  // Appends the text after "k " to out; false for instructions the listing leaves out.
  bool line(const TCodigoFinal& f, std::string& out) const {
    const std::string_view mn = kMnemonicos.at(f.Codigo);
    const std::string_view mode = modeName(f.Modo);
    const bool addressed = f.Modo >= 1 && f.Modo <= 4;
    out.append(mn);
    switch (f.Codigo) {
      case op::LOAD:
        if (f.Modo == 0) {
          out.append(" ").append(mode);
          out += f.Tipo == kTipoLong ? unsignedText(f.Valor) : realText(f.Valor);
          return true;
        }
        if (!addressed) return false;
        if (f.Tipo == kTipoCadena) {
          out.append(" CONST_ARRAY_OF_CHAR Offset ").append(std::to_string(f.Offset));
          return true;
        }
        out.append(" ").append(mode);
        return place(f, out);
      case op::STORE:
      case op::LOAD_DIR:
      case op::RET:
        if (f.Modo == 0) {
          out.append(" ").append(mode).append(realText(f.Valor));
          return true;
        }
        if (!addressed) return false;
        out.append(" ").append(mode);
        return place(f, out);
      case op::LDX:
        if (f.Modo != 1 && f.Modo != 3) return false;
        out.append(" ");
        return place(f, out);
      case op::STX:
        out.append(" ");
        return place(f, out);
      case op::JMP:
      case op::FJMP:
      case op::CALL:
      case op::CALL_LIB:
        out.append(" ").append(unsignedText(f.Valor));
        return true;
      case op::PRINT:
        out.append(" items a imprimir ").append(std::to_string(f.Tipo));
        out.append(" linea ").append(std::to_string(f.Bloque));
        out.append(" col ").append(std::to_string(f.Offset));
        return true;
      case op::ENVIA_SMS:
        out.append(" Tf ").append(unsignedText(f.Valor));
        out.append(" Num Datos ").append(std::to_string(f.Tipo));
        return true;
      default:
        return true;
    }
  }

 private:
  bool place(const TCodigoFinal& f, std::string& out) const {
    const auto it = names_.find({f.Bloque, f.Offset});
    out.append(std::to_string(f.Bloque)).append(" ").append(std::to_string(f.Offset)).append(" (");
    if (it != names_.end()) out.append(it->second);
    out.append(")");
    return true;
  }

  std::map<std::pair<uint8_t, uint8_t>, std::string> names_;
};

}  // namespace

void Compiler::ListarInstrucciones() {
  const Lister lister(TablaSimbolos);
  int32_t header = 0;
  CodigoFinal.reserve(CodigoFinal.size() + ListaFinal.size() * 2);
  for (size_t k = 0; k < ListaFinal.size(); ++k) {
    TCodigoFinal& f = ListaFinal[k];
    if (f.Codigo == op::FINPRG) f.Linea = std::to_string(scanner.lines());
    const int32_t linea = lineaComoEntero(f.Linea);
    if (linea != 0 && linea > header) {
      CodigoFinal.emplace_back();
      CodigoFinal.push_back("linea " + f.Linea);
      CodigoFinal.emplace_back("*================*");
      header = linea;
    }
    std::string text;
    text.reserve(64);
    text.append(std::to_string(k + 1)).append(" ");
    if (lister.line(f, text)) CodigoFinal.push_back(std::move(text));
  }
}

}  // namespace veltra::compiler
