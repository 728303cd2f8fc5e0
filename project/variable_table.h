#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltra::project {

// Data type codes shared by compiler, image, project and debugger.
enum class TipoDato : int { INTEGER = 1, CHAR = 2, BYTE = 3, FLOAT = 4, LONG = 5 };

// One slot of a variable table or of the ZUR points: the cells a user edits plus the
// watch mark. Number, block and offset are fixed by the slot's position.
struct VariableSlot {
  std::string nombre;       // "Nombre"; empty = free slot
  std::string descripcion;  // "Descripción"
  std::string marcaTexto;   // "Incluir en Debug" text: two blanks when watched
  bool marcaDebug = false;  // "Incluir en Debug" flag
};

// A fixed-size table of slots at fixed controller addresses: one of the five variable
// tables or the ZUR points.
class VariableTable {
 public:
  struct Layout {
    std::string grid;       // "SGChar", ...
    std::string fileKey;    // key prefix in the project file: "Char", "PtoZur", ...
    std::string watchType;  // type name in the watch list: "CHAR", "INT", ...
    TipoDato tipo;
    size_t slotCount;
    int bloque;
    int firstOffset;
    int offsetStep;
    bool zurPoints;  // labels "Zur<u> Pto <k>" instead of slot numbers
  };

  explicit VariableTable(Layout layout);

  size_t size() const { return slots_.size(); }
  VariableSlot& operator[](size_t slot) { return slots_.at(slot); }
  const VariableSlot& operator[](size_t slot) const { return slots_.at(slot); }

  const Layout& layout() const { return layout_; }
  TipoDato tipo() const { return layout_.tipo; }
  int bloque() const { return layout_.bloque; }
  int offset(size_t slot) const;
  // Column 0: the slot number, or "Zur0 Pto 1" for ZUR points.
  std::string numero(size_t slot) const;

  // First slot whose name equals the given one, ignoring case.
  std::optional<size_t> find(std::string_view nombre) const;

  // Empties names, descriptions and watch marks.
  void clear();

 private:
  Layout layout_;
  std::vector<VariableSlot> slots_;
};

}  // namespace veltra::project
