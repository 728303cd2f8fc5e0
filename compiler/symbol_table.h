#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/operand.h"

namespace veltra::compiler {

// TablaSimbolos: entries numbered from 1, never removed during a compilation. Searches
// give the first match in table order; an index of names and aliases beside the entries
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

  int append(TOperando entry);

  // Parameters are added to the last entry through this, so the index stays right.
  TOperando& last() { return entries_.back(); }

  std::optional<int> findByName(std::string_view nombre) const;
  std::optional<int> findByAlias(std::string_view alias) const;
  std::optional<int> findByNameOrAlias(std::string_view text) const;
  // Every entry with this name, in table order.
  const std::vector<int>& allNamed(std::string_view nombre) const;

 private:
  // The entries a text names, as a name and as an alias: one lookup answers both.
  struct Uses {
    std::vector<int> asName;
    std::vector<int> asAlias;
  };
  // Looked up by string_view without building a key string; FNV-1a, as names are short.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
      uint64_t h = 14695981039346656037ull;
      for (const char ch : text) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
      return static_cast<size_t>(h);
    }
  };
  using Index = std::unordered_map<std::string, Uses, TextHash, std::equal_to<>>;
  const Uses* uses(std::string_view text) const;

  std::vector<TOperando> entries_;
  Index index_;
};

}  // namespace veltra::compiler
