/*
 * Stores the slots of one variable table and derives each slot's offset and label from its index
 * and the layout.
 */
#include "project/variable_table.h"

#include "util/ini_file.h"

namespace veltra::project {

// slots_ takes its size from layout_, so layout_ must be declared before it in the class.
VariableTable::VariableTable(Layout layout)
    : layout_(std::move(layout)), slots_(layout_.slotCount) {}

int VariableTable::offset(size_t slot) const {
  return layout_.firstOffset + layout_.offsetStep * static_cast<int>(slot);
}

std::string VariableTable::numero(size_t slot) const {
  if (layout_.zurPoints) {
    // Each unit has eight points, numbered from 1: slot 11 gives "Zur1 Pto 4".
    return "Zur" + std::to_string(slot / 8) + " Pto " + std::to_string(slot % 8 + 1);
  }
  return std::to_string(slot);
}

std::optional<size_t> VariableTable::find(std::string_view nombre) const {
  // Without this test an empty name would match the first unnamed slot.
  if (nombre.empty()) return std::nullopt;
  for (size_t s = 0; s < slots_.size(); ++s) {
    if (util::equalsIgnoringCase(slots_[s].nombre, nombre)) return s;
  }
  return std::nullopt;
}

void VariableTable::clear() {
  for (VariableSlot& slot : slots_) slot = VariableSlot{};
}

}  // namespace veltra::project
