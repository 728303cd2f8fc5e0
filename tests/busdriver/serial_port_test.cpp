/*
 * Runs TThreadComPort against pseudo-terminals, with the test acting as the device on the master
 * side. Received bytes pass through the port's receive mode to a callback, and Deliveries collects
 * them until the test has enough. Bytes sent are read back from the master with ReadMaster. Other
 * tests cover the device lock, the terminator text, and line events injected through EventNotify
 * without a device.
 */
#include "busdriver/serial_port.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <condition_variable>

#include "tests/busdriver/pty_pair.h"

namespace veltra::busdriver {
namespace {

using namespace std::chrono_literals;

// Collects what the receive callback hands over; tests block until enough has come.
class Deliveries {
 public:
  // The callback holds this object's address and takes the lock, because the port delivers from
  // its own receive thread.
  TThreadComPort::TReceiveProc Callback() {
    return [this](TThreadComPort&, const std::string& data) {
      std::lock_guard lock(mutex_);
      got_.push_back(data);
      cv_.notify_all();
    };
  }
  // Waits at most 5 seconds and returns a copy made under the lock. After a time-out the copy has
  // fewer than count entries.
  std::vector<std::string> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, 5s, [&] { return got_.size() >= count; });
    return got_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> got_;
};

// Asks for no more than the missing bytes, so later ones stay on the line. A 5-second silence, an
// error or a hang-up ends the loop early and returns a shorter string, which then fails the
// caller's comparison.
std::string ReadMaster(int fd, size_t count) {
  std::string out;
  while (out.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    char buf[256];
    const ssize_t n = read(fd, buf, std::min(sizeof buf, count - out.size()));
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

TEST(BusSerialPort, MissingDeviceRaisesTheOpenError) {
  TThreadComPort port;
  port.SetPort("/nonexistent/ttyVeltra");
  try {
    port.Open();
    FAIL() << "opened a missing device";
  } catch (const EComError& e) {
    // rfind with position 0 returns 0 just when the text begins with this prefix. What follows the
    // \r is left unchecked.
    EXPECT_EQ(
        std::string(e.what()).rfind("TThreadComPort : cannot open /nonexistent/ttyVeltra\r", 0),
        0u);
  }
  EXPECT_FALSE(port.IsOpen());
}

TEST(BusSerialPort, ASecondUserOfTheDeviceIsRefusedUntilTheFirstCloses) {
  veltra::testing::PtyPair pty;
  TThreadComPort first, second;
  first.SetPort(pty.path());
  second.SetPort(pty.path());
  first.Open();
  // The advisory lock holds even for root, whom the exclusive open lets through.
  EXPECT_THROW(second.Open(), EComBusy);
  // The refused open leaves the object closed and reusable, so it succeeds once the first port has
  // let go.
  EXPECT_FALSE(second.IsOpen());
  first.Close();
  second.Open();
  EXPECT_TRUE(second.IsOpen());
}

TEST(BusSerialPort, TerminatorTextRoundTripsAndRejectsBadTexts) {
  TThreadComPort port;
  EXPECT_EQ(port.GetTerminator(), "#13#10");
  // Each #n stands for one byte, up to 255. The 0 in the middle shows that the terminator is not
  // cut at a zero byte.
  port.SetTerminator("#3#0#255");
  EXPECT_EQ(port.GetTerminator(), "#3#0#255");

  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"#", "Terminator string cannot be empty!"},
      {"", "Terminator string cannot be empty!"},
      {"#13#x",
       "Illegal terminator string.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10"},
      {"#13##10",
       "Illegal terminator string.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10"},
  };
  for (const Case& c : cases) {
    // Starts each case from a non-default terminator, so the CR LF seen at the end must come from
    // the rejected text and not from an earlier state.
    port.SetTerminator("#7");
    try {
      port.SetTerminator(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const EComError& e) {
      EXPECT_STREQ(e.what(), c.error) << c.text;
    }
  }
  // After an illegal text the terminator is CR LF again.
  EXPECT_EQ(port.GetTerminator(), "#13#10");
}

TEST(BusSerialPort, DeliversTerminatedMessagesOneAtATime) {
  testing::PtyPair pty;
  TThreadComPort port;
  Deliveries got;
  port.SetPort(pty.path());
  port.SetReceiveCallBack(got.Callback());
  port.Open();
  port.Open();  // already open: nothing changes
  // One write carries both messages, but a notification delivers one, so "two\r\n" waits for
  // further input.
  pty.Write("one\r\ntwo\r\n");
  EXPECT_EQ(got.WaitFor(1).front(), "one\r\n");
  pty.Write("x");  // the next notification brings the waiting message
  EXPECT_EQ(got.WaitFor(2), (std::vector<std::string>{"one\r\n", "two\r\n"}));
  port.Close();
  EXPECT_FALSE(port.IsOpen());
}

TEST(BusSerialPort, CountModeWaitsForTheWholeAnswer) {
  testing::PtyPair pty;
  TThreadComPort port;
  Deliveries got;
  port.SetPort(pty.path());
  port.SetReceiveMode(rmCount);
  // "ab" alone is 2 of 4 bytes and delivers nothing; "cd" completes the count, and both arrive as
  // one piece.
  port.SetMinTamanioRX(4);
  port.SetReceiveCallBack(got.Callback());
  port.Open();
  const uint8_t request[] = {0x15, 0x00, 0xFF};
  port.SendData(request, 3);
  EXPECT_EQ(ReadMaster(pty.master(), 3), std::string("\x15\x00\xFF", 3));
  pty.Write("ab");
  pty.Write("cd");
  EXPECT_EQ(got.WaitFor(1).front(), "abcd");
}

TEST(BusSerialPort, ClosedPortSendsNothingAndSurvivesAHangUp) {
  testing::PtyPair pty;
  TThreadComPort port;
  port.SetPort(pty.path());
  // Two different bytes: reading 0x66 first proves that 0x55 was dropped, not held back until the
  // port opened.
  const uint8_t early = 0x55, late = 0x66;
  port.SendData(&early, 1);  // not open yet: nothing goes out
  port.Open();
  port.SendData(&late, 1);
  EXPECT_EQ(ReadMaster(pty.master(), 1), "\x66");
  pty.CloseMaster();  // the line goes away under an open port
  // Sending into a vanished line must neither throw nor block, and Close must still finish.
  port.SendData(&late, 1);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.RxBuf(), "");
}

TEST(BusSerialPort, LineEventsReachTheirHandlersInOrder) {
  TThreadComPort port;
  std::vector<std::string> calls;
  const auto record = [&](const char* line) {
    // The handlers' argument is true when the line is off, the reverse of the status bits.
    return
        [&calls, line](bool off) { calls.push_back(std::string(line) + (off ? " off" : " on")); };
  };
  port.SetOnCTSChanged(record("cts"));
  port.SetOnDSRChanged(record("dsr"));
  port.SetOnRLSDChanged(record("rlsd"));
  port.SetOnRingChanged(record("ring"));
  port.SetOnError([&](TThreadComPort&) { calls.push_back("error"); });
  // CTS and RLSD are set in the status word, DSR and ring are not. The calls come in a fixed order
  // ending with the error, whatever order the mask is written in.
  port.EventNotify(kEvRing | kEvErr | kEvCts | kEvDsr | kEvRlsd, kMsCtsOn | kMsRlsdOn);
  EXPECT_EQ(calls, (std::vector<std::string>{"cts on", "dsr off", "rlsd on", "ring off", "error"}));
  calls.clear();
  port.EventNotify(kEvRxChar, 0);  // received data is not a line event
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace veltra::busdriver
