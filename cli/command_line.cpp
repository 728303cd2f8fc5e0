/*
 * Turns the argument list into one command's run and exit code; CLI11 does the parsing and this
 * code supplies the help and error texts. RunCommandLine sets the formatter, lets the commands
 * define their options, tidies the whole tree, parses, and then reports leftover arguments and the
 * command's own Check before calling Run. HelpFormatter is shared by the app and its subcommands
 * and keeps the usage lines that SetUsage records. Usage errors end in UsageError, which returns
 * kExitUsage.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <sstream>

#include "cli/commands.h"
#include "util/strict_int.h"

namespace veltra::cli {

namespace {

constexpr const char* kProgram = "veltra-cli";

// Help texts start at this column and so get 80 - 28 = 52 characters per line.
constexpr size_t kColumnaTexto = 28;
constexpr size_t kAnchoLinea = 80;

// Characters, not bytes, of UTF-8 text.
size_t Ancho(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "ó" takes two bytes and
  // counts as one.
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Breaks a text at spaces into lines of at most `width` characters; its own breaks stay,
// and a line that starts with two spaces is laid out already.
std::string Wrap(const std::string& text, size_t width) {
  std::string out;
  std::istringstream paragraphs(text);
  for (std::string paragraph; std::getline(paragraphs, paragraph);) {
    if (!out.empty()) out += '\n';
    if (paragraph.rfind("  ", 0) == 0) {
      out += paragraph;
      continue;
    }
    size_t line = 0;
    std::istringstream words(paragraph);
    for (std::string word; words >> word;) {
      // The 1 is the space before the word: at width 52, a line of 47 takes a 4-letter word (52)
      // but not a 5-letter one. A word longer than the width stays whole on a line of its own.
      if (line > 0 && line + 1 + Ancho(word) > width) {
        out += '\n';
        line = 0;
      } else if (line > 0) {
        out += ' ';
        ++line;
      }
      out += word;
      line += Ancho(word);
    }
  }
  return out;
}

// CLI11's help in this tool's words, with a usage line per command and texts that fit
// a terminal's 80 columns.
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter() {
    label("OPTIONS", "OPCIONES");
    label("SUBCOMMAND", "ORDEN");
    label("SUBCOMMANDS", "ORDEN");
    label("Positionals", "Argumentos");
    label("REQUIRED", "obligatorio");
    column_width(kColumnaTexto);
  }
  std::string make_option_desc(const CLI::Option* opt) const override {
    return Wrap(opt->get_description(), kAnchoLinea - kColumnaTexto);
  }
  std::string make_subcommand(const CLI::App* sub) const override {
    std::stringstream out;
    CLI::detail::format_help(out, sub->get_display_name(true),
                             Wrap(sub->get_description(), kAnchoLinea - kColumnaTexto),
                             kColumnaTexto);
    return out.str();
  }
  std::string make_footer(const CLI::App* app) const override {
    const std::string footer = app->get_footer();
    return footer.empty() ? std::string() : Wrap(footer, kAnchoLinea) + "\n";
  }
  std::string make_usage(const CLI::App* app, std::string name) const override {
    const auto it = usages.find(app);
    return "uso: " + (it != usages.end() ? std::string(kProgram) + " " + it->second : name) + "\n";
  }
  std::string make_description(const CLI::App* app) const override {
    const std::string& text = app->get_description();
    return text.empty() ? std::string() : text + "\n";
  }
  // Filled by SetUsage and keyed by address, so an entry holds only for the App object it was
  // recorded for.
  std::map<const CLI::App*, std::string> usages;
};

constexpr const char* kGroup = "Opciones";

// "", "scan", "project show": the commands being parsed.
std::string CommandOf(const CLI::App& app) {
  // Follows the parsed subcommand at each level until none is left. get_subcommands({}) lists
  // subcommands whether parsed or not, hence the search.
  std::string path;
  for (const CLI::App* at = &app;;) {
    const std::vector<const CLI::App*> chosen = at->get_subcommands({});
    const auto parsed = std::find_if(chosen.begin(), chosen.end(),
                                     [](const CLI::App* sub) { return sub->parsed(); });
    if (parsed == chosen.end()) return path;
    path += (path.empty() ? "" : " ") + (*parsed)->get_name();
    at = *parsed;
  }
}

// CLI11's few remaining messages in this tool's words.
std::string UsageMessage(const CLI::ParseError& e) {
  const std::string text = e.what();
  // The text starts with the option's name and a colon: "--port: At Most 1 ..." becomes "--port se
  // ha dado más de una vez". Other mismatches are taken as a missing value.
  if (e.get_name() == "ArgumentMismatch") {
    const std::string option = text.substr(0, text.find(':'));
    return text.find("At Most") != std::string::npos ? option + " se ha dado más de una vez"
                                                     : "falta el valor de " + option;
  }
  if (e.get_name() == "RequiredError" && text.find("subcommand") != std::string::npos) {
    return "falta la orden";
  }
  return text;
}

// Arguments left over by CLI11: an option this command does not have or one too many.
std::string ExtraArguments(const CLI::App& app) {
  // Goes into the parsed subcommands first, so the innermost leftover is the one reported; the
  // first problem found ends the search.
  for (const CLI::App* sub : app.get_subcommands()) {
    const std::string problem = ExtraArguments(*sub);
    if (!problem.empty()) return problem;
  }
  const std::vector<std::string> rest = app.remaining();
  if (rest.empty()) return {};
  return rest.front().rfind('-', 0) == 0 ? "opción desconocida " + rest.front()
                                         : "sobra el argumento " + rest.front();
}

void Tidy(CLI::App& app) {
  // Leftovers then do not make the parse throw. They stay in remaining() for ExtraArguments, which
  // must be consulted or they would pass unnoticed.
  app.allow_extras();
  for (CLI::Option* option : app.get_options()) {
    option->group(kGroup);
    // Positionals are named by their placeholder alone.
    if (option->get_positional()) option->type_name("");
  }
  if (CLI::Option* help = app.get_help_ptr()) help->description("muestra esta ayuda");
  // The recursion reaches nested subcommands such as "project show", so Tidy has to run after the
  // commands are defined.
  for (CLI::App* sub : app.get_subcommands({})) Tidy(*sub);
}

}  // namespace

std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  for (auto make : {MakeCompileCommand, MakeProjectCommand, MakeScanCommand, MakeTransferCommand,
                    MakeClockCommand, MakeWatchCommand, MakeEepromCommand, MakeControlCommand}) {
    commands.push_back(make());
  }
  return commands;
}

// Looks at the first word alone, so "--version" or "help scan" gives false even when the command
// named later uses a line.
bool TalksToALine(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  for (const auto& command : AllCommands()) {
    if (command->name() == args[0]) return command->TalksToALine();
  }
  return false;
}

void SetUsage(CLI::App& app, const std::string& text) {
  // Subcommands inherit the parent's formatter when added, so Define can call this with its own
  // App. With another kind of formatter the text is dropped.
  if (const auto formatter = std::dynamic_pointer_cast<HelpFormatter>(app.get_formatter())) {
    formatter->usages[&app] = text;
  }
}

CLI::Validator NumberIn(long lowest, long highest) {
  return CLI::Validator(
      [lowest, highest](std::string& text) {
        const std::optional<int32_t> v = util::parseStrictInt(text);
        // CLI11 takes an empty string as valid and other text as the error. Both bounds are
        // inclusive, and text that does not parse is refused with the same message as a number out
        // of range.
        if (v && *v >= lowest && *v <= highest) return std::string();
        return "ha de ser un número de " + std::to_string(lowest) + " a " +
               std::to_string(highest) + " (no " + text + ")";
      },
      "");
}

void DefineSourceAndProject(CLI::App& app, std::string& source, std::string& project) {
  // CLI11 keeps references to both strings and writes them during the parse, so they must still
  // exist then.
  app.add_option("FUENTE.bas", source, "el programa BASIC")->check(ExistingFile());
  app.add_option("--project", project,
                 "el proyecto con las declaraciones (por omisión, el .kvx del mismo nombre junto "
                 "al fuente, y sin él las del arranque)")
      ->option_text("P.kvx")
      ->check(ExistingFile());
}

CLI::Validator ExistingFile() {
  return CLI::Validator(
      [](std::string& path) {
        // The error_code form does not throw: a missing path or a folder yields the message
        // instead.
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec)
                   ? std::string()
                   : "no se ha encontrado el fichero " + path;
      },
      "");
}

int UsageError(Console& console, const std::string& command, const std::string& message) {
  // "veltra-cli scan: message", or "veltra-cli: message" when no command was given.
  const std::string path = command.empty() ? std::string(kProgram) : kProgram + (" " + command);
  console.err << path << ": " << message << "\n(" << path << " --help muestra "
              << (command.empty() ? "las órdenes" : "las opciones") << ")\n";
  return kExitUsage;
}

int RunCommandLine(const std::vector<std::string>& args, Console& console) {
  std::vector<std::unique_ptr<Command>> commands = AllCommands();
  CLI::App app{"Compila programas BASIC para los reguladores K480, los transfiere y los vigila.",
               kProgram};
  // Has to be set before a subcommand is added, since each copies the pointer on creation and
  // SetUsage relies on it.
  const auto formatter = std::make_shared<HelpFormatter>();
  app.formatter(formatter);
  app.set_version_flag("--version", std::string(kProgram) + " " + VELTRA_VERSION,
                       "muestra la versión")
      ->group(kGroup);
  app.require_subcommand(1);
  app.footer(
      "veltra-cli help ORDEN o veltra-cli ORDEN --help muestran las opciones de cada orden.");
  SetUsage(app, "ORDEN [OPCIONES]  |  --version  |  help [ORDEN]");
  if (args.empty()) return UsageError(console, "", "falta la orden");
  // CLI11 takes one command, and once it has it no other name is a command: a command
  // named first is the only one whose options are built (a compile builds no other's).
  const auto named = std::find_if(commands.begin(), commands.end(),
                                  [&](const auto& command) { return command->name() == args[0]; });
  // With no command named first, as in "--help" or "help scan", all of them are built so that the
  // help can show them.
  const auto defined = [&](const auto& command) {
    return named == commands.end() || command == *named;
  };
  for (const auto& command : commands) {
    if (!defined(command)) continue;
    CLI::App* sub = app.add_subcommand(command->name(), command->description());
    sub->group("Órdenes");
    command->Define(*sub);
  }
  CLI::App* help = nullptr;
  std::string helpTopic;
  if (named == commands.end()) {
    help = app.add_subcommand("help", "muestra esta ayuda o la de una orden");
    help->add_option("ORDEN", helpTopic, "la orden");
    SetUsage(*help, "help [ORDEN]");
    help->group("Órdenes");
  }
  Tidy(app);

  // CLI11's vector overload takes the arguments in reverse and consumes them from the back.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // --help and --version arrive as exceptions with the success code; app.exit prints their text.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      return app.exit(e, console.out, console.err);
    }
    const std::string command = CommandOf(app);
    // An unknown first word would otherwise be reported as a missing command, since extras are
    // allowed.
    if (command.empty() && args[0].rfind('-', 0) != 0) {
      return UsageError(console, "", "orden desconocida " + args[0]);
    }
    return UsageError(console, command, UsageMessage(e));
  }
  if (help != nullptr && help->parsed()) {
    if (helpTopic.empty()) {
      // Not app.help(): that is the help of the command chosen, here "help" itself.
      console.out << formatter->make_help(&app, kProgram, CLI::AppFormatMode::Normal);
      return kExitOk;
    }
    for (const CLI::App* sub : app.get_subcommands({})) {
      if (sub->get_name() == helpTopic) {
        console.out << sub->help(kProgram);
        return kExitOk;
      }
    }
    return UsageError(console, "", "orden desconocida " + helpTopic);
  }
  const std::string chosen = CommandOf(app);
  // Comes before Check and Run, so a mistyped option stops the command before it acts.
  if (const std::string extra = ExtraArguments(app); !extra.empty()) {
    return UsageError(console, chosen, extra);
  }
  for (const auto& command : commands) {
    if (!defined(command) || !app.got_subcommand(command->name())) continue;
    if (const std::string problem = command->Check(); !problem.empty()) {
      return UsageError(console, chosen, problem);
    }
    return command->Run(console);
  }
  return kExitUsage;
}

int RunCommand(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err, bool terminal) {
  // Puts the name in front, so the call takes the same path as a typed command line, checks and
  // messages included.
  std::vector<std::string> all{name};
  all.insert(all.end(), args.begin(), args.end());
  Console console{out, err, terminal, terminal};
  return RunCommandLine(all, console);
}

}  // namespace veltra::cli
