// The compile command: resets, loads the symbols, parses, routes the messages to the
// panes and writes the intermediate listing.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "compiler/compiler.h"
#include "compiler/text.h"
#include "util/clock_text.h"
#include "util/text_encoding.h"

namespace veltra::compiler {

namespace {

// The line breaks (CR or LF) of a text in order. Each kind is found with memchr, and the
// one found past the other is kept for a later call, so the text is read about once.
class LineBreaks {
 public:
  explicit LineBreaks(std::string_view text)
      : text_(text), cr_(find('\r', 0)), lf_(find('\n', 0)) {}
  // The first break at or after `from`; the text's size when there is none.
  size_t next(size_t from) {
    if (cr_ < from) cr_ = find('\r', from);
    if (lf_ < from) lf_ = find('\n', from);
    return std::min(cr_, lf_);
  }

 private:
  size_t find(char ch, size_t from) const {
    if (from >= text_.size()) return text_.size();
    const void* at = std::memchr(text_.data() + from, ch, text_.size() - from);
    return at == nullptr ? text_.size()
                         : static_cast<size_t>(static_cast<const char*>(at) - text_.data());
  }
  std::string_view text_;
  size_t cr_;
  size_t lf_;
};

// Lines as a text box splits them: at CR LF, LF or CR.
template <typename Fn>
void forEachLine(std::string_view text, bool keepTrailingEmpty, Fn take) {
  size_t start = 0;
  LineBreaks breaks(text);
  for (size_t i = breaks.next(0); i < text.size(); i = breaks.next(start)) {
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
    : hora(util::horaLocal),
      ui_(ui),
      scanner_(mensajes_.ListaMensajes, ui),
      symbols_(mensajes_, resultado_, ui, listings),
      parser_(scanner_, symbols_, mensajes_, listings, lineas_) {}

std::string Compiler::stageLine(std::string_view text) const {
  return hora() + std::string(text);
}

std::string textoDelEditor(std::string_view text) {
  // CR LF breaks stay as they stand, so a run of lines that has them is copied in one
  // piece; a lone CR or LF becomes CR LF.
  std::string joined;
  joined.reserve(text.size() + text.size() / 8 + 4);
  size_t run = 0;        // start of the bytes not yet copied
  size_t lineStart = 0;  // of the line being read
  std::optional<std::string_view> last;
  LineBreaks breaks(text);
  for (size_t i = breaks.next(0); i < text.size(); i = breaks.next(i + 1)) {
    last = text.substr(lineStart, i - lineStart);
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lineStart = ++i + 1;
      continue;
    }
    joined.append(text.substr(run, i - run)).append("\r\n");
    run = lineStart = i + 1;
  }
  joined.append(text.substr(run));
  if (lineStart < text.size()) {
    last = text.substr(lineStart);
    joined.append("\r\n");
  }
  if (last && !isBlank(*last)) joined.append("\r\n");
  return joined;
}

void Compiler::reclaimPanes() {
  for (std::vector<std::string>* pane :
       {&resultado_.Compilador, &resultado_.Parser, &resultado_.CodigoIntermedio,
        &resultado_.CodigoFinal, &mensajes_.ListaMensajes}) {
    lineas_.reclaim(*pane);
  }
}

void Compiler::liberar() {
  resultado_.ListaFinal = {};
  parser_.ListaIntermedia = {};
  generador_.liberar();
}

bool Compiler::Compilar(const project::ProjectModel& model, std::string_view source) {
  ui_.processEvents();
  reclaimPanes();
  std::vector<std::string>& compilador = resultado_.Compilador;
  compilador.push_back(stageLine(" ...Compilando..."));
  ui_.processEvents();

  resultado_.Diagnosticos.clear();
  resultado_.ListaFinal.clear();
  scanner_.setSource(textoDelEditor(source));
  scanner_.reset();
  mensajes_.clear();
  parser_.reiniciar(endOfText(source));
  symbols_.TablaSimbolos.clear();
  symbols_.CargarSimbolosProyecto(model);
  symbols_.RegistrarRutinas();
  resultado_.FalloCompilacion = false;

  int parsed = 1;
  try {
    parsed = parser_.Parse();
  } catch (const ScannerError& e) {
    resultado_.Diagnosticos.push_back({e.linea, e.columna, e.what()});
    throw;
  }
  // The messages reach the panes now, and with them their diagnostics.
  for (Diagnostico& d : mensajes_.publish()) resultado_.Diagnosticos.push_back(std::move(d));
  if (parsed != 0) {
    lineas_.reclaim(compilador);
    route(mensajes_.ListaMensajes, compilador, resultado_.Parser, lineas_);
    compilador.emplace_back("====================");
    compilador.push_back(hora() + "      Fallo");
    return false;
  }
  route(mensajes_.ListaMensajes, compilador, resultado_.Parser, lineas_);
  if (resultado_.FalloCompilacion) return false;
  compilador.push_back(stageLine(" Sintaxis Comprobada"));
  lineas_.reclaim(resultado_.CodigoIntermedio);
  listarIntermedio(parser_.ListaIntermedia,
                   listings.intermediate ? &resultado_.CodigoIntermedio : nullptr, lineas_);
  return true;
}

}  // namespace veltra::compiler
