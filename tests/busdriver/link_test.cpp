/*
 * Drives a TKMX directly, without the exported functions, over a simulated line or a hand-written
 * fake device. Reads and writes take either the RS path or the KMX path, and EsRS is set to match
 * before the port opens. The tests then follow the two counters: ErroresConsecutivos for failed
 * reads and ErrorKMX for a KMX that does not answer. They also check that a failed read leaves the
 * caller's buffer alone unless filling is enabled.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "busdriver/kmx.h"
#include "sim/modbus.h"
#include "sim/simulation.h"

namespace veltra::busdriver {
namespace {

using namespace std::chrono_literals;

// Has to match the number in DRIVERQ5_COM4, through which the port finds its device.
constexpr uint8_t kPort = 4;

// A TKMX bound to a simulated line through DRIVERQ5_COM4.
class BusLink : public ::testing::Test {
 protected:
  // The order matters: the line must exist before its path is published, and the path and EsRS
  // must be set before AbrePuerto. The caller keeps link and rs consistent. Code 0x123 does not
  // fit in one byte, so a path that dropped the high byte would miss the controller.
  void Bind(sim::LinkKind link, bool rs) {
    sim_.emplace(link, std::vector<sim::ControllerConfig>{{0x123, false}}, sim::LineOptions{});
    setenv("DRIVERQ5_COM4", sim_->SlavePath().c_str(), 1);
    kmx_.EsRS = rs;
    ASSERT_TRUE(kmx_.AbrePuerto());
  }
  sim::Bytes Memory(uint8_t block, uint16_t offset, size_t count) {
    return sim_->Locked([&](sim::Simulation::Devices& d) {
      return *d.bus.Find(0x123)->Read(block, offset, count);
    });
  }

  // Declared before kmx_, which is built from it. The object must stay alive, since the fill test
  // changes it later and expects kmx_ to notice. As the last member, kmx_ is also destroyed first,
  // while the simulated line still exists.
  LinkSettings settings_;
  std::optional<sim::Simulation> sim_;
  TKMX kmx_{kPort, settings_};
};

TEST_F(BusLink, TransactionNumbersRunFrom1To200) {
  // 199 steps to 200, and the next step wraps to 1, so 0 is skipped.
  kmx_.numTransaccion = 199;
  EXPECT_EQ(kmx_.IncrementaNumTransaccion(), 200);
  EXPECT_EQ(kmx_.IncrementaNumTransaccion(), 1);
  EXPECT_EQ(kmx_.numTransaccion, 1);
}

TEST_F(BusLink, RsReadsCountPast200AndSendTheLowByte) {
  Bind(sim::LinkKind::Rs, true);
  // RS reads do not wrap at 200: 255 becomes 256 (0x100), and the third byte sent is its low byte,
  // 0x00.
  kmx_.numTransaccion = 255;
  uint8_t data[2] = {};
  ASSERT_EQ(kmx_.LeerMemoriaReguladorViaRS(0x123, 0, 0x0010, 2, data), 1);
  EXPECT_EQ(kmx_.numTransaccion, 256);
  const auto wire = sim_->line().Received();
  ASSERT_EQ(wire.size(), 7u);
  EXPECT_EQ(wire[2], 0x00);
}

TEST_F(BusLink, RsPathReadsAndWritesControllerMemory) {
  Bind(sim::LinkKind::Rs, true);
  const uint8_t preset[] = {1, 2, 3};
  sim_->Locked(
      [&](sim::Simulation::Devices& d) { return d.bus.Find(0x123)->Write(9, 200, preset); });
  uint8_t got[3] = {};
  EXPECT_EQ(kmx_.LeerMemoriaReguladorViaRS(0x123, 9, 200, 3, got), 1);
  EXPECT_EQ(std::vector<uint8_t>(got, got + 3), std::vector<uint8_t>(preset, preset + 3));

  const uint8_t value[] = {0xAA, 0xBB};
  EXPECT_EQ(kmx_.EscribirMemoriaReguladorViaRS(0x123, 0, 0x0020, 2, value), CommOk);
  // 0x124 is one above the only controller on the line, so nobody confirms the write.
  EXPECT_EQ(kmx_.EscribirMemoriaReguladorViaRS(0x124, 0, 0x0020, 2, value), ErrorEscritura);
  EXPECT_EQ(Memory(0, 0x20, 2), (sim::Bytes{0xAA, 0xBB}));
}

TEST_F(BusLink, KmxPathReadsAndWritesControllerMemory) {
  Bind(sim::LinkKind::Qc5, false);
  const uint8_t value[] = {0x10, 0x20, 0x30, 0x40};
  for (uint8_t bloque : {uint8_t{0}, uint8_t{12}}) {
    EXPECT_EQ(kmx_.EscribirMemoriaReguladorViaKMX(0x123, bloque, 40, 4, value), 1);
    uint8_t got[4] = {};
    EXPECT_EQ(kmx_.LeerMemoriaReguladorViaKMX(0x123, bloque, 40, 4, got), 1);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 4), std::vector<uint8_t>(value, value + 4));
  }
  EXPECT_EQ(kmx_.ErrorKMX, 0);
  // No controller with that code behind the KMX: the completion code says so.
  uint8_t got[1] = {0x5A};
  // The KMX itself answers, so ErrorKMX stays 0. The read still counts as one failure and the
  // buffer keeps 0x5A.
  EXPECT_EQ(kmx_.LeerMemoriaReguladorViaKMX(0x1, 0, 0, 1, got), 0);
  EXPECT_EQ(kmx_.ErrorKMX, 0);
  EXPECT_EQ(kmx_.ErroresConsecutivos, 1);
  EXPECT_EQ(got[0], 0x5A);
}

TEST_F(BusLink, GarbledRsAnswerIsNoAnswer) {
  Bind(sim::LinkKind::Rs, true);
  // The second rate spoils each answer. The read then waits out its time of at least 500 ms as if
  // nothing had come.
  sim_->line().SetFaults(0.0, 1.0);
  uint8_t got[2] = {7, 7};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(kmx_.LeerMemoriaReguladorViaRS(0x123, 0, 0, 2, got), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms);
  EXPECT_EQ(kmx_.ErroresConsecutivos, 1);
  EXPECT_EQ(got[0], 7);
}

TEST_F(BusLink, FillOnTheTenthFailureOnlyWhenEnabled) {
  Bind(sim::LinkKind::Rs, true);
  sim_->line().SetFaults(1.0, 0.0);
  for (bool fill : {true, false}) {
    settings_.bPonerAceroSiFallo = fill;
    // Starts one short, so the single failing read is the tenth. It turns the buffer to 0xFF with
    // filling on and leaves the 7s with it off.
    kmx_.ErroresConsecutivos = 9;
    uint8_t got[2] = {7, 7};
    EXPECT_EQ(kmx_.LeerMemoriaReguladorViaRS(0x123, 0, 0, 2, got), 0);
    EXPECT_EQ(kmx_.ErroresConsecutivos, 10);
    EXPECT_EQ(got[1], fill ? 0xFF : 7) << fill;
  }
}

// A KMX that acknowledges every command and reports an older transaction in its status.
TEST_F(BusLink, StaleKmxStatusIsAReadFailureButNotAKmxFailure) {
  sim::PtyServer line(
      [](std::span<const uint8_t> bytes) {
        std::vector<sim::Bytes> answers;
        if (bytes.size() < 8) return answers;
        sim::Bytes answer;
        // Commands with 0x65 get their first six bytes back as acknowledgement. Other requests get
        // a status of 3 + bytes[5] bytes before the CRC, with 0 where the transaction number
        // belongs; kmx_ takes that as an older exchange.
        if (bytes[1] == 0x65) {
          answer.assign(bytes.begin(), bytes.begin() + 6);
        } else {
          answer = {1, 0x64, bytes[5], 4, 0 /* stale */, 1};
          answer.resize(3 + bytes[5], 0x33);
        }
        sim::AppendModbusCrc(answer);
        answers.push_back(answer);
        return answers;
      },
      [] {}, sim::LineOptions{});
  setenv("DRIVERQ5_COM4", line.SlavePath().c_str(), 1);
  kmx_.EsRS = false;
  ASSERT_TRUE(kmx_.AbrePuerto());
  // Starts above zero to show that a KMX which answers clears the count, even though the read as a
  // whole fails.
  kmx_.ErrorKMX = 2;
  uint8_t got[2] = {9, 9};
  EXPECT_EQ(kmx_.LeerMemoriaReguladorViaKMX(0x123, 0, 0, 2, got), 0);
  EXPECT_EQ(kmx_.ErrorKMX, 0);
  EXPECT_EQ(kmx_.ErroresConsecutivos, 1);
  EXPECT_EQ(got[0], 9);
}

TEST_F(BusLink, SilentKmxRaisesItsFailureCount) {
  Bind(sim::LinkKind::Qc5, false);
  sim_->line().SetFaults(1.0, 0.0);
  uint8_t got[1] = {};
  // Each unanswered read adds one, so the count runs 1, 2, 3.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(kmx_.LeerMemoriaReguladorViaKMX(0x123, 0, 0, 1, got), 0);
    EXPECT_EQ(kmx_.ErrorKMX, i);
  }
}

}  // namespace
}  // namespace veltra::busdriver
