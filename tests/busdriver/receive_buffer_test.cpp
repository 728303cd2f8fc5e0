/*
 * Feeds chunks to a ReceiveBuffer and checks what each Append hands over in the three modes: a
 * minimum count, a terminator, or raw. Append returns at most one delivery, and what is not handed
 * over waits in contents().
 */
#include "busdriver/receive_buffer.h"

#include <gtest/gtest.h>

namespace veltra::busdriver {
namespace {

TEST(BusReceiveBuffer, CountModeDeliversOnceCompleteAndKeepsAccumulating) {
  ReceiveBuffer rx;
  rx.mode = rmCount;
  rx.minTamanio = 3;
  EXPECT_EQ(rx.Append("ab"), std::nullopt);
  EXPECT_EQ(rx.Append("cd"), "abcd");
  // Until the next send clears it, each later notification delivers everything again.
  EXPECT_EQ(rx.Append("e"), "abcde");
  rx.Clear();
  EXPECT_EQ(rx.Append("x"), std::nullopt);
}

TEST(BusReceiveBuffer, TerminatorModeDeliversOneMessagePerNotification) {
  ReceiveBuffer rx;
  rx.mode = rmTERM;
  EXPECT_EQ(rx.Append("one\r\ntwo\r\n"), "one\r\n");
  EXPECT_EQ(rx.contents(), "two\r\n");
  // The unfinished "thr" merely triggers delivery of the waiting message, then stays until
  // "ee\r\n" completes it.
  EXPECT_EQ(rx.Append("thr"), "two\r\n");
  EXPECT_EQ(rx.Append("ee\r\n"), "three\r\n");
  EXPECT_EQ(rx.contents(), "");
}

TEST(BusReceiveBuffer, RawModeHandsOverEachChunk) {
  ReceiveBuffer rx;
  rx.mode = rmRAW;
  // The explicit length keeps the leading zero byte, which would otherwise end the string.
  EXPECT_EQ(rx.Append(std::string("\0\1", 2)), std::string("\0\1", 2));
  EXPECT_EQ(rx.contents(), "");
}

TEST(BusReceiveBuffer, NeverGrowsPastItsLimit) {
  for (TReceiveMode mode : {rmCount, rmTERM}) {
    ReceiveBuffer rx;
    rx.mode = mode;
    rx.minTamanio = 255;
    const std::string flood(ReceiveBuffer::kMaxBytes / 2 + 7, 'z');
    // Five chunks of just over half the limit overflow it by the second.
    for (int i = 0; i < 5; ++i) rx.Append(flood);
    EXPECT_EQ(rx.contents().size(), ReceiveBuffer::kMaxBytes) << int{mode};
  }
}

}  // namespace
}  // namespace veltra::busdriver
