#include "cli/console_link_ui.h"

#include <gtest/gtest.h>

#include <sstream>

namespace veltra::cli {
namespace {

// A transfer's progress as the engine reports it: Memo1 cleared, the bar shown, steps.
void Transfer(ConsoleLinkUi& ui) {
  ui.setProgress(0, 200);
  ui.showProgress(true);
  ui.setProgress(5, 200);  // a scan's steps before the transfer are not shown
  ui.clearResumen();
  ui.setProgress(0, 200);
  for (int p = 10; p <= 200; p += 10) {
    ui.setProgress(p, 200);
    if (p == 100) ui.AnadirResumen("Bloque incorrecto 16484");
  }
  ui.showMessage("Equipo programado");
  ui.setProgress(1, 3);  // the closing scan
}

TEST(ConsoleLinkUi, PlainOutputPrintsAPercentageLineEveryTenPoints) {
  std::ostringstream out;
  ConsoleLinkUi ui(out, false);
  Transfer(ui);
  EXPECT_EQ(out.str(),
            "0%\n10%\n20%\n30%\n40%\n50%\nBloque incorrecto 16484\n60%\n70%\n80%\n90%\n100%\n"
            "Equipo programado\n");
}

TEST(ConsoleLinkUi, ATerminalGetsABarClearedBeforeEveryLine) {
  std::ostringstream out;
  ConsoleLinkUi ui(out, true);
  Transfer(ui);
  const std::string text = out.str();
  EXPECT_NE(text.find("\r[" + std::string(20, '#') + std::string(20, '.') + "] 50%"),
            std::string::npos);
  EXPECT_NE(text.find("\r\x1b[KBloque incorrecto 16484\n"), std::string::npos);
  EXPECT_NE(text.find("] 100%\r\x1b[KEquipo programado\n"), std::string::npos);
  EXPECT_EQ(text.find("] 2%"), std::string::npos) << "the scan's step";
}

TEST(ConsoleLinkUi, TheDetailedLogGoesOnlyToItsFile) {
  std::ostringstream out, log;
  ConsoleLinkUi ui(out, false, &log);
  ui.AnadirTexto("Petición tipo Regulador código: 1 - Reintento: 1");
  EXPECT_EQ(log.str(), "Petición tipo Regulador código: 1 - Reintento: 1\n");
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace veltra::cli
