#pragma once

#include <signal.h>

#include <fstream>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/console_link_ui.h"
#include "link/comunicaciones.h"
#include "link/settings.h"
#include "util/user_interface.h"

namespace veltra::cli {

// The options of scan, transfer and clock: --port N --link rs|qc5 and the rest by name.
struct LinkOptions {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;

  bool has(const std::string& name) const { return values.count(name) || flags.count(name); }
  std::optional<std::string> value(const std::string& name) const;
};

// Empty message when the arguments fit: valued options take the next argument, flags none.
std::string parseLinkOptions(const std::vector<std::string>& args,
                             const std::vector<std::string>& valued,
                             const std::vector<std::string>& flags, LinkOptions& options);

// A whole number in a range from an option's text; nullopt when it is not one.
std::optional<int> optionNumber(const std::string& text, int lowest, int highest);

// --code as a controller code (1..1023; 0 is the broadcast code).
std::optional<int> controllerCode(const LinkOptions& options);

// What a link command works with: the console window (with the detailed log in --log), the
// settings file and the communications state it seeds, with --port and --link applied.
class ConsoleLink {
 public:
  ConsoleLink(const LinkOptions& options, std::ostream& out, bool terminal);

  // Reads the settings; false on a usage problem or a missing file, told on err, with the
  // exit code to end with.
  bool Open(const LinkOptions& options, std::ostream& err, const char* usage, int& exitCode);

  ConsoleLinkUi& ui() { return *ui_; }
  link::Comunicaciones& com() { return *com_; }
  const link::Utiles& utiles() const { return *utiles_; }

 private:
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
