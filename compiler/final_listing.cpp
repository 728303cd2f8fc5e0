// The instruction listing of the "Código Final" pane, grouped under source line headers.
#include "compiler/final_listing.h"

#include <array>

#include "compiler/line_text.h"
#include "compiler/literal_values.h"

namespace veltra::compiler {

namespace {

// Listing names of the modes, padded to their fixed width.
std::string_view modeName(uint8_t modo) {
  switch (modo) {
    case 0:
      return "constante     ";
    case 1:
      return "var global    ";
    case 2:
      return "var local     ";
    case 3:
      return "parametro\t\t ";
    case 4:
      return "salto\t\t     ";
    default:
      return "";
  }
}

LineText& unsignedValue(LineText& out, int32_t valor) {
  return out.number(static_cast<uint32_t>(valor));
}

LineText& real(LineText& out, int32_t valor) {
  return out.put(formatReal(singleFromBits(valor)));
}

class Lister {
 public:
  // The first variable in table order names each place, as the pane always showed.
  explicit Lister(const SymbolTable& tabla) : tabla_(tabla) {
    for (int k = tabla.count(); k >= 1; --k) {
      const TOperando& e = tabla[k];
      if (e.Clase != kClaseVariable) continue;
      uint16_t& row = rowOf_[e.Bloque];
      if (row == 0) {
        rows_.emplace_back();
        row = static_cast<uint16_t>(rows_.size());
      }
      rows_[row - 1][e.Offset] = k;
    }
  }

  // Puts the text after "k " into out; false for instructions the listing leaves out.
  bool line(const TCodigoFinal& f, LineText& out) const {
    const std::string_view mode = modeName(f.Modo);
    const bool addressed = f.Modo >= 1 && f.Modo <= 4;
    out.put(kMnemonicos.at(f.Codigo));
    switch (f.Codigo) {
      case op::LOAD:
        if (f.Modo == 0) {
          out.put(" ").put(mode);
          if (f.Tipo == kTipoLong) {
            unsignedValue(out, f.Valor);
          } else {
            real(out, f.Valor);
          }
          return true;
        }
        if (!addressed) return false;
        if (f.Tipo == kTipoCadena) {
          out.put(" CONST_ARRAY_OF_CHAR Offset ").number(f.Offset);
          return true;
        }
        out.put(" ").put(mode);
        return place(f, out);
      case op::STORE:
      case op::LOAD_DIR:
      case op::RET:
        if (f.Modo == 0) {
          real(out.put(" ").put(mode), f.Valor);
          return true;
        }
        if (!addressed) return false;
        out.put(" ").put(mode);
        return place(f, out);
      case op::LDX:
        if (f.Modo != 1 && f.Modo != 3) return false;
        out.put(" ");
        return place(f, out);
      case op::STX:
        out.put(" ");
        return place(f, out);
      case op::JMP:
      case op::FJMP:
      case op::CALL:
      case op::CALL_LIB:
        unsignedValue(out.put(" "), f.Valor);
        return true;
      case op::PRINT:
        out.put(" items a imprimir ").number(f.Tipo);
        out.put(" linea ").number(f.Bloque).put(" col ").number(f.Offset);
        return true;
      case op::ENVIA_SMS:
        unsignedValue(out.put(" Tf "), f.Valor).put(" Num Datos ").number(f.Tipo);
        return true;
      default:
        return true;
    }
  }

 private:
  bool place(const TCodigoFinal& f, LineText& out) const {
    out.number(f.Bloque).put(" ").number(f.Offset).put(" (");
    if (const uint16_t row = rowOf_[f.Bloque]; row != 0) {
      if (const int k = rows_[row - 1][f.Offset]; k != 0) out.put(tabla_[k].Nombre);
    }
    out.put(")");
    return true;
  }

  const SymbolTable& tabla_;
  // The table entry naming each place (0 for none), one row of offsets per block that
  // holds variables: a lookup is two indexed reads, and few blocks are ever used.
  std::array<uint16_t, 256> rowOf_{};  // 1-based row in rows_; 0: no variables
  std::vector<std::array<int, 256>> rows_;
};

}  // namespace

void listarInstrucciones(const std::vector<TCodigoFinal>& lista, const SymbolTable& tabla,
                         std::vector<std::string>& pane, LineRecycler& lineas) {
  const Lister lister(tabla);
  int32_t header = 0;
  pane.reserve(pane.size() + lista.size() * 2);
  LineText text;
  for (size_t k = 0; k < lista.size(); ++k) {
    const TCodigoFinal& f = lista[k];
    if (f.Linea != 0 && f.Linea > header) {
      pane.emplace_back();
      text.clear();
      text.put("linea ").number(f.Linea).addTo(pane, lineas);
      lineas.add(pane, "*================*");
      header = f.Linea;
    }
    text.clear();
    text.number(static_cast<int64_t>(k + 1)).put(" ");
    if (lister.line(f, text)) text.addTo(pane, lineas);
  }
}

}  // namespace veltra::compiler
