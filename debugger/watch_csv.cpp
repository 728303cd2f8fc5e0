/*
 * Turns refreshes of the debug panel into CSV lines. TomarMuestra copies the panel and the watched
 * rows into a sample, and LineaCsv lays it out under a given list of names. WatchCsv fixes that
 * list when it is built and appends one line per sample. Values find their column by name rather
 * than position, so the names in sample and header must be encoded alike.
 */
#include "debugger/watch_csv.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "util/text_encoding.h"

namespace veltra::debugger {

std::string MarcaHoraPc(std::chrono::system_clock::time_point hora) {
  const std::time_t t = std::chrono::system_clock::to_time_t(hora);
  std::tm tm{};
  localtime_r(&t, &tm);
  // std::tm stops at whole seconds, so the milliseconds come from the original time point.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(hora.time_since_epoch()) % 1000;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(ms.count()));
  return text;
}

namespace {

// A field with a comma, quote or line break is wrapped in quotes and its inner quotes are doubled:
// a"b becomes "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

// The pointers refer to rows inside the model, so use them before its watch list changes.
std::vector<const project::WatchRow*> FilasVigiladas(const project::ProjectModel& model) {
  std::vector<const project::WatchRow*> rows;
  for (const project::WatchRow& row : model.SGDatos) {
    if (!row.tipo.empty() && !row.nombre.empty()) rows.push_back(&row);
  }
  return rows;
}

MuestraWatch TomarMuestra(const PanelDepuracion& panel, const project::ProjectModel& model,
                          std::chrono::system_clock::time_point hora) {
  // One flag governs state, program counter and line; the date depends on FechaRegulador instead,
  // so it can be present when the others are empty.
  const bool leido = panel.EstadoLeido;
  MuestraWatch muestra{hora,
                       leido ? panel.LabelEstadoregulador : std::string(),
                       leido ? panel.PcTexto : std::string(),
                       leido ? std::optional<int>(panel.LineaPc) : std::nullopt,
                       panel.FechaRegulador.empty() ? std::string() : panel.LabelHora,
                       {}};
  for (const project::WatchRow* row : FilasVigiladas(model)) {
    // The same conversion as in the WatchCsv constructor; without it a name with an accent would
    // not match its column.
    muestra.valores.emplace_back(util::cp1252ToUtf8(row->nombre), row->valor);
  }
  return muestra;
}

std::string CabeceraCsv(const std::vector<std::string>& nombres) {
  std::string line = "hora_pc,estado,pc,linea,fecha_regulador";
  for (const std::string& nombre : nombres) line += ',' + CsvField(nombre);
  return line + '\n';
}

std::string LineaCsv(const MuestraWatch& m, const std::vector<std::string>& nombres) {
  std::string line = MarcaHoraPc(m.hora) + ',' + CsvField(m.estado) + ',' + CsvField(m.pc) + ',' +
                     (m.linea ? std::to_string(*m.linea) : std::string()) + ',' + CsvField(m.fecha);
  // With columns A and B and a sample holding only B = 5, the line ends in ",,5". When a name
  // occurs twice in the sample, its first value is used.
  for (const std::string& nombre : nombres) {
    line += ',';
    for (const auto& [n, valor] : m.valores) {
      if (n == nombre) {
        if (valor != kNoLeido) line += CsvField(valor);
        break;
      }
    }
  }
  return line + '\n';
}

// Keeps a reference to the model, which must outlive this object. Rows watched later get no
// column, and rows removed later leave empty cells.
WatchCsv::WatchCsv(const std::string& file, const project::ProjectModel& model) : model_(model) {
  for (const project::WatchRow* row : FilasVigiladas(model_)) {
    nombres_.push_back(util::cp1252ToUtf8(row->nombre));
  }
  std::error_code error;
  // Must be tested before the open, because opening for append creates a missing file.
  const bool fresh =
      !std::filesystem::exists(file, error) || std::filesystem::file_size(file, error) == 0;
  out_.open(file, std::ios::app | std::ios::binary);
  if (out_ && fresh) out_ << CabeceraCsv(nombres_);
}

void WatchCsv::Append(const PanelDepuracion& panel) {
  Append(TomarMuestra(panel, model_));
}

void WatchCsv::Append(const MuestraWatch& muestra) {
  // Flushed on each sample, so the lines do not wait in the stream's buffer until it closes.
  out_ << LineaCsv(muestra, nombres_) << std::flush;
}

}  // namespace veltra::debugger
