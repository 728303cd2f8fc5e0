// Transfers through libDriverQ5.so over faulty lines: whatever the fault, a transfer either
// leaves the image in flash and says "Equipo programado", or ends with its message within
// the retries; and once the line is healthy again the next transfer succeeds. The rates of
// 1% and 5% on both links run in bench/run_fault_matrix.sh.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/link_session.h"

namespace veltra::link {
namespace {

using testing::LinkFixture;
using testing::LinkSession;

constexpr uint16_t kCode = 7;
constexpr uint16_t kOther = 8;

struct Fault {
  const char* name;
  bool rs;
  double drop = 0;
  double garble = 0;
  // Turns a device fault on (true) or off (false).
  std::function<void(sim::Simulation::Devices&, bool)> device;
};

std::string Name(const ::testing::TestParamInfo<Fault>& info) {
  return std::string(info.param.name) + (info.param.rs ? "_RS" : "_QC5");
}

class LineFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(LineFaults, TransferEndsRightAndTheNextOneOnAHealthyLineSucceeds) {
  const Fault& f = GetParam();
  sim::LineOptions options;
  options.drop = f.drop;
  options.garble = f.garble;
  options.seed = 20;
  LinkSession s(f.rs, {{kCode, false}, {kOther, false}}, options, 3);
  s.com->EsperaRs = 100;  // a lost answer costs the whole time-out
  const auto image = LinkFixture::Pattern(48, 5);
  s.SetImage(image);
  s.com->ListaCodigos = {{kCode, false}};
  if (f.device) s.simulation.Locked([&](sim::Simulation::Devices& d) { f.device(d, true); });

  const ResultadoTransferencia first = s.link->GrabarPrograma();
  if (first == ResultadoTransferencia::Programado) {
    EXPECT_EQ(s.Flash(kCode), image) << "\"Equipo programado\" with a flash that differs";
  } else {
    EXPECT_EQ(first, ResultadoTransferencia::Fallida);
    EXPECT_EQ(s.ui.messages, std::vector<std::string>{"Error no se puede transferir el programa"});
  }

  s.simulation.line().SetFaults(0, 0);
  if (f.device) s.simulation.Locked([&](sim::Simulation::Devices& d) { f.device(d, false); });
  s.ui.messages.clear();
  s.com->ListaCodigos = {{kCode, false}};
  ASSERT_EQ(s.link->GrabarPrograma(), ResultadoTransferencia::Programado);
  EXPECT_EQ(s.Flash(kCode), image);
}

void Impostor(sim::Simulation::Devices& d, bool on) {
  d.bus.AnswerFor(kCode, on ? kOther : 0);
}
void StaleTransactions(sim::Simulation::Devices& d, bool on) {
  d.kmx->SetStaleTransactions(on);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LineFaults,
    ::testing::Values(Fault{"Drop20", true, 0.2, 0, {}}, Fault{"Garble20", false, 0, 0.2, {}},
                      Fault{"AnswersForAnotherCode", true, 0, 0, Impostor},
                      Fault{"AnswersForAnotherCode", false, 0, 0, Impostor},
                      Fault{"StaleTransactionNumbers", false, 0, 0, StaleTransactions}),
    Name);

}  // namespace
}  // namespace veltra::link
