#pragma once

#include <array>
#include <string>

#include "project/project_model.h"

namespace veltra::project {

// What the schedule dialog edits: the name, the four times as numbers and the seven days,
// indexed by their bit in the mask (0 Sunday ... 6 Saturday).
struct DatosHorario {
  std::string nombre;
  int horaInicio = 0;
  int minutosInicio = 0;
  int horaFin = 0;
  int minutosFin = 0;
  std::array<bool, 7> dias{};
};

// A schedule row as the dialog shows it: each time read as a number (0 when empty or no
// number) and kept within its limits, 0-23 for hours and 0-59 for minutes.
DatosHorario leerHorario(const Horario& horario);

// The dialog accepted: name, the four times and the mask in decimal.
void guardarHorario(Horario& horario, const DatosHorario& datos);

// "Borrar ": no name, empty times, no day.
void borrarHorario(Horario& horario);

int mascaraDias(const std::array<bool, 7>& dias);

}  // namespace veltra::project
