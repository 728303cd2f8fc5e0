/*
 * Keeps the entries in a vector and, beside it, a hash index from a text to the numbers of the
 * entries that carry it as name or alias. Numbers only grow between clears, so each index list is
 * ascending and its front is the first match in table order. Nombre and Alias must stay as they
 * were at append, which alone fills the index.
 */
#include "compiler/symbol_table.h"

#include <algorithm>

namespace veltra::compiler {

namespace {

std::optional<int> front(const std::vector<int>& entries) {
  if (entries.empty()) return std::nullopt;
  return entries.front();
}

std::optional<int> earliest(std::optional<int> a, std::optional<int> b) {
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

}  // namespace

void SymbolTable::clear() {
  entries_.clear();
  index_.clear();
}

int SymbolTable::append(TOperando entry) {
  const int k = count() + 1;
  // The index is filled before the move below, which may leave the texts of entry empty.
  index_[entry.Nombre].asName.push_back(k);
  if (!entry.Alias.empty()) index_[std::string(entry.Alias.view())].asAlias.push_back(k);
  entries_.push_back(std::move(entry));
  return k;
}

const SymbolTable::Uses* SymbolTable::uses(std::string_view text) const {
  const auto it = index_.find(text);
  return it == index_.end() ? nullptr : &it->second;
}

std::optional<int> SymbolTable::findByName(std::string_view nombre) const {
  const Uses* u = uses(nombre);
  return u ? front(u->asName) : std::nullopt;
}

std::optional<int> SymbolTable::findByAlias(std::string_view alias) const {
  if (alias.empty()) {
    // An empty alias matches every entry without one.
    for (int k = 1; k <= count(); ++k) {
      if ((*this)[k].Alias.empty()) return k;
    }
    return std::nullopt;
  }
  const Uses* u = uses(alias);
  return u ? front(u->asAlias) : std::nullopt;
}

std::optional<int> SymbolTable::findByNameOrAlias(std::string_view text) const {
  // Empty aliases are not indexed, so an empty text needs the scan in findByAlias.
  if (text.empty()) return earliest(findByName(text), findByAlias(text));
  const Uses* u = uses(text);
  return u ? earliest(front(u->asName), front(u->asAlias)) : std::nullopt;
}

const std::vector<int>& SymbolTable::allNamed(std::string_view nombre) const {
  static const std::vector<int> kNone;
  const Uses* u = uses(nombre);
  return u ? u->asName : kNone;
}

}  // namespace veltra::compiler
