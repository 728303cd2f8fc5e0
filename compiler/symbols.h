#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/messages.h"
#include "compiler/operand.h"
#include "compiler/result.h"
#include "compiler/symbol_table.h"
#include "project/project_model.h"
#include "util/user_interface.h"

namespace veltra::compiler {

// TablaSimbolos with its operations: insertion with its checks, lookups, the built-in
// routines, the project's symbols with the placement of the program's variables, and the
// symbol listing. Every operation except the two loaders does nothing while the parse-abort
// request is raised.
class Symbols {
 public:
  Symbols(Mensajes& mensajes, Resultado& resultado, util::UserInterface& ui,
          const Listings& listings);

  SymbolTable TablaSimbolos;

  void Insert(TOperando record, uint8_t bloque, uint8_t offset);
  // Adds a parameter to the entry inserted last.
  void AddParameter(const TOperando& record);

  // A name's class and type by one lookup, the parameters of the SUB named ambito first
  // (none in the main program, where ambito is empty). A missing or invalid name is
  // reported at donde with the type lookup's message when tipoPrimero, else with the class
  // lookup's, and gives 0 for both.
  struct ClaseYTipo {
    int32_t clase = 0;
    int32_t tipo = 0;
  };
  ClaseYTipo claseYTipo(std::string_view nombre, Lugar donde, bool tipoPrimero,
                        std::string_view ambito);
  int32_t tipoDe(std::string_view nombre, Lugar donde = {}, std::string_view ambito = {});
  int32_t claseDe(std::string_view nombre, Lugar donde = {}, std::string_view ambito = {});
  // A named constant's value text.
  std::string valorConstante(std::string_view nombre, Lugar donde = {});
  std::optional<int> buscarRutina(std::string_view nombre) const;

  void RegistrarRutinas();
  // Loads the project's symbols and the predefined constants, places the variables
  // without an address in block 6 and writes the symbol listing.
  void CargarSimbolosProyecto(const project::ProjectModel& model);
  void ListarSimbolos();

 private:
  std::optional<int32_t> parameterType(std::string_view nombre, std::string_view ambito) const;
  const TOperando* valueEntry(std::string_view nombre, Lugar donde, std::string_view undeclared,
                              std::string_view invalid, std::string_view invalidEnd);
  // A modal message that fails the compilation.
  void modalFailure(std::string_view text, Lugar donde);

  Mensajes& mensajes_;
  Resultado& resultado_;
  util::UserInterface& ui_;
  const Listings& listings_;
};

}  // namespace veltra::compiler
