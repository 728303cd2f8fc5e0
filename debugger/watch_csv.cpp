#include "debugger/watch_csv.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>


namespace veltra::debugger {

std::string MarcaHoraPc() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(ms.count()));
  return text;
}

namespace {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

std::vector<const project::WatchRow*> FilasVigiladas(const project::ProjectModel& model) {
  std::vector<const project::WatchRow*> rows;
  for (const project::WatchRow& row : model.SGDatos) {
    if (!row.tipo.empty() && !row.nombre.empty()) rows.push_back(&row);
  }
  return rows;
}

WatchCsv::WatchCsv(const std::string& file, const project::ProjectModel& model) : model_(model) {
  std::error_code error;
  const bool fresh =
      !std::filesystem::exists(file, error) || std::filesystem::file_size(file, error) == 0;
  out_.open(file, std::ios::app | std::ios::binary);
  if (out_ && fresh) {
    out_ << "hora_pc,estado,pc,linea,fecha_regulador";
    for (const project::WatchRow* row : FilasVigiladas(model_)) {
      out_ << ',' << CsvField(row->nombre);
    }
    out_ << '\n';
  }
}

void WatchCsv::Append(const PanelDepuracion& panel) {
  // What was not read is an empty cell, never a value a script would take for one.
  const bool leido = panel.EstadoLeido;
  out_ << MarcaHoraPc() << ',' << (leido ? CsvField(panel.LabelEstadoregulador) : "") << ','
       << (leido ? CsvField(panel.PcTexto) : "") << ','
       << (leido ? std::to_string(panel.LineaPc) : "") << ','
       << (panel.FechaRegulador.empty() ? "" : CsvField(panel.LabelHora));
  for (const project::WatchRow* row : FilasVigiladas(model_)) {
    out_ << ',' << (row->valor == kNoLeido ? "" : CsvField(row->valor));
  }
  out_ << '\n' << std::flush;
}

}  // namespace veltra::debugger
