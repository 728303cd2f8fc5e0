/*
 * Feeds request bytes to the serial line and compares its answers with whole frames, sum included.
 * Two controllers share the fixture's bus, and the tests read their memory directly from it to see
 * what a write left there, even when the line gave no answer.
 */
#include "sim/rs_line.h"

#include <gtest/gtest.h>

namespace veltra::sim {
namespace {

Bytes WithSum(Bytes frame) {
  frame.push_back(RsSum(frame));
  return frame;
}

class SimRsLine : public ::testing::Test {
 protected:
  SimRsLine() {
    const uint8_t pattern[] = {0xA1, 0xA2, 0xA3};
    // A code above 255 needs a ninth bit: requests to 0x123 start with 0x55, which is 0x15 plus
    // 0x40, followed by 0x23.
    bus_.Add(0x123).Write(0, 0x0102, pattern);
    bus_.Add(0x001);
  }
  std::vector<Bytes> Send(const Bytes& bytes) { return line_.Receive(bytes); }

  // Declared before line_, which is built from it.
  Bus bus_;
  RsLine line_{bus_};
};

TEST_F(SimRsLine, AnswersReadsWithCodeTransactionDataAndSum) {
  const Bytes read = WithSum({0x55, 0x23, 9, 3, 0x01, 0x02});
  EXPECT_EQ(Send(read), std::vector<Bytes>{WithSum({0x23, 9, 0xA1, 0xA2, 0xA3})});
  // Asks for two bytes from 0x0103, one past the pattern's start, so A2 and A3 come back.
  const Bytes blockRead = WithSum({0x55, 0x23, 4, 0xE0, 2, 7, 0, 0x01, 0x03});
  EXPECT_EQ(Send(blockRead), std::vector<Bytes>{WithSum({0x23, 4, 0xA2, 0xA3})});
}

TEST_F(SimRsLine, WritesAreAcknowledgedWithThreeBytes) {
  const Bytes write = WithSum({0x15, 0x01, 3, 0xE0, 0x01, 0x08, 0x07, 0x00, 0x05, 0x41});
  EXPECT_EQ(Send(write), std::vector<Bytes>{WithSum({0x01, 3})});
  EXPECT_EQ(*bus_.Find(1)->Read(7, 5, 1), Bytes{0x41});
  const Bytes shortWrite = WithSum({0x15, 0x01, 4, 0x82, 0x00, 0x10, 0x34, 0x12});
  EXPECT_EQ(Send(shortWrite), std::vector<Bytes>{WithSum({0x01, 4})});
  EXPECT_EQ(*bus_.Find(1)->Read(0, 0x10, 2), (Bytes{0x34, 0x12}));
}

TEST_F(SimRsLine, UnansweredRequests) {
  struct Case {
    const char* what;
    Bytes frame;
  };
  // The block case asks for four bytes from 0xFE, which would run to 0x101.
  const Case cases[] = {
      {"unknown code", WithSum({0x15, 0x09, 1, 1, 0, 0})},
      {"bad sum", {0x15, 0x01, 1, 1, 0, 0, 0x00}},
      {"past the block's end", WithSum({0x15, 0x01, 1, 0xE0, 4, 7, 3, 0x00, 0xFE})},
      {"past the memory's end", WithSum({0x15, 0x01, 1, 2, 0xFF, 0xFF})},
      {"broadcast write", WithSum({0x15, 0x00, 1, 0x81, 0x00, 0x00, 0x77})},
  };
  for (const Case& c : cases) EXPECT_TRUE(Send(c.frame).empty()) << c.what;
  // The broadcast reached every controller.
  EXPECT_EQ(*bus_.Find(1)->Read(0, 0, 1), Bytes{0x77});
  EXPECT_EQ(*bus_.Find(0x123)->Read(0, 0, 1), Bytes{0x77});
}

TEST_F(SimRsLine, FindsFramesInAnyChunkingAfterGarbage) {
  Bytes stream = {0x00, 0xFF, 0x15};  // noise, including a false start
  const Bytes read = WithSum({0x15, 0x01, 2, 1, 0x00, 0x00});
  stream.insert(stream.end(), read.begin(), read.end());
  stream.insert(stream.end(), read.begin(), read.end());
  std::vector<Bytes> answers;
  for (uint8_t b : stream) {
    // One byte per call, so the line must keep a partial frame between calls.
    for (auto& a : Send({b})) answers.push_back(a);
  }
  EXPECT_EQ(answers.size(), 2u);
  line_.LineIdle();
  EXPECT_TRUE(Send(Bytes(read.begin() + 2, read.end())).empty());  // a tail alone is nothing
}

}  // namespace
}  // namespace veltra::sim
