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

  // The text after "k "; nothing for instructions the listing leaves out.
  std::optional<std::string> line(const TCodigoFinal& f) const {
    const std::string mn(kMnemonicos.at(f.Codigo));
    const std::string mode(modeName(f.Modo));
    const bool addressed = f.Modo >= 1 && f.Modo <= 4;
    switch (f.Codigo) {
      case op::LOAD:
        if (f.Modo == 0) {
          return mn + " " + mode + (f.Tipo == kTipoLong ? unsignedText(f.Valor) : realText(f.Valor));
        }
        if (!addressed) return std::nullopt;
        if (f.Tipo == kTipoCadena) return mn + " CONST_ARRAY_OF_CHAR Offset " + std::to_string(f.Offset);
        return mn + " " + mode + place(f);
      case op::STORE:
      case op::LOAD_DIR:
      case op::RET:
        if (f.Modo == 0) return mn + " " + mode + realText(f.Valor);
        if (!addressed) return std::nullopt;
        return mn + " " + mode + place(f);
      case op::LDX:
        if (f.Modo != 1 && f.Modo != 3) return std::nullopt;
        return mn + " " + place(f);
      case op::STX:
        return mn + " " + place(f);
      case op::JMP:
      case op::FJMP:
      case op::CALL:
      case op::CALL_LIB:
        return mn + " " + unsignedText(f.Valor);
      case op::PRINT:
        return mn + " items a imprimir " + std::to_string(f.Tipo) + " linea " +
               std::to_string(f.Bloque) + " col " + std::to_string(f.Offset);
      case op::ENVIA_SMS:
        return mn + " Tf " + unsignedText(f.Valor) + " Num Datos " + std::to_string(f.Tipo);
      default:
        return mn;
    }
  }

 private:
  std::string place(const TCodigoFinal& f) const {
    const auto it = names_.find({f.Bloque, f.Offset});
    return std::to_string(f.Bloque) + " " + std::to_string(f.Offset) + " (" +
           (it == names_.end() ? std::string() : it->second) + ")";
  }

  std::map<std::pair<uint8_t, uint8_t>, std::string> names_;
};

}  // namespace

void Compiler::ListarInstrucciones() {
  const Lister lister(TablaSimbolos);
  int32_t header = 0;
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
    if (const std::optional<std::string> text = lister.line(f)) {
      CodigoFinal.push_back(std::to_string(k + 1) + " " + *text);
    }
  }
}

}  // namespace veltra::compiler
