/*
 * Builds the sorted list of declared names and finds an entry in it by its typed beginning,
 * ignoring the case of letters in both.
 */
#include "project/variable_names.h"

#include <algorithm>

#include "util/ini_file.h"

namespace veltra::project {

namespace {

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool menorSinMayusculas(const std::string& a, const std::string& b) {
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) < lower(y); });
  // Names that differ only in case are ordered by exact comparison, so the result does not depend
  // on which table came first: "TEMP" goes before "temp".
  if (less || !util::equalsIgnoringCase(a, b)) return less;
  return a < b;
}

}  // namespace

std::vector<std::string> nombresDeclarados(const ProjectModel& model) {
  std::vector<std::string> nombres;
  auto add = [&](const std::string& nombre) {
    // Blank names belong to unused slots and are left out. A name declared twice appears twice.
    if (!util::trimBlanks(nombre).empty()) nombres.push_back(nombre);
  };
  for (const VariableTable* tabla : model.tablasVariables()) {
    for (size_t s = 0; s < tabla->size(); ++s) add((*tabla)[s].nombre);
  }
  for (size_t s = 0; s < model.SGPtosZur.size(); ++s) add(model.SGPtosZur[s].nombre);
  for (const Temporizador& t : model.SGTemporizadores) add(t.nombre);
  for (const Horario& h : model.SGHorarios) add(h.nombre);
  std::sort(nombres.begin(), nombres.end(), menorSinMayusculas);
  return nombres;
}

std::optional<size_t> buscarPorPrefijo(const std::vector<std::string>& lista,
                                       std::string_view tecleado) {
  if (tecleado.empty() || lista.empty()) return std::nullopt;
  for (size_t i = 1; i <= lista.size(); ++i) {
    // With three items the remainder turns 1, 2, 3 into 1, 2, 0, so the first item is tried last;
    // a single item is reached at once as index 0.
    const size_t index = i % lista.size();
    const std::string& item = lista[index];
    if (item.size() >= tecleado.size() &&
        util::equalsIgnoringCase(std::string_view(item).substr(0, tecleado.size()), tecleado))
      return index;
  }
  return std::nullopt;
}

}  // namespace veltra::project
