/*
 * Shows what the library holds for one port: pending writes, requested reads and the blocks read,
 * each as a table of text. The lists are copied under the library's lock and formatted after its
 * release, so building text does not hold up other users of the lock. The tables go to a window
 * or, if that call returns false, to standard output. An open window asks again through Fuente,
 * which renews the readings only.
 */
#include "busdriver/info_window.h"

#include <cstdio>
#include <vector>

#include "busdriver/messages.h"

namespace veltra::busdriver {
namespace {

// Gives the address in both notations: 300 becomes "300 - 0x012C".
std::string Base(uint16_t inicio) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", inicio);
  return std::to_string(inicio) + " - 0x" + hex;
}

std::string Bytes(const TAccesoRegulador& r) {
  std::string out;
  // Bounded by both the declared size and the bytes held, so a record with Tamanio 4 but only two
  // bytes prints two.
  for (size_t i = 0; i < r.Tamanio && i < r.Valor.size(); ++i) {
    if (i > 0) out += ",";
    out += std::to_string(r.Valor[i]);
  }
  return out;
}

// The order of these cells must match the headings in Tabla.
std::vector<std::string> Fila(const TAccesoRegulador& r) {
  return {std::to_string(r.Codigo), std::to_string(r.Bloque), Base(r.Inicio),
          std::to_string(r.Tamanio)};
}

// A null ultima drops the last column from the heading and the rows alike, so their widths stay
// equal.
TablaInfo Tabla(const std::vector<TAccesoRegulador>& lista, const char* ultima) {
  TablaInfo t{{"Num Vln", "Bloque", "@ base", "Tamaño bloque"}, {}};
  if (ultima != nullptr) t.cabecera.emplace_back(ultima);
  for (const TAccesoRegulador& r : lista) {
    t.filas.push_back(Fila(r));
    if (ultima != nullptr) t.filas.back().push_back(Bytes(r));
  }
  return t;
}

const char kValoresLecturas[] = "Valores (decimal)";

// Keeps a reference to the library, which must outlive this object.
class Fuente : public FuenteInfo {
 public:
  Fuente(Library& lib, uint8_t puerto) : lib_(lib), puerto_(puerto) {}
  TablaInfo Lecturas() override { return CopiarLecturas(lib_, puerto_); }
  bool Saliendo() override { return lib_.Saliendo(); }

 private:
  Library& lib_;
  uint8_t puerto_;
};

void Linea(std::string& out, const std::vector<std::string>& celdas) {
  for (size_t i = 0; i < celdas.size(); ++i) out += (i ? "\t" : "") + celdas[i];
  out += "\n";
}

void Escribir(std::string& out, const char* panel, const TablaInfo& t) {
  out += std::string(panel) + "\n";
  Linea(out, t.cabecera);
  for (const auto& fila : t.filas) Linea(out, fila);
}

}  // namespace

TablaInfo CopiarLecturas(Library& lib, uint8_t puerto) {
  std::vector<TAccesoRegulador> lecturas;
  {
    // The inner block releases the lock before Tabla runs.
    const auto lock = lib.Bloquear();
    lecturas = lib.Kmx(lock, puerto).Lecturas(lock).VariablesReguladorR;
  }
  return Tabla(lecturas, kValoresLecturas);
}

InfoVentana CopiarInfo(Library& lib, uint8_t puerto) {
  std::vector<TAccesoRegulador> escrituras, peticiones, lecturas;
  {
    // One lock spans all three copies, so the tables show the same moment.
    const auto lock = lib.Bloquear();
    // This list belongs to the library as a whole and is not filtered by puerto.
    escrituras.assign(lib.VariablesReguladorW.begin(), lib.VariablesReguladorW.end());
    peticiones = lib.Kmx(lock, puerto).Lecturas(lock).ListaPeticionesR;
    lecturas = lib.Kmx(lock, puerto).Lecturas(lock).VariablesReguladorR;
  }
  return {"Puerto comm" + std::to_string(puerto), Tabla(escrituras, "Valor"),
          Tabla(peticiones, nullptr), Tabla(lecturas, kValoresLecturas)};
}

std::string TextoInfo(const InfoVentana& info) {
  std::string out = info.titulo + "\n";
  Escribir(out, "Escrituras Pendientes", info.Escrituras);
  Escribir(out, "Datos solicitados por la aplicación", info.Peticiones);
  Escribir(out, "Listado de bloques pedidos al regulador", info.Lecturas);
  return out;
}

void MostrarInfoVLN2(Library& lib, uint8_t kmx) {
  if (lib.Saliendo()) return;
  // Ports 1 to MaxPuertos pass; others are turned away before they can be used to look up a unit.
  if (kmx == 0) {
    MostrarMensaje("DLL MostrarInfoVLN2 Puerto ha de ser > 0");
    return;
  }
  if (kmx > MaxPuertos) {
    MostrarMensaje("DLL MostrarInfoVLN2 Puerto ha de ser < " + std::to_string(MaxPuertos));
    return;
  }
  const InfoVentana info = CopiarInfo(lib, kmx);
  // Lives on the stack, so the window may use it only until the call below returns.
  Fuente fuente(lib, kmx);
  if (MostrarVentanaInfo(info, fuente)) return;
  const std::string texto = TextoInfo(info);
  std::fwrite(texto.data(), 1, texto.size(), stdout);
  // Flushed so that the text appears at once even when standard output is buffered.
  std::fflush(stdout);
}

}  // namespace veltra::busdriver
