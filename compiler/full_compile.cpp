// The compile command after the intermediate listing: final code, the image and the
// success summary.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "compiler/compiler.h"
#include "compiler/text.h"

namespace veltra::compiler {

namespace {

std::string withoutFolder(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The free share of the instruction area, rounded, at most 100.
std::string porcentajeLibre(int32_t inicioBios, int32_t finImagen, int32_t inicioInstrucciones) {
  const double libre = static_cast<double>(inicioBios - finImagen) /
                       static_cast<double>(inicioBios - inicioInstrucciones) * 100.0;
  return std::to_string(std::llround(std::min(libre, 100.0)));
}

}  // namespace

bool Compiler::CompilarPrograma(const project::ProjectModel& model, std::string_view source,
                                const AjustesImagen& ajustes, ImagenPrograma& imagen) {
  if (!Compilar(model, source)) return false;
  Compilador.push_back(stageLine(" Generadas Instrucciones Temporales"));
  GenerarCodigoFinal(model);
  Compilador.push_back(stageLine(" Generadas Instrucciones Finales"));
  BtnGeneraCodigosHexaClick(model, ajustes, imagen);
  if (FalloCompilacion) return false;
  Compilador.push_back(stageLine(sb(" Generado código interpretable")));
  Compilador.emplace_back("====================");
  Compilador.push_back(hora() + " " + withoutFolder(model.FicheroProyecto) +
                       "  Comprobado. Compilado sin errores. ");
  Compilador.push_back(sb("Nº de instrucciones: ") + std::to_string(ListaFinal.size()));
  Compilador.push_back("Memoria libre: " +
                       porcentajeLibre(ajustes.InicioBios, imagen.FinImagen, InicioInstrucciones) +
                       "%");
  Compilador.emplace_back();
  Compilador.push_back(
      sb("Puede transferir al programa al regulador mediante el menú Programa->Transferir o "
         "bien mediante la Tecla F10"));
  return true;
}

}  // namespace veltra::compiler
