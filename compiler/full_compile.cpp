// The compile command after the intermediate listing: final code, the image and the
// success summary.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "compiler/compiler.h"
#include "compiler/final_listing.h"
#include "compiler/text.h"
#include "util/text_encoding.h"

namespace veltra::compiler {

namespace {

std::string withoutFolder(const std::string& path) {
  // Accepts both separators; a path without one comes back whole: "obras\riego.x" gives "riego.x".
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The free share of the instruction area, rounded, at most 100.
std::string porcentajeLibre(int32_t inicioBios, int32_t finImagen, int32_t inicioInstrucciones) {
  // With the BIOS at 1000, instructions from 200 and the image ending at 400, 600 of 800 is free:
  // 75. An image that ends before the instruction area would give more than 100, hence the limit.
  const double libre = static_cast<double>(inicioBios - finImagen) /
                       static_cast<double>(inicioBios - inicioInstrucciones) * 100.0;
  return std::to_string(std::llround(std::min(libre, 100.0)));
}

}  // namespace

void Compiler::GenerarCodigoFinal(const project::ProjectModel& model) {
  lineas_.reclaim(resultado_.CodigoFinal);
  // The second load places the variables the program declared.
  symbols_.CargarSimbolosProyecto(model);
  // Needs the symbols loaded just above, because the generator copies each variable's Bloque and
  // Offset from the table.
  const std::optional<CodeGenerator::Fallo> fallo = generador_.generar(
      parser_.ListaIntermedia, symbols_.TablaSimbolos, scanner_.lines(), resultado_.ListaFinal);
  // Shown before the failure is looked at, so notices appear in both cases; by themselves they do
  // not fail the compilation.
  for (const std::string& aviso : generador_.avisos()) ui_.showMessage(util::cp1252ToUtf8(aviso));
  if (fallo) {
    resultado_.Compilador.push_back(fallo->mensaje);
    resultado_.fallo({fallo->donde.linea, fallo->donde.columna, fallo->mensaje});
    return;
  }
  if (listings.finalCode) {
    listarInstrucciones(resultado_.ListaFinal, symbols_.TablaSimbolos, resultado_.CodigoFinal,
                        lineas_);
  }
}

bool Compiler::CompilarPrograma(const project::ProjectModel& model, std::string_view source,
                                const AjustesImagen& ajustes, ImagenPrograma& imagen) {
  if (!Compilar(model, source)) return false;
  std::vector<std::string>& compilador = resultado_.Compilador;
  compilador.push_back(stageLine(" Generadas Instrucciones Temporales"));
  GenerarCodigoFinal(model);
  compilador.push_back(stageLine(" Generadas Instrucciones Finales"));
  BtnGeneraCodigosHexaClick(model, ajustes, imagen);
  // GenerarCodigoFinal returns nothing, so its failure shows only here, after the image stage has
  // run and both stage lines are in the pane.
  if (resultado_.FalloCompilacion) return false;
  compilador.push_back(stageLine(sb(" Generado código interpretable")));
  compilador.emplace_back("====================");
  // hora must be set by now: calling an empty std::function throws std::bad_function_call.
  compilador.push_back(hora() + " " + withoutFolder(model.FicheroProyecto) +
                       "  Comprobado. Compilado sin errores. ");
  compilador.push_back(sb("Nº de instrucciones: ") + std::to_string(resultado_.ListaFinal.size()));
  compilador.push_back(
      "Memoria libre: " +
      porcentajeLibre(ajustes.InicioBios, imagen.FinImagen, resultado_.InicioInstrucciones) + "%");
  compilador.emplace_back();
  compilador.push_back(
      sb("Puede transferir al programa al regulador mediante el menú Programa->Transferir o "
         "bien mediante la Tecla F10"));
  return true;
}

}  // namespace veltra::compiler
