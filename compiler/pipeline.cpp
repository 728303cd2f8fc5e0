// The compile command: resets, loads the symbols, parses, routes the messages to the
// panes and writes the intermediate listing.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "compiler/compiler.h"
#include "compiler/text.h"
#include "util/text_encoding.h"

namespace veltra::compiler {

namespace {

std::string horaLocal() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// Lines as a text box splits them: at CR LF, LF or CR.
template <typename Fn>
void forEachLine(std::string_view text, bool keepTrailingEmpty, Fn take) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    take(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size() || keepTrailingEmpty) take(text.substr(start));
}

bool hasLineBreak(std::string_view text) {
  return std::memchr(text.data(), '\n', text.size()) != nullptr ||
         std::memchr(text.data(), '\r', text.size()) != nullptr;
}

// A message line goes to "Parser" when it is a trace line, else to "Compilador" unless
// it is blank.
void route(const std::vector<std::string>& mensajes, std::vector<std::string>& compilador,
           std::vector<std::string>& parser, LineRecycler& lineas) {
  parser.reserve(parser.size() + mensajes.size());
  auto take = [&](std::string_view line) {
    if (line.find("-->") != std::string_view::npos) {
      lineas.add(parser, line);
    } else if (!isBlank(line)) {
      compilador.emplace_back(line);
    }
  };
  for (const std::string& mensaje : mensajes) {
    // Nearly every message is a single line.
    if (hasLineBreak(mensaje)) {
      forEachLine(mensaje, true, take);
    } else {
      take(mensaje);
    }
  }
}

// The line an error at the end of the input points at: the text's last line (an editor's
// count, which a final line break does not add to), just past its last character.
Diagnostico endOfText(std::string_view text) {
  Diagnostico fin{1, 1, {}};
  int32_t lines = 0;
  forEachLine(text, false, [&](std::string_view line) {
    fin.linea = ++lines;
    fin.columna = static_cast<int32_t>(line.size()) + 1;
  });
  return fin;
}

}  // namespace

Compiler::Compiler(util::UserInterface& ui)
    : hora(horaLocal), scanner(ListaMensajes, ui), ui_(ui) {}

void Compiler::modal(std::string_view text) {
  ui_.showMessage(util::cp1252ToUtf8(text));
}

void Compiler::modalFailure(std::string_view text, const TOperando& donde) {
  FalloCompilacion = true;
  Diagnosticos.push_back({donde.Linea, donde.Columna, std::string(text)});
  modal(text);
}

std::string Compiler::stageLine(std::string_view text) const {
  return hora() + std::string(text);
}

std::string textoDelEditor(std::string_view text) {
  // Each break grows by at most one byte, and the last line and the empty one after it
  // may add four: one allocation for the whole text.
  const auto breaks =
      std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r');
  std::string joined;
  joined.reserve(text.size() + static_cast<size_t>(breaks) + 4);
  std::optional<std::string_view> last;
  forEachLine(text, false, [&](std::string_view line) {
    joined.append(line).append("\r\n");
    last = line;
  });
  if (last && !isBlank(*last)) joined.append("\r\n");
  return joined;
}

void Compiler::reiniciar(std::string source) {
  // Dense code makes about one intermediate instruction per 3 source bytes.
  const size_t expected = source.size() / 3;
  Diagnosticos.clear();
  pendientes_.clear();
  scanner.setSource(std::move(source));
  scanner.reset();
  ContadorEtiquetas = 0;
  TablaSimbolos.clear();
  FaseDeclaracion = 0;
  AmbitoActual = 1;
  TablaAmbitos[1] = "MAIN";
  ListaIntermedia.clear();
  ListaIntermedia.reserve(expected);
  ListaFinal.clear();
  abortRequest = false;
}

void Compiler::reclaimPanes() {
  for (std::vector<std::string>* pane :
       {&Compilador, &Parser, &CodigoIntermedio, &CodigoFinal, &ListaMensajes}) {
    lineas_.reclaim(*pane);
  }
}

void Compiler::ListarIntermedio() {
  lineas_.reclaim(CodigoIntermedio);
  listarIntermedio(ListaIntermedia, CodigoIntermedio, lineas_);
}

bool Compiler::Compilar(const project::ProjectModel& model, std::string_view source) {
  ui_.processEvents();
  reclaimPanes();
  Compilador.push_back(stageLine(" ...Compilando..."));
  ui_.processEvents();

  reiniciar(textoDelEditor(source));
  finFuente_ = endOfText(source);
  CargarSimbolosProyecto(model);
  RegistrarRutinas();
  FalloCompilacion = false;

  int parsed = 1;
  try {
    parsed = Parse();
  } catch (const ScannerError& e) {
    Diagnosticos.push_back({e.linea, e.columna, e.what()});
    throw;
  }
  // The messages reach the panes now, and with them their diagnostics.
  Diagnosticos.insert(Diagnosticos.end(), pendientes_.begin(), pendientes_.end());
  pendientes_.clear();
  if (parsed != 0) {
    lineas_.reclaim(Compilador);
    route(ListaMensajes, Compilador, Parser, lineas_);
    Compilador.emplace_back("====================");
    Compilador.push_back(hora() + "      Fallo");
    return false;
  }
  route(ListaMensajes, Compilador, Parser, lineas_);
  if (FalloCompilacion) return false;
  Compilador.push_back(stageLine(" Sintaxis Comprobada"));
  ListarIntermedio();
  return true;
}

}  // namespace veltra::compiler
