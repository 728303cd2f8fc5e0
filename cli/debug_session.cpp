#include "cli/debug_session.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "busdriver/driverq5.h"
#include "cli/compile_command.h"

namespace veltra::cli {

void DirectWriteCalls::PonerMemoriACeroSifallo(bool aCero) {
  debugger::DriverQ5Debug().PonerMemoriACeroSifallo(aCero);
}

void DirectWriteCalls::DelayEntreTranmisiones(int32_t delay) {
  debugger::DriverQ5Debug().DelayEntreTranmisiones(delay);
}

void DirectWriteCalls::AnadirLecturaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo,
                                         uint8_t bloque, uint16_t inicio, uint16_t tamanio,
                                         uint8_t tipo, const char* modem) {
  debugger::DriverQ5Debug().AnadirLecturaVLN2(kmx, canal, codigo, bloque, inicio, tamanio, tipo,
                                              modem);
}

void DirectWriteCalls::LeerMemoriaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint16_t bloque,
                                       uint16_t inicio, uint16_t tamanio, uint8_t* buffer) {
  debugger::DriverQ5Debug().LeerMemoriaVLN2(kmx, canal, codigo, bloque, inicio, tamanio, buffer);
}

void DirectWriteCalls::EscribirMemoriaVLN2(uint8_t kmx, uint8_t, uint16_t codigo, uint16_t bloque,
                                           uint16_t inicio, uint16_t tamanio,
                                           const uint8_t* buffer) {
  if (!::EscribirBloqueMemoriaRegulador(kmx, rs_, codigo, static_cast<uint8_t>(bloque), inicio,
                                        tamanio, buffer)) {
    ++fallos;
  }
}

void DirectWriteCalls::QuitarVln2(uint8_t kmx, uint8_t canal, uint16_t codigo) {
  debugger::DriverQ5Debug().QuitarVln2(kmx, canal, codigo);
}

void DirectWriteCalls::MostrarInfoVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo) {
  debugger::DriverQ5Debug().MostrarInfoVLN2(kmx, canal, codigo);
}

bool DirectWriteCalls::EscribirByteRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque,
                                             uint16_t inicio, uint8_t dato) {
  const bool ok =
      debugger::DriverQ5Debug().EscribirByteRegulador(kmx, rs, codigo, bloque, inicio, dato);
  if (!ok) ++fallos;
  return ok;
}

bool DirectWriteCalls::LeerBloqueEpromRegulador(uint8_t kmx, bool rs, uint16_t codigo,
                                                uint8_t bloque, uint16_t inicio, uint16_t tamano,
                                                uint8_t* buffer) {
  return debugger::DriverQ5Debug().LeerBloqueEpromRegulador(kmx, rs, codigo, bloque, inicio, tamano,
                                                            buffer);
}

void ConsoleDebugUi::showMessage(std::string_view text) {
  err_ << text << '\n';
}

void ConsoleDebugUi::wait(std::chrono::milliseconds time) {
  std::this_thread::sleep_for(time);
}

std::optional<std::chrono::milliseconds> ConsoleDebugUi::takeTick() {
  std::optional<std::chrono::milliseconds> tick = tick_;
  tick_.reset();
  return tick;
}

DebugSession::DebugSession(const LinkOptions& options, std::ostream& out, std::ostream& err)
    : console(options, out, false), ui(err) {}

bool DebugSession::Open(const LinkOptions& options, std::ostream& err, const char* usage,
                        int& exitCode) {
  const std::optional<int> code = controllerCode(options);
  if (!code) {
    err << "--code ha de ser un código de 1 a 1023\n" << usage;
    exitCode = 2;
    return false;
  }
  if (!console.Open(options, err, usage, exitCode)) return false;
  const link::Comunicaciones& com = console.com();
  estado.PuertoDepurador = com.numeroPuerto();
  estado.CodigoDepurador = static_cast<uint16_t>(*code);
  estado.rs = com.esRS();
  estado.botonesVisibles = true;
  calls = std::make_unique<DirectWriteCalls>(estado.rs);
  return true;
}

std::optional<std::vector<compiler::TCodigoFinal>> compileFinalList(
    const std::string& source, const std::optional<std::string>& project,
    const std::optional<std::string>& settings, std::ostream& err) {
  // The "Compilador" pane is shown only when it tells why the compile failed.
  std::ostringstream pane;
  auto imagen = std::make_unique<compiler::ImagenPrograma>();
  std::vector<compiler::TCodigoFinal> lista;
  const int result = compileSource(
      {source, project, settings}, *imagen, pane, err,
      [&](const compiler::Compiler& compiler) { lista = compiler.resultado().ListaFinal; });
  if (result != 0) {
    err << pane.str();
    return std::nullopt;
  }
  return lista;
}

std::vector<std::string> sourceLines(const std::string& source) {
  std::vector<std::string> lines;
  std::ifstream in(source, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace veltra::cli
