#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/operand.h"

namespace veltra::compiler {

// TablaSimbolos: entries numbered from 1, never removed during a compilation. Searches
// give the first match in table order; an index by name and by alias beside the entries
// keeps them from walking the table.
class SymbolTable {
 public:
  static constexpr int kCapacidad = 9999;

  int count() const { return static_cast<int>(entries_.size()); }
  bool full() const { return count() >= kCapacidad; }
  void clear();

  // Entry number k, 1-based.
  TOperando& operator[](int k) { return entries_.at(static_cast<size_t>(k - 1)); }
  const TOperando& operator[](int k) const { return entries_.at(static_cast<size_t>(k - 1)); }

  int append(const TOperando& entry);

  // Parameters are added to the last entry through this, so the index stays right.
  TOperando& last() { return entries_.back(); }

  std::optional<int> findByName(std::string_view nombre) const;
  std::optional<int> findByAlias(std::string_view alias) const;
  std::optional<int> findByNameOrAlias(std::string_view text) const;
  // Every entry with this name, in table order.
  const std::vector<int>& allNamed(std::string_view nombre) const;

 private:
  // Looked up by string_view without building a key string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using Index = std::unordered_map<std::string, std::vector<int>, NameHash, std::equal_to<>>;
  static std::optional<int> first(const Index& index, std::string_view key);

  std::vector<TOperando> entries_;
  Index byName_;
  Index byAlias_;
};

}  // namespace veltra::compiler
