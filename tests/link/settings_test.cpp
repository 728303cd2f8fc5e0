/*
 * Checks how Utiles reads and writes the settings and other INI files, along with a few text
 * helpers. The file tests work in a TempDir and pass a RecordingUi, so both the bytes on disk and
 * the messages shown can be compared. Reads have three outcomes to keep apart: a value, an empty
 * string for an absent key, and no value plus a message for an absent file.
 */
#include "link/settings.h"

#include <gtest/gtest.h>

#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"

namespace veltra::link {
namespace {

using testing::RecordingUi;
using testing::TempDir;

TEST(Utiles, LeerSettingReadsTheKeyAndEmptyWhenAbsent) {
  TempDir dir;
  RecordingUi ui;
  const Utiles utiles(dir.write("veltra.ini", "[parametros]\nPuerto = 3 \n"), ui);
  // Section and key match whatever their case, and the blanks around the 3 are dropped.
  EXPECT_EQ(utiles.LeerSetting("PARAMETROS", "puerto"), "3");
  EXPECT_EQ(utiles.LeerSetting("parametros", "Reintentos"), "");
  EXPECT_TRUE(ui.messages.empty());
}

TEST(Utiles, AMissingFileShowsItsMessageAndReturnsNoValue) {
  TempDir dir;
  RecordingUi ui;
  const Utiles utiles(dir / "veltra.ini", ui);
  EXPECT_FALSE(utiles.LeerSetting("parametros", "Puerto"));
  EXPECT_FALSE(utiles.LeerIni(dir / "p.kvx", "CONFIG", "Codigo"));
  EXPECT_EQ(ui.messages, (std::vector<std::string>{
                             "No se ha encontrado el fichero " + (dir / "veltra.ini").string(),
                             "No se ha encontrado el fichero " + (dir / "p.kvx").string()}));
}

TEST(Utiles, EscribirSettingWritesOnlyAnExistingFile) {
  TempDir dir;
  RecordingUi ui;
  Utiles missing(dir / "none.ini", ui);
  // Creates no file and shows nothing; the check on ui.messages at the end covers this call too.
  missing.EscribirSetting("parametros", "Puerto", "2");
  EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));

  const auto file = dir.write("veltra.ini", "; keep me\n[parametros]\nPuerto=1\nOtro=x\n");
  Utiles utiles(file, ui);
  utiles.EscribirSetting("parametros", "Puerto", "2");
  // Only the value changes: the comment line, the other key and their order must survive the
  // write.
  EXPECT_EQ(TempDir::read(file), "; keep me\n[parametros]\nPuerto=2\nOtro=x\n");
  EXPECT_TRUE(ui.messages.empty());
}

TEST(Utiles, EscribirSettingCrearAndEscribirIniCreateTheFile) {
  TempDir dir;
  RecordingUi ui;
  Utiles utiles(dir / "veltra.ini", ui);
  EXPECT_TRUE(utiles.EscribirSettingCrear("varios", "Panel1", "250"));
  EXPECT_EQ(utiles.LeerSetting("varios", "Panel1"), "250");
  EXPECT_TRUE(utiles.EscribirIni(dir / "p.kvx", "CONFIG", "Codigo", "3"));
  EXPECT_EQ(utiles.LeerIni(dir / "p.kvx", "CONFIG", "Codigo"), "3");
  EXPECT_TRUE(ui.messages.empty());
}

TEST(Utiles, AFailedWriteShowsErrorEnFicheroAndReturnsFalse) {
  TempDir dir;
  RecordingUi ui;
  // The parent folder does not exist, so the file cannot be created and the write has to fail.
  const auto unwritable = dir / "missing-folder" / "p.kvx";
  Utiles utiles(dir / "missing-folder" / "veltra.ini", ui);
  EXPECT_FALSE(utiles.EscribirIni(unwritable, "CONFIG", "Codigo", "3"));
  EXPECT_FALSE(utiles.EscribirSettingCrear("Main", "Left", "0"));
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0], "Error en Fichero: " + unwritable.string());
}

TEST(Utiles, RellenarIzquierdaTrimsAndPads) {
  // Blanks go first, so " 7 " counts as one character and gets three zeros. Text longer than the
  // width is returned whole, not cut.
  EXPECT_EQ(RellenarIzquierda(4, " 7 ", '0'), "0007");
  EXPECT_EQ(RellenarIzquierda(2, "12345", '0'), "12345");
  EXPECT_EQ(RellenarIzquierda(3, "", ' '), "   ");
  // The width counts characters: ñ takes two bytes in UTF-8, and counting bytes would give only
  // two asterisks.
  EXPECT_EQ(RellenarIzquierda(4, "ñ", '*'), "***ñ");
}

TEST(Utiles, QuitarCaracterAndEsEntero) {
  EXPECT_EQ(QuitarCaracter(' ', " 1 contador "), "1contador");
  EXPECT_EQ(QuitarCaracter('x', "abc"), "abc");
  EXPECT_TRUE(EsEntero("-12"));
  // A leading $ marks a hexadecimal number, which counts as an integer too.
  EXPECT_TRUE(EsEntero("$FF"));
  EXPECT_FALSE(EsEntero("12a"));
  EXPECT_FALSE(EsEntero(""));
}

TEST(Utiles, TheSettingsFileSitsBesideTheExecutable) {
  const auto path = settingsFileBesideExecutable();
  EXPECT_EQ(path.filename(), "veltra.ini");
  EXPECT_TRUE(path.is_absolute());
}

}  // namespace
}  // namespace veltra::link
