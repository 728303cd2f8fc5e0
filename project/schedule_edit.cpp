/*
 * Converts a schedule between its stored text and the numbers and day flags that the dialog edits.
 */
#include "project/schedule_edit.h"

#include <algorithm>

#include "util/strict_int.h"

namespace veltra::project {

namespace {

// Text "75" with a limit of 59 gives 59, and "-3" or a blank gives 0.
int numero(const std::string& texto, int maximo) {
  return std::clamp(util::intOr(texto, 0), 0, maximo);
}

}  // namespace

DatosHorario leerHorario(const Horario& horario) {
  DatosHorario datos;
  datos.nombre = horario.nombre;
  datos.horaInicio = numero(horario.horaInicio, 23);
  datos.minutosInicio = numero(horario.minutosInicio, 59);
  datos.horaFin = numero(horario.horaFin, 23);
  datos.minutosFin = numero(horario.minutosFin, 59);
  const int mascara = util::intOr(horario.dias, 0);
  // Bits above 6 are dropped: "130" is 128 + 2, so day 1 alone is set.
  for (size_t d = 0; d < datos.dias.size(); ++d) datos.dias[d] = (mascara & (1 << d)) != 0;
  return datos;
}

void guardarHorario(Horario& horario, const DatosHorario& datos) {
  horario.nombre = datos.nombre;
  horario.horaInicio = std::to_string(datos.horaInicio);
  horario.minutosInicio = std::to_string(datos.minutosInicio);
  horario.horaFin = std::to_string(datos.horaFin);
  horario.minutosFin = std::to_string(datos.minutosFin);
  horario.dias = std::to_string(mascaraDias(datos.dias));
}

void borrarHorario(Horario& horario) {
  // The mask is stored as "0", while a default Horario leaves it blank; both read as no day.
  horario = Horario{{}, {}, {}, {}, {}, std::to_string(0)};
}

int mascaraDias(const std::array<bool, 7>& dias) {
  int mascara = 0;
  for (size_t d = 0; d < dias.size(); ++d) {
    // Days 1 and 3 give 2 + 8 = 10.
    if (dias[d]) mascara |= 1 << d;
  }
  return mascara;
}

}  // namespace veltra::project
