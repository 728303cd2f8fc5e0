/*
 * Feeds ConsoleLinkUi the calls a link engine makes and checks what reaches standard output,
 * standard error and the optional log. Progress goes to standard error, as percentage lines or, on
 * a terminal, as one redrawn bar. ProgresoVisible selects whether the transfer or the scan is
 * shown, and Transfer plays both so that the hidden one can be checked. The last test covers the
 * text clean-up on its own.
 */
#include "cli/console_link_ui.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/console_text.h"

namespace veltra::cli {
namespace {

// A transfer's progress as the engine reports it: the scan's bar, Memo1 cleared, the
// transfer's bar with a summary line, the result and the closing scan.
void Transfer(ConsoleLinkUi& ui) {
  ui.setProgress(0, 30);
  ui.showProgress(true);
  ui.setProgress(1, 30);  // the scan before the transfer
  ui.showProgress(false);
  ui.clearResumen();
  ui.setProgress(0, 200);
  ui.showProgress(true);
  // Each step is 5%, so every second call crosses a ten-point mark and the plain output gets half
  // as many lines as there are steps.
  for (int p = 10; p <= 200; p += 10) {
    ui.setProgress(p, 200);
    if (p == 100) ui.AnadirResumen("Bloque incorrecto 16484");
  }
  ui.showMessage("Equipo programado");
  // One of three would be 33%, yet nothing may follow the 100%.
  ui.setProgress(1, 3);  // the closing scan
}

struct Streams {
  // The streams are declared before the console because members are initialised in that order and
  // the console writes to them.
  std::ostringstream out, err;
  Console console{out, err, false, false};
};

TEST(ConsoleLinkUi, PlainOutputPrintsAPercentageLineEveryTenPointsAndTheResult) {
  Streams s;
  std::ostringstream log;
  ConsoleLinkUi ui(s.console, ProgresoVisible::Transferencia, &log);
  Transfer(ui);
  EXPECT_EQ(s.err.str(), "0%\n10%\n20%\n30%\n40%\n50%\n60%\n70%\n80%\n90%\n100%\n");
  EXPECT_EQ(s.out.str(), "Equipo programado\n");
  // The summary lines are for the log only.
  EXPECT_EQ(log.str(), "Bloque incorrecto 16484\nEquipo programado\n");
}

TEST(ConsoleLinkUi, ATerminalGetsOneBarClearedBeforeTheResult) {
  Streams s;
  s.console.errTerminal = true;
  ConsoleLinkUi ui(s.console, ProgresoVisible::Transferencia);
  Transfer(ui);
  const std::string text = s.err.str();
  // The bar is 40 characters wide, so 50% is twenty of each. The carriage return redraws it in
  // place, and the escape sequence erases it before the result.
  EXPECT_NE(text.find("\r[" + std::string(20, '#') + std::string(20, '.') + "] 50%"),
            std::string::npos);
  EXPECT_NE(text.find("] 100%\r\x1b[K"), std::string::npos);
  // The scan's 1 of 30 would show as 3%; the transfer's own 30% does not match this text.
  EXPECT_EQ(text.find("] 3%"), std::string::npos) << "the scan's step";
  EXPECT_EQ(text.find("Bloque"), std::string::npos);
  EXPECT_EQ(s.out.str(), "Equipo programado\n");
}

TEST(ConsoleLinkUi, AScanShowsItsOwnProgressAndErrorsGoToErr) {
  Streams s;
  ConsoleLinkUi ui(s.console, ProgresoVisible::Busqueda);
  ui.setProgress(0, 4);
  ui.showProgress(true);
  for (int p = 1; p <= 4; ++p) ui.setProgress(p, 4);
  ui.showProgress(false);
  ui.showMessage("No se ha detectado regulador");
  // Steps of 25% are rounded down to tens, so 25 prints 20 and 75 prints 70, and skipped marks are
  // not filled in.
  EXPECT_EQ(s.err.str(), "0%\n20%\n50%\n70%\n100%\nNo se ha detectado regulador\n");
  EXPECT_EQ(s.out.str(), "");
}

TEST(ConsoleLinkUi, TheDetailedLogGoesOnlyToItsFile) {
  Streams s;
  std::ostringstream log;
  ConsoleLinkUi ui(s.console, ProgresoVisible::Transferencia, &log);
  ui.AnadirTexto("Petición tipo Regulador código: 1 - Reintento: 1");
  EXPECT_EQ(log.str(), "Petición tipo Regulador código: 1 - Reintento: 1\n");
  EXPECT_EQ(s.out.str() + s.err.str(), "");
}

TEST(ConsoleText, TheIdesKeyAndMenuHintsAreLeftOut) {
  struct Case {
    const char* text;
    const char* console;
  };
  // Lines with a key or menu hint go, while an ordinary second line stays. Carriage returns are
  // dropped, wherever they stand around the newline.
  const Case cases[] = {
      {"No esta conectado con el regulador\r\nF10 para conectar",
       "No esta conectado con el regulador"},
      {"Programa sin compilar\r\nF9 en la pantalla principal", "Programa sin compilar"},
      {"El codigo 0 es broadcast\r\nEs un codigo prohibido",
       "El codigo 0 es broadcast\nEs un codigo prohibido"},
      {"Código del regulador al que se transferirá.\n\r\n\rCódigo?",
       "Código del regulador al que se transferirá.\n\nCódigo?"},
      {"Equipo programado", "Equipo programado"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextoConsola(c.text), c.console) << c.text;
  EXPECT_TRUE(EsAyudaDelIde(
      "Puede transferir al programa al regulador mediante el menú Programa->Transferir o bien "
      "mediante la Tecla F10"));
}

}  // namespace
}  // namespace veltra::cli
