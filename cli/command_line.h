#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace veltra::cli {

// Exit codes shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the work did not get done: no answer, a failed compile...
constexpr int kExitUsage = 2;   // wrong arguments or an input file that is not there

// Where a command writes: results on out (stdout); messages, errors and progress on err
// (stderr). Each says whether it is a terminal.
struct Console {
  std::ostream& out;
  std::ostream& err;
  bool outTerminal = false;
  bool errTerminal = false;
};

// One command of veltra-cli. Define declares its options on its CLI11 sub-command; after a
// parse, Check makes the checks CLI11 cannot (a text is a usage error) and Run does the work
// and returns the exit code.
class Command {
 public:
  Command(std::string name, std::string description)
      : name_(std::move(name)), description_(std::move(description)) {}
  virtual ~Command() = default;

  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }

  virtual void Define(CLI::App& app) = 0;
  virtual std::string Check() { return {}; }
  virtual int Run(Console& console) = 0;
  // Whether the command may call the bus library: such commands run in veltra-cli-bus.
  virtual bool TalksToALine() const { return true; }

 private:
  std::string name_;
  std::string description_;
};

// Whether args[0] names a command that may call the bus library.
bool TalksToALine(const std::vector<std::string>& args);

// veltra-cli's command line: --version, help [COMMAND], COMMAND --help (all on out, exit 0),
// usage errors as "veltra-cli COMMAND: message" on err (exit 2), else the command's run.
int RunCommandLine(const std::vector<std::string>& args, Console& console);

// One command's arguments, as the tests run them.
int RunCommand(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err, bool terminal = false);

// The usage line of a command's help: "uso: veltra-cli " + text.
void SetUsage(CLI::App& app, const std::string& text);

// Validators with the messages of this tool ("--port: ha de ser un número de 1 a 20").
CLI::Validator NumberIn(long lowest, long highest);
CLI::Validator ExistingFile();

// The source and its project, as compile and transfer take them.
void DefineSourceAndProject(CLI::App& app, std::string& source, std::string& project);

// A usage problem: "veltra-cli COMMAND: message" (COMMAND empty: "veltra-cli: message") and
// where the help is; returns the usage exit code.
int UsageError(Console& console, const std::string& command, const std::string& message);

}  // namespace veltra::cli
