/*
 * Tests the path from watched values to what is drawn and saved: texts become numbers or gaps,
 * timed samples become a series per variable or a CSV file, and current values are placed beside
 * the source lines that store them. The history is fed samples with chosen times, so the tests
 * need no waiting. The last test compiles a small program, because the inline values are worked
 * out from the compiler's final list together with the watch rows.
 */
#include "debugger/trend_history.h"

#include <gtest/gtest.h>

#include "compiler/compiler.h"
#include "debugger/inline_values.h"
#include "debugger/watch_list.h"
#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"
#include "util/atomic_write.h"

namespace veltra::debugger::testing {
namespace {

using std::chrono::seconds;
using Reloj = std::chrono::system_clock;

// Everything but the time and the watched values is fixed, which lets the CSV test compare whole
// rows.
MuestraWatch Muestra(Reloj::time_point hora,
                     std::vector<std::pair<std::string, std::string>> valores) {
  return {hora, "RUN", "12", 4, "Lunes 02/03/2026 10:00:00", std::move(valores)};
}

TEST(TrendHistory, NumericValuesOnlyMakePoints) {
  struct Caso {
    const char* texto;
    std::optional<double> valor;
  };
  // Spaces around the number and a leading plus are accepted, but the whole text must be a finite
  // number: "12abc" is not cut to 12, and "inf" gives no point that would ruin a scale.
  for (const Caso& c : std::vector<Caso>{{"18", 18},
                                         {"-3.50", -3.5},
                                         {" +7 ", 7},
                                         {"-", std::nullopt},
                                         {"?", std::nullopt},
                                         {"", std::nullopt},
                                         {"TIPO DESCONOCIDO", std::nullopt},
                                         {"12abc", std::nullopt},
                                         {"inf", std::nullopt}}) {
    EXPECT_EQ(ValorNumerico(c.texto), c.valor) << c.texto;
  }
}

TEST(TrendHistory, SeriesFollowTheirVariableWithGapsForUnreadValues) {
  TrendHistory h;
  const Reloj::time_point t0 = Reloj::now();
  h.Anadir(Muestra(t0, {{"NIVEL", "10"}, {"CAUDAL", "1.50"}}));
  h.Anadir(Muestra(t0 + seconds(1), {{"NIVEL", "?"}, {"CAUDAL", "2.00"}}));
  h.Anadir(Muestra(t0 + seconds(2), {{"NIVEL", "12"}, {"CAUDAL", "2.50"}, {"NUEVA", "1"}}));

  // Names keep the order in which they first appeared, including one that joins in a later sample.
  EXPECT_EQ(h.Nombres(), (std::vector<std::string>{"NIVEL", "CAUDAL", "NUEVA"}));
  const std::vector<TrendHistory::Punto> nivel = h.Serie("NIVEL", t0);
  // The "?" of the second sample leaves no point at all; a zero there would draw a drop that never
  // happened.
  ASSERT_EQ(nivel.size(), 2u);
  EXPECT_EQ(nivel[0], TrendHistory::Punto(t0, 10));
  EXPECT_EQ(nivel[1], TrendHistory::Punto(t0 + seconds(2), 12));
  // The start time is included, so the samples at 1 and 2 seconds both count.
  EXPECT_EQ(h.Serie("CAUDAL", t0 + seconds(1)).size(), 2u);  // the visible window
  EXPECT_EQ(h.Serie("NUEVA", t0).size(), 1u);
  EXPECT_TRUE(h.Serie("NADIE", t0).empty());
}

TEST(TrendHistory, ForgetsSamplesOlderThanTheKeptSpan) {
  TrendHistory h(std::chrono::minutes(2));
  const Reloj::time_point t0 = Reloj::now();
  for (int s = 0; s <= 300; s += 30) h.Anadir(Muestra(t0 + seconds(s), {{"A", "1"}}));
  ASSERT_FALSE(h.muestras().empty());
  // The newest sample is at 300 seconds and the span is 120, so the limit is 180; a sample exactly
  // on the limit is kept.
  EXPECT_EQ(h.muestras().front().hora, t0 + seconds(180));
  EXPECT_EQ(h.muestras().back().hora, t0 + seconds(300));
  h.Vaciar();
  EXPECT_TRUE(h.muestras().empty());
}

TEST(TrendHistory, CsvHasTheWatchColumnsAndEmptyCellsForMissingVariables) {
  veltra::testing::TempDir dir;
  TrendHistory h;
  const Reloj::time_point t0 = Reloj::now();
  h.Anadir(Muestra(t0, {{"NIVEL", "10"}}));
  h.Anadir(Muestra(t0 + seconds(1), {{"NIVEL", "11"}, {"DESC, \"RARA\"", "3"}}));
  ASSERT_TRUE(h.EscribirCsv(dir / "t.csv"));
  const std::string texto = util::readWholeFile(dir / "t.csv").value();
  const size_t fin = texto.find('\n');
  // The columns cover the names of all samples, although the second one is missing from the first
  // sample. A name with a comma or quotes is quoted and its inner quotes are doubled.
  EXPECT_EQ(texto.substr(0, fin),
            "hora_pc,estado,pc,linea,fecha_regulador,NIVEL,\"DESC, \"\"RARA\"\"\"");
  std::vector<std::string> lineas;
  // Collects the text up to each line feed, so the last row is counted only if it also ends with
  // one.
  for (size_t p = fin + 1, q; (q = texto.find('\n', p)) != std::string::npos; p = q + 1) {
    lineas.push_back(texto.substr(p, q - p));
  }
  ASSERT_EQ(lineas.size(), 2u);
  // The row starts with the current time, so the comparison begins at the first comma. The
  // trailing comma is the empty cell of the variable this sample lacks.
  EXPECT_EQ(lineas[0].substr(lineas[0].find(',')), ",RUN,12,4,Lunes 02/03/2026 10:00:00,10,");
  EXPECT_EQ(lineas[1].substr(lineas[1].find(',')), ",RUN,12,4,Lunes 02/03/2026 10:00:00,11,3");
  // The time itself can't be predicted, so its length is checked: 23 characters, down to
  // milliseconds.
  EXPECT_EQ(lineas[0].size(), std::string("2026-03-02T10:00:00.000").size() +
                                  std::string(",RUN,12,4,Lunes 02/03/2026 10:00:00,10,").size());
  // A missing folder is reported as a failure and not created.
  EXPECT_FALSE(h.EscribirCsv(dir / "no" / "existe" / "t.csv"));
}

TEST(InlineValues, OnlyLinesThatStoreIntoAWatchedVariableCarryItsValue) {
  project::ProjectModel model;
  model.SGInteger[0].nombre = "NIVEL";
  model.SGLong[0].nombre = "TOTAL";
  model.SGByte[0].nombre = "OTRA";
  // Marked variables take the watch rows in order of marking, so NIVEL is row 0 and TOTAL row 1
  // below. OTRA is left unmarked on purpose.
  MarcarVariableDepuracion(model, "NIVEL");
  MarcarVariableDepuracion(model, "TOTAL");
  model.SGDatos[0].valor = "18";
  model.SGDatos[1].valor = "7";
  veltra::testing::RecordingUi ui;
  compiler::Compiler c(ui);
  compiler::ImagenPrograma imagen;
  ASSERT_TRUE(c.CompilarPrograma(model,
                                 "NIVEL = 1\r\n"
                                 "IF NIVEL > 3 THEN\r\n"
                                 "  OTRA = NIVEL\r\n"
                                 "  TOTAL = TOTAL + NIVEL\r\n"
                                 "ENDIF\r\n"
                                 "NIVEL = 2 : TOTAL = 0\r\n",
                                 compiler::AjustesImagen{}, imagen))
      << (c.resultado().Compilador.empty() ? "" : c.resultado().Compilador.back());
  const std::map<int, std::string> textos = ValoresEnLineas(c.resultado().ListaFinal, model);
  EXPECT_EQ(textos, (std::map<int, std::string>{
                        {1, "NIVEL = 18"}, {4, "TOTAL = 7"}, {6, "NIVEL = 18   TOTAL = 7"}}));
  model.SGDatos[0].offset = "x";  // an address edited into no number shows nowhere
  EXPECT_EQ(ValoresEnLineas(c.resultado().ListaFinal, model).count(1), 0u);
}

}  // namespace
}  // namespace veltra::debugger::testing
