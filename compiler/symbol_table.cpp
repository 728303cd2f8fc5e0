#include "compiler/symbol_table.h"

#include <algorithm>

namespace veltra::compiler {

void SymbolTable::clear() {
  entries_.clear();
  byName_.clear();
  byAlias_.clear();
}

int SymbolTable::append(const TOperando& entry) {
  entries_.push_back(entry);
  const int k = count();
  byName_[entry.Nombre].push_back(k);
  if (!entry.Alias.empty()) byAlias_[entry.Alias].push_back(k);
  return k;
}

std::optional<int> SymbolTable::first(const Index& index, std::string_view key) {
  const auto it = index.find(key);
  if (it == index.end() || it->second.empty()) return std::nullopt;
  return it->second.front();
}

std::optional<int> SymbolTable::findByName(std::string_view nombre) const {
  return first(byName_, nombre);
}

std::optional<int> SymbolTable::findByAlias(std::string_view alias) const {
  if (alias.empty()) {
    // An empty alias matches every entry without one.
    for (int k = 1; k <= count(); ++k) {
      if ((*this)[k].Alias.empty()) return k;
    }
    return std::nullopt;
  }
  return first(byAlias_, alias);
}

std::optional<int> SymbolTable::findByNameOrAlias(std::string_view text) const {
  const std::optional<int> byName = findByName(text);
  const std::optional<int> byAlias = findByAlias(text);
  if (byName && byAlias) return std::min(*byName, *byAlias);
  return byName ? byName : byAlias;
}

const std::vector<int>& SymbolTable::allNamed(std::string_view nombre) const {
  static const std::vector<int> kNone;
  const auto it = byName_.find(nombre);
  return it == byName_.end() ? kNone : it->second;
}

}  // namespace veltra::compiler
