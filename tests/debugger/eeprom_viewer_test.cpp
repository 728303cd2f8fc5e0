/*
 * Checks the EEPROM viewer's grid, caption and retries against fake calls. Each fake byte equals
 * its address modulo 256, so the text expected in a cell follows from its address. The fake
 * records the addresses read, fails the chosen ones and runs a callback during a read, which is
 * how tests stop, close or repair things in the middle of a refresh.
 */
#include "debugger/eeprom_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/debugger/debugger_fixture.h"

namespace veltra::debugger::testing {
namespace {

class EepromTest : public ::testing::Test {
 protected:
  EepromTest() {
    for (size_t i = 0; i < f.calls.eeprom.size(); ++i) f.calls.eeprom[i] = static_cast<uint8_t>(i);
  }
  DebuggerFixture f;
  EepromViewer viewer{f.estado, f.calls, f.ui};
};

TEST_F(EepromTest, LabelsAndHeader) {
  // Row 0 and column 0 hold the labels, so data row r starts at offset (r - 1) * 10.
  const auto& g = viewer.SGEEprom();
  EXPECT_EQ(g[0][1], "0");
  EXPECT_EQ(g[0][10], "9");
  EXPECT_EQ(g[1][0], "   0");
  EXPECT_EQ(g[2][0], "  10");
  EXPECT_EQ(g[80][0], " 790");
}

TEST_F(EepromTest, AFullRefreshMakes81ReadsAndShowsBytes224To1023) {
  viewer.Refrescar();
  // Reads go in tens from 224, and the 81st starts at 224 + 800 = 1024, past the 80 rows of the
  // grid.
  ASSERT_EQ(f.calls.direccionesEeprom.size(), 81u);
  EXPECT_EQ(f.calls.direccionesEeprom.front(), 224);
  EXPECT_EQ(f.calls.direccionesEeprom.back(), 1024);
  EXPECT_EQ(viewer.caption(), "Actualizar");
  const auto& g = viewer.SGEEprom();
  EXPECT_EQ(g[1][1], std::to_string(224 % 256));
  EXPECT_EQ(g[7][3], std::to_string((224 + 60 + 2) % 256));
  EXPECT_EQ(g[80][4], std::to_string((1014 + 3) % 256));
  EXPECT_EQ(g[80][10], std::to_string(1023 % 256));  // row 81's dots are not shown
}

TEST_F(EepromTest, DetenerAfterTheFifthReadLeavesFiveRowsAndTheDots) {
  f.calls.alLeerEeprom = [&](uint16_t direccion) {
    // 264 is the fifth read, 224 + 4 * 10. Its row is filled up to column 4 and keeps its dots
    // from there on.
    if (direccion == 264) viewer.Detener();
  };
  viewer.Refrescar();
  EXPECT_EQ(f.calls.direccionesEeprom.size(), 5u);
  const auto& g = viewer.SGEEprom();
  EXPECT_EQ(g[5][4], std::to_string((264 + 3) % 256));
  for (int c = 5; c <= 10; ++c) EXPECT_EQ(g[5][static_cast<size_t>(c)], ".") << c;
  EXPECT_EQ(g[6][1], "");
  EXPECT_EQ(viewer.caption(), "Actualizar");
}

TEST_F(EepromTest, AFailedReadLeavesItsRowAndTheRefreshGoesOn) {
  f.calls.eepromFalla[234] = true;
  std::vector<std::string> captions;
  // Each caption is taken during a read, before that read can change it. Entry 2 belongs to
  // address 244 and still shows "0" because 234 failed.
  f.calls.alLeerEeprom = [&](uint16_t) { captions.push_back(viewer.caption()); };
  viewer.Refrescar();
  EXPECT_EQ(f.calls.direccionesEeprom.size(), 81u);
  EXPECT_EQ(viewer.SGEEprom()[2][1], "");
  EXPECT_EQ(viewer.SGEEprom()[3][1], std::to_string(244));
  EXPECT_EQ(captions[2], "0");  // the failed read did not move the caption on
  EXPECT_EQ(captions[3], "20");
}

TEST_F(EepromTest, ARowIsRetriedWhenAskedAndTheRowsNotReadAreNamed) {
  // 234 fails once, 254 every time; the read past the grid (1024) is not a row.
  f.calls.eepromFalla[234] = true;
  f.calls.eepromFalla[254] = true;
  f.calls.eepromFalla[1024] = true;
  f.calls.alLeerEeprom = [&](uint16_t direccion) {
    // The current read is already in the list, so a count of 2 means the second attempt, which
    // then succeeds.
    if (direccion == 234 &&
        std::count(f.calls.direccionesEeprom.begin(), f.calls.direccionesEeprom.end(), 234) == 2) {
      f.calls.eepromFalla.erase(234);
    }
  };
  viewer.setIntentosPorLectura(3);
  viewer.Refrescar();
  EXPECT_EQ(viewer.SGEEprom()[2][1], std::to_string(234));
  EXPECT_EQ(viewer.FilasSinLeer(), std::vector<int>{4});
  EXPECT_EQ(std::count(f.calls.direccionesEeprom.begin(), f.calls.direccionesEeprom.end(), 254), 3);
  // One extra read for 234, two for 254 and two for 1024, which is retried although it is not
  // reported as a row.
  EXPECT_EQ(f.calls.direccionesEeprom.size(), 81u + 1 + 2 + 2);
  // One attempt, as the IDE's viewer makes, names the failing rows too.
  viewer.setIntentosPorLectura(1);
  f.calls.eepromFalla[234] = true;
  // 254 is still set to fail, and 234 is now past its second read in the list, so the callback no
  // longer repairs it.
  viewer.Refrescar();
  EXPECT_EQ(viewer.FilasSinLeer(), (std::vector<int>{2, 4}));
}

TEST_F(EepromTest, HiddenButtonOrClosingReadsNothing) {
  f.estado.botonesVisibles = false;
  viewer.Refrescar();
  EXPECT_TRUE(f.calls.direccionesEeprom.empty());
  f.estado.botonesVisibles = true;
  f.calls.alLeerEeprom = [&](uint16_t direccion) {
    if (direccion == 244) f.estado.cerrando = true;
  };
  viewer.Refrescar();
  EXPECT_EQ(f.calls.direccionesEeprom.size(), 3u);
  // Closing during the third read leaves the caption at that row's offset, without going back to
  // "Actualizar".
  EXPECT_EQ(viewer.caption(), "20");
}

TEST_F(EepromTest, ClickingACellSetsTheCaption) {
  viewer.ClickCelda(7, 3);
  EXPECT_EQ(f.ui.caption, "7 3");
  // Clicks on the label row or column are ignored, so the caption of the last data cell stays.
  viewer.ClickCelda(0, 3);
  viewer.ClickCelda(7, 0);
  EXPECT_EQ(f.ui.caption, "7 3");
  f.estado.botonesVisibles = false;
  viewer.ClickCelda(2, 2);
  EXPECT_EQ(f.ui.caption, "7 3");
}

}  // namespace
}  // namespace veltra::debugger::testing
