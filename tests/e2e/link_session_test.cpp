// The controller link engines through libDriverQ5.so against simulated controllers.
#include "tests/e2e/link_session.h"

#include <gtest/gtest.h>

#include <ctime>

namespace veltra::link {
namespace {

using sim::FrameKind;
using testing::LinkFixture;
using testing::LinkSession;

// The parameter picks the link: true runs a test over RS, false over QC5.
class LinkE2e : public ::testing::TestWithParam<bool> {
 protected:
  bool rs() const { return GetParam(); }
};

// Code 12 exists on the line but lies outside the range 1 to 6, so it must not be listed. The flag
// in each pair is true for the controller waiting in its boot loader.
TEST_P(LinkE2e, ScanFindsControllersInFirmwareAndInTheBootLoader) {
  LinkSession s(rs(), {{3, false}, {5, true}, {12, false}}, {}, 1);
  s.com->ZurInicial = "1";
  s.com->ZurFinal = "6";
  s.link->Scan();
  EXPECT_EQ(s.com->ListaCodigos, (std::vector<TVLNEscuchado>{{3, false}, {5, true}}));
  EXPECT_TRUE(s.ui.messages.empty());
}

TEST_P(LinkE2e, TransferLeavesTheImageInFlashAndASecondOneOnlyReads) {
  LinkSession s(rs(), {{7, false}});
  const auto image = LinkFixture::Pattern(700);
  s.SetImage(image);
  // The search fills ListaCodigos, which the transfer then works from.
  s.link->BuscarCodigo(7);
  ASSERT_EQ(s.com->ListaCodigos, (std::vector<TVLNEscuchado>{{7, false}}));
  ASSERT_EQ(s.link->GrabarPrograma(), ResultadoTransferencia::Programado);
  EXPECT_EQ(s.Flash(7), image);
  EXPECT_EQ(s.ui.messages, std::vector<std::string>{"Equipo programado"});
  // Rounds up to whole blocks, 32 bytes on RS and 16 on QC5: 700 bytes make 731 / 32 = 22 blocks
  // or 715 / 16 = 44.
  const uint64_t blocks = (700 + (rs() ? 31 : 15)) / (rs() ? 32 : 16);
  EXPECT_EQ(s.Frames(7, FrameKind::kProgramBlock), blocks);
  EXPECT_EQ(s.Frames(7, FrameKind::kEndProgramming), 1u);
  // Back in the firmware after the end of programming: the closing scan identifies it.
  EXPECT_EQ(s.com->ListaCodigos, (std::vector<TVLNEscuchado>{{7, false}}));
  const uint8_t eeprom2 =
      s.simulation.Locked([](sim::Simulation::Devices d) { return d.bus.Find(7)->eeprom()[2]; });
  EXPECT_EQ(eeprom2, 1);

  // The frame counts run on across transfers, so the second one is measured against this value:
  // one more read per block and no further program block.
  const uint64_t reads = s.Frames(7, FrameKind::kReadBlock);
  ASSERT_EQ(s.link->GrabarPrograma(), ResultadoTransferencia::Programado);
  EXPECT_EQ(s.Frames(7, FrameKind::kProgramBlock), blocks) << "nothing reprogrammed";
  EXPECT_EQ(s.Frames(7, FrameKind::kReadBlock), reads + blocks);
  EXPECT_EQ(s.Flash(7), image);
}

// This controller already waits in its boot loader, so the transfer must program it without
// sending the frame that enters it. Code 300 also needs more than one byte.
TEST_P(LinkE2e, TransferToAControllerInItsBootLoader) {
  LinkSession s(rs(), {{300, true}});
  const auto image = LinkFixture::Pattern(90, 9);
  s.SetImage(image);
  s.link->BuscarCodigo(300);
  ASSERT_EQ(s.com->ListaCodigos, (std::vector<TVLNEscuchado>{{300, true}}));
  ASSERT_EQ(s.link->GrabarPrograma(), ResultadoTransferencia::Programado);
  EXPECT_EQ(s.Flash(300), image);
  EXPECT_EQ(s.Frames(300, FrameKind::kEnterBios), 0u);
}

TEST_P(LinkE2e, TransferCompletesOnALineThatDropsFivePercent) {
  sim::LineOptions faults;
  faults.drop = 0.05;
  // A fixed seed for each link makes the same choice of dropped data available on every run.
  faults.seed = rs() ? 11 : 12;
  LinkSession s(rs(), {{7, false}}, faults);
  s.com->EsperaRs = 100;  // a dropped answer costs the whole time-out
  const auto image = LinkFixture::Pattern(400, 3);
  s.SetImage(image);
  // The list is set by hand, so the test does not depend on a search getting through the faulty
  // line.
  s.com->ListaCodigos = {{7, false}};
  ASSERT_EQ(s.link->GrabarPrograma(), ResultadoTransferencia::Programado);
  EXPECT_EQ(s.Flash(7), image);
}

// The answer 5000 must end as 1023, both in the list and in the stored setting. That is a limit
// and not a cut to ten bits, which would give 904.
TEST_P(LinkE2e, ChangeOfCodeThenTheControllerAnswersUnderItsNewCode) {
  LinkSession s(rs(), {{7, false}}, {}, 1);
  s.link->BuscarCodigo(7);
  // Queued beforehand because CambiarCodigo asks for the new code while it runs.
  s.ui.answers = {"5000"};
  s.link->CambiarCodigo();
  EXPECT_EQ(s.com->ListaCodigos, (std::vector<TVLNEscuchado>{{1023, true}}));
  EXPECT_EQ(s.utiles->LeerSetting("parametros", "CodigoRegulador"), "1023");
}

TEST_P(LinkE2e, SetsAndReadsTheControllerClock) {
  LinkSession s(rs(), {{7, false}}, {}, 1);
  s.link->BuscarCodigo(7);
  s.link->PonerEnHora(testing::Instante(testing::Fecha(2023, 12, 31, 12)));
  EXPECT_EQ(s.ui.messages, std::vector<std::string>{"Fecha y hora actualizadas"});
  const auto text = s.link->LeerReloj(7);
  ASSERT_TRUE(text);
  // Compares the start of the text and leaves out the seconds, as the clock may have advanced
  // since it was set. The minute reads "00" on RS and "0" on QC5.
  EXPECT_EQ(text->rfind(rs() ? "Domingo 31/12/2023 12:00:" : "Domingo 31/12/2023 12:0:", 0), 0u)
      << *text;
}

INSTANTIATE_TEST_SUITE_P(RsAndQc5, LinkE2e, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RS" : "QC5"; });

}  // namespace
}  // namespace veltra::link
