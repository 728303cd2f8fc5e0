/*
 * Checks how the link's settings are loaded from the "parametros" section when a Comunicaciones is
 * built over a Utiles, and how Cerrar stores them again. The tests write a real settings file in a
 * temporary folder, change public fields, close, and read the stored text back through the same
 * Utiles. The activation test goes through LinkFixture instead and touches the global FlagAbortar.
 */
#include "link/comunicaciones.h"

#include <gtest/gtest.h>

#include "tests/link/link_fixture.h"
#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"

namespace veltra::link {
namespace {

using veltra::testing::RecordingUi;
using veltra::testing::TempDir;

TEST(Comunicaciones, ReadsParametrosAndWritesThemBackOnClose) {
  TempDir dir;
  RecordingUi ui;
  const auto file =
      dir.write("veltra.ini",
                "[parametros]\nTipoPuerto=1\nPuerto=2\nReintentos=4\nInicio_Basic=$4000\n"
                "Inicio_Bios=57344\nESPERAQ5=259\nESPERARS=150\nPrimerRegulador=3\n"
                "UltimoRegulador=9\nCodigoRegulador=7\n");
  Utiles utiles(file, ui);
  Comunicaciones com(utiles);
  EXPECT_FALSE(com.esRS());
  // Puerto counts from zero and numeroPuerto from one, so the stored 2 gives 3.
  EXPECT_EQ(com.numeroPuerto(), 3);
  EXPECT_EQ(com.Reintentos(), 4);
  // The leading $ marks hexadecimal: $4000 is 16384.
  EXPECT_EQ(com.InicioBasic, 16384);
  // 259 is 0x103; the test pins just its low byte, 3.
  EXPECT_EQ(com.EsperaQ5 & 0xFF, 3);
  EXPECT_EQ(com.EsperaRs, 150);
  EXPECT_EQ(com.Inicial(), 3);
  EXPECT_EQ(com.Final(), 9);
  EXPECT_EQ(com.CodigoRegulador, 7);
  EXPECT_TRUE(com.Imagen->vacia());

  com.Puerto = 4;
  com.ZurInicial = "5";
  com.reintentos = "2";
  com.TipoPuerto = TipoEnlace::RS;
  const auto depurador = com.Cerrar();
  EXPECT_EQ(depurador.PuertoDepurador, 5);
  EXPECT_EQ(depurador.CodigoDepurador, 7);
  EXPECT_EQ(utiles.LeerSetting("parametros", "Puerto"), "4");
  EXPECT_EQ(utiles.LeerSetting("parametros", "PrimerRegulador"), "5");
  EXPECT_EQ(utiles.LeerSetting("parametros", "Reintentos"), "2");
  EXPECT_EQ(utiles.LeerSetting("parametros", "TipoPuerto"), "0");
  EXPECT_TRUE(ui.messages.empty());
}

TEST(Comunicaciones, PortErrorAndABadCodeHaveTheirFallbacks) {
  TempDir dir;
  RecordingUi ui;
  Utiles utiles(dir.write("veltra.ini", "[parametros]\nPuerto=error\nCodigoRegulador=abc\n"), ui);
  Comunicaciones com(utiles);
  // The word "error" loads as -1, which the step from zero-based to one-based turns into port 0;
  // closing saves the number, not the word.
  EXPECT_EQ(com.Puerto, -1);
  EXPECT_EQ(com.numeroPuerto(), 0);
  EXPECT_EQ(com.CodigoRegulador, 1);
  EXPECT_EQ(com.Cerrar().PuertoDepurador, 0);
  EXPECT_EQ(utiles.LeerSetting("parametros", "Puerto"), "-1");
}

TEST(Comunicaciones, AMissingSettingsFileIsReportedNotGuessed) {
  TempDir dir;
  RecordingUi ui;
  Utiles utiles(dir / "veltra.ini", ui);
  EXPECT_THROW(Comunicaciones com(utiles), FicheroAjustesAusente);
  ASSERT_EQ(ui.messages.size(), 1u);
  // rfind with position 0 tests for a prefix, so the rest of the message is left free.
  EXPECT_EQ(ui.messages[0].rfind("No se ha encontrado el fichero ", 0), 0u);
}

TEST(Comunicaciones, ActivationEmptiesTheListAndClearsTheAbortFlag) {
  link::testing::LinkFixture f(true);
  f.com->ListaCodigos.push_back({3, false});
  // Set after the fixture is built, because the fixture's constructor clears this flag too.
  FlagAbortar = true;
  f.com->Activar();
  EXPECT_TRUE(f.com->ListaCodigos.empty());
  EXPECT_FALSE(FlagAbortar);
  EXPECT_EQ(TextoRegulador({12, false}), "Detectado Regulador - código: 12");
  EXPECT_EQ(TextoRegulador({12, true}), "Detectado Regulador en modo BIOS - código: 12");
}

}  // namespace
}  // namespace veltra::link
