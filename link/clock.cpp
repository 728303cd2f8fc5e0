/*
 * Sets and reads a controller's clock over either link type. PonerEnHora encodes the PC's local
 * time with BytesReloj and sends it to the first found controller; LeerReloj gets an answer frame
 * from PedirReloj and formats it. Requests and answers share one Trama, since EnviarTrama leaves
 * the reply in the frame it was given. The decoders need to know the link type because RS answers
 * start one byte later.
 */
#include <cstdio>
#include <ctime>

#include "link/controller_link.h"

namespace veltra::link {

namespace {

constexpr int kIntentosReloj = 5;
constexpr const char* kDias[] = {"Domingo", "Lunes",   "Martes", "Miercoles",
                                 "Jueves",  "Viernes", "Sabado"};

}  // namespace

// Order is second, minute, hour, day, month, weekday, year. The year counts from 1900, so 2024 is
// sent as 124; tm_mon starts at 0 and needs the added 1.
std::array<uint8_t, 7> BytesReloj(const std::tm& hora) {
  // tm_wday counts from Sunday = 0; the controller from Sunday = 1.
  return {static_cast<uint8_t>(hora.tm_sec),        static_cast<uint8_t>(hora.tm_min),
          static_cast<uint8_t>(hora.tm_hour),       static_cast<uint8_t>(hora.tm_mday),
          static_cast<uint8_t>(hora.tm_mon + 1),    static_cast<uint8_t>(hora.tm_wday + 1),
          static_cast<uint8_t>(hora.tm_year & 0xFF)};
}

std::optional<std::string> TextoReloj(const Trama& r, bool rs) {
  char texto[128];
  if (rs) {
    // Months run from 1 to 12, so a zero month means the answer holds no date.
    if (r[6] == 0) return std::nullopt;
    const char* dia = r[7] >= 1 && r[7] <= 7 ? kDias[r[7] - 1] : "dia incorrecto";
    std::snprintf(texto, sizeof texto, "%s %2.2d/%2.2d/%2.2d %2.2d:%2.2d:%2.2d", dia, r[5], r[6],
                  r[8] + 1900, r[4], r[3], r[2]);
    return std::string(texto);
  }
  if (r[5] == 0) return std::nullopt;
  // Unlike the RS text, this one has no zero padding: five past nine shows as 9:5:0. The weekday
  // is checked separately because only 1 to 7 index kDias.
  std::snprintf(texto, sizeof texto, "%d/%d/%d %d:%d:%d", r[4], r[5], r[7] + 1900, r[3], r[2],
                r[1]);
  if (r[6] >= 1 && r[6] <= 7) return std::string(kDias[r[6] - 1]) + " " + texto;
  return std::string("sin dia ") + texto;
}

std::optional<FechaReloj> FechaDeReloj(const Trama& r, bool rs) {
  // RS answers carry the seven bytes from 2, QC5 answers from 1.
  const size_t b = rs ? 2 : 1;
  if (r[b + 4] == 0) return std::nullopt;
  // Reorders the answer to year, month, day, hour, minute, second, weekday. The weekday keeps the
  // controller's count from Sunday = 1. For QC5, b is 1 and a year byte r[7] of 124 gives 2024.
  return FechaReloj{r[b + 6] + 1900, r[b + 4], r[b + 3], r[b + 2], r[b + 1], r[b], r[b + 5]};
}

std::string FechaIso(const FechaReloj& f) {
  char texto[64];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d", f.anio, f.mes, f.dia, f.hora,
                f.minuto, f.segundo);
  return texto;
}

void ControllerLink::PonerEnHora(std::chrono::system_clock::time_point ahora) {
  if (com_.ListaCodigos.empty()) return;
  const TVLNEscuchado regulador = com_.ListaCodigos.front();
  const std::time_t t = std::chrono::system_clock::to_time_t(ahora);
  std::tm hora{};
  localtime_r(&t, &hora);
  const std::array<uint8_t, 7> datos = BytesReloj(hora);
  for (int intento = 1; intento <= kIntentosReloj; ++intento) {
    // A new frame for each attempt, because sending may overwrite the previous one with an answer.
    // The clock bytes go in before ConstruirTramaRegulador runs on it.
    Trama trama;
    std::copy(datos.begin(), datos.end(), trama.buffer.begin());
    ConstruirTramaRegulador(TipoTramaRegulador::PonerReloj, regulador.codigo, com_.esRS(), trama);
    const int16_t resultado = EnviarTrama(trama);
    // Only a QC5 link ends the loop early, on a nonzero result; an RS link goes through all five
    // sends.
    if (!com_.esRS() && resultado != 0) {
      if (com_.ControlesHabilitados) ui_.showMessage("Fecha y hora actualizadas");
      return;
    }
    // Events are handled on both sides of the pause so that the window keeps responding between
    // attempts.
    ui_.processEvents();
    ui_.wait(std::chrono::milliseconds(200));
    ui_.processEvents();
  }
  if (com_.ControlesHabilitados) ui_.showMessage("Fecha y hora actualizadas");
}

std::optional<Trama> ControllerLink::PedirReloj(uint16_t codigo) {
  Trama trama;
  ConstruirTramaRegulador(TipoTramaRegulador::LeerReloj, codigo, com_.esRS(), trama);
  // Zero means no answer; otherwise the frame now holds the reply instead of the request.
  if (EnviarTrama(trama) == 0) return std::nullopt;
  return trama;
}

std::optional<std::string> ControllerLink::LeerReloj(uint16_t codigo) {
  const std::optional<Trama> trama = PedirReloj(codigo);
  if (!trama) return std::nullopt;
  return TextoReloj(*trama, com_.esRS());
}

}  // namespace veltra::link
