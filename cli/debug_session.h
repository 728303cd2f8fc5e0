#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/link_options.h"
#include "compiler/final_code.h"
#include "debugger/debug_calls.h"
#include "debugger/debug_state.h"
#include "debugger/debug_ui.h"

namespace veltra::cli {

// The library calls for a command-line run. The tool ends before the library's worker would
// flush a queue or refresh a cache, so writes the IDE queues go straight to the controller,
// and the ranges the IDE registers are read here, all of them at each Refrescar: every sample
// is fresh, and a range whose read failed is known as such.
class DirectCalls : public debugger::DebugCalls {
 public:
  explicit DirectCalls(bool rs) : rs_(rs) {}

  void PonerMemoriACeroSifallo(bool) override {}
  void DelayEntreTranmisiones(int32_t) override {}
  void AnadirLecturaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint8_t bloque,
                         uint16_t inicio, uint16_t tamanio, uint8_t tipo,
                         const char* modem) override;
  void LeerMemoriaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint16_t bloque,
                       uint16_t inicio, uint16_t tamanio, uint8_t* buffer) override;
  void EscribirMemoriaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint16_t bloque,
                           uint16_t inicio, uint16_t tamanio, const uint8_t* buffer) override;
  void QuitarVln2(uint8_t kmx, uint8_t canal, uint16_t codigo) override;
  void MostrarInfoVLN2(uint8_t, uint8_t, uint16_t) override {}
  bool EscribirByteRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                             uint8_t dato) override;
  bool LeerBloqueEpromRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque,
                                uint16_t inicio, uint16_t tamano, uint8_t* buffer) override;
  bool RangeRead(uint8_t kmx, uint16_t codigo, uint16_t bloque, uint16_t inicio,
                 uint16_t tamanio) override;

  // Reads every registered range from the controller.
  void Refrescar();
  // One blocking read of controller memory.
  bool Leer(uint8_t kmx, uint16_t codigo, uint8_t bloque, uint16_t inicio, uint16_t n,
            uint8_t* buffer);

  int fallos = 0;                  // writes that were not answered
  int ultimaDireccionEeprom = -1;  // of the last EEPROM read made, answered or not

 private:
  // A registered range as the library would cache it: requests of one block that touch
  // merged up to 24 bytes.
  struct Bloque {
    uint8_t kmx;
    uint16_t codigo;
    uint8_t bloque;
    uint16_t inicio;
    uint16_t tamanio;
    std::vector<uint8_t> datos;
    bool leido = false;
  };
  const Bloque* Cubre(uint8_t kmx, uint16_t codigo, uint16_t bloque, uint16_t inicio,
                      uint16_t tamanio) const;

  bool rs_;
  std::vector<Bloque> peticiones_;
  std::vector<Bloque> bloques_;
};

// The debug panel on a console: messages on err, no editor, the timer as a pending delay
// the command's loop waits out, waits that sleep.
class ConsoleDebugUi : public debugger::DebugUi {
 public:
  explicit ConsoleDebugUi(std::ostream& err) : err_(err) {}
  void showMessage(std::string_view text) override;
  bool confirm(std::string_view) override { return false; }
  void IrALinea(int) override {}
  void PonerMarcaLinea(int, int) override {}
  void scheduleTick(std::chrono::milliseconds after) override { tick_ = after; }
  void stopTimer() override { tick_.reset(); }
  void wait(std::chrono::milliseconds time) override;
  std::optional<std::string> inputBox(std::string_view, std::string_view,
                                      std::string_view) override {
    return std::nullopt;
  }
  // The pending tick's delay, taken: nullopt when the timer is stopped.
  std::optional<std::chrono::milliseconds> takeTick();

 private:
  std::ostream& err_;
  std::optional<std::chrono::milliseconds> tick_;
};

// What watch, eeprom and control share: the console link with the settings, and the
// debugger's state for the controller named by --port, --link and --code.
struct DebugSession {
  DebugSession(const LinkOptions& options, Console& console);
  // Settings and port; false with the exit code to end with.
  bool Open(int& exitCode);
  // Whether the controller answers its code: a search as the communications window makes
  // ("Animar" wants it in the found list). False, with the reason on err, when it does not
  // answer or answers only in its boot loader, where no program runs.
  bool Encontrar(Console& console);

  const LinkOptions& options;
  ConsoleLink console;
  debugger::EstadoDepurador estado;
  ConsoleDebugUi ui;
  DirectCalls calls;
};

// The final instruction list of a source compiled with a project (compiler messages on
// err); nullopt when it did not compile.
std::optional<std::vector<compiler::TCodigoFinal>> compileFinalList(
    const std::string& source, const std::optional<std::string>& project,
    const std::optional<std::string>& settings, std::ostream& err);

// The source file's lines without their line ends, as UTF-8; empty when unreadable.
std::vector<std::string> sourceLines(const std::string& source);

}  // namespace veltra::cli
