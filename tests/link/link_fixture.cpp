/*
 * Builds what the link tests start from: a settings file in a temporary folder, the Utiles and
 * Comunicaciones that read it, and for LinkFixture a ControllerLink over a fake bus. It also
 * supplies dates, program images and test data. The settings text must be written before
 * Comunicaciones is built, because its constructor reads it.
 */
#include "tests/link/link_fixture.h"

namespace veltra::link::testing {

std::string Parametros(bool rs, int reintentos, int primero, int ultimo, int codigo) {
  return "[parametros]\nTipoPuerto=" + std::string(rs ? "0" : "1") +
         "\nPuerto=0\nReintentos=" + std::to_string(reintentos) +
         "\nInicio_Basic=16384\nInicio_Bios=57344\nESPERAQ5=3\nESPERARS=300\nPrimerRegulador=" +
         std::to_string(primero) + "\nUltimoRegulador=" + std::to_string(ultimo) +
         "\nCodigoRegulador=" + std::to_string(codigo) +
         "\nSleepEntrePeticionYlecturaBloqueTransparente=50\n";
}

std::tm Fecha(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // -1 lets mktime decide on daylight saving time; the call also fills in the weekday.
  t.tm_isdst = -1;
  std::mktime(&t);
  return t;
}

// Reads the fields as local time. The parameter is a copy because mktime may adjust it.
std::chrono::system_clock::time_point Instante(std::tm fecha) {
  return std::chrono::system_clock::from_time_t(std::mktime(&fecha));
}

LinkSettings::LinkSettings(bool rs, int reintentos, int primero, int ultimo)
    : utiles(std::make_unique<Utiles>(
          dir.write("veltra.ini", Parametros(rs, reintentos, primero, ultimo)), settingsUi)),
      com(std::make_unique<Comunicaciones>(*utiles)) {
  // The flag is global, so one left set by an earlier test would stop this one's scan.
  FlagAbortar = false;
}

void SetImage(Comunicaciones& com, uint32_t inicio, const std::vector<uint8_t>& bytes) {
  compiler::ImagenPrograma& imagen = *com.Imagen;
  imagen.bytes.fill(0);
  std::copy(bytes.begin(), bytes.end(), imagen.bytes.begin() + inicio);
  imagen.InicioImagen = static_cast<int32_t>(inicio);
  // One past the last byte: 32 bytes at 16384 end at 16416.
  imagen.FinImagen = static_cast<int32_t>(inicio + bytes.size());
}

LinkFixture::LinkFixture(bool rs, int reintentos, int primero, int ultimo)
    : LinkSettings(rs, reintentos, primero, ultimo), bus(rs) {
  link = std::make_unique<ControllerLink>(*com, bus, ui);
}

void LinkFixture::SetImage(uint32_t inicio, const std::vector<uint8_t>& bytes) {
  // The qualified name is needed: a plain SetImage would find this member and not the free
  // function.
  link::testing::SetImage(*com, inicio, bytes);
}

std::vector<uint8_t> LinkFixture::Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> bytes(n);
  // 7 * 256 is a multiple of 256, so without the i >> 8 term the pattern would repeat every 256
  // bytes. With seed 0, index 0 gives 1 and index 256 gives 2.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + 7 * i + (i >> 8) + 1);
  for (auto& b : bytes) {
    // Zeros are replaced so that the data stands out from an image cleared to zero.
    if (b == 0) b = 0x5A;
  }
  return bytes;
}

}  // namespace veltra::link::testing
