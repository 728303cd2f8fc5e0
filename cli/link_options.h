#pragma once

#include <signal.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "cli/command_line.h"
#include "cli/console_link_ui.h"
#include "link/comunicaciones.h"
#include "link/settings.h"

namespace veltra::cli {

// The options of every command that talks to a controller: --port, --link, --settings,
// --log and, when the command addresses one controller, --code.
struct LinkOptions {
  std::string port;
  std::string link;
  std::string code;
  std::string settings;
  std::string log;

  void Define(CLI::App& app, bool withCode);
  // Empty when everything needed is there.
  std::string Check() const;

  uint8_t puerto() const;
  uint16_t codigo() const;
  bool rs() const { return link == "rs"; }
  // --settings, else the veltra.ini beside the program.
  std::string settingsFile() const;

  bool withCode_ = false;
};

// What a link command works with: the console window (with the detailed log in --log), the
// settings file and the communications state it seeds, with --port and --link applied.
class ConsoleLink {
 public:
  ConsoleLink(const LinkOptions& options, Console& console, ProgresoVisible progreso);

  // Reads the settings, then makes sure the port's device can be used: a device that cannot
  // be opened or that another program holds is reported once (through the library, which
  // tells the user the same in the IDE) and ends the command. False with the exit code then.
  bool Open(int& exitCode) { return ReadSettings(exitCode) && CheckPort(exitCode); }
  bool ReadSettings(int& exitCode);
  bool CheckPort(int& exitCode);

  ConsoleLinkUi& ui() { return *ui_; }
  link::Comunicaciones& com() { return *com_; }
  const link::Utiles& utiles() const { return *utiles_; }
  std::ostream* log() { return log_.is_open() ? &log_ : nullptr; }

 private:
  const LinkOptions& options_;
  Console& console_;
  std::ofstream log_;
  std::unique_ptr<ConsoleLinkUi> ui_;
  std::unique_ptr<link::Utiles> utiles_;
  std::unique_ptr<link::Comunicaciones> com_;
};

// Ctrl+C sets FlagAbortar while the guard lives, so a scan or a transfer ends cleanly.
class AbortOnInterrupt {
 public:
  AbortOnInterrupt();
  ~AbortOnInterrupt();
  AbortOnInterrupt(const AbortOnInterrupt&) = delete;
  AbortOnInterrupt& operator=(const AbortOnInterrupt&) = delete;

 private:
  struct sigaction previous_ {};
};

}  // namespace veltra::cli
