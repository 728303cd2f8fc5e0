#include "util/prefault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace veltra::util {
namespace {

// Backing pages ahead must never change what they hold, whatever the range's alignment.
TEST(Prefault, KeepsTheContentsOfEveryRange) {
  std::vector<uint8_t> buffer(5 * 4096 + 123);
  std::iota(buffer.begin(), buffer.end(), uint8_t{7});
  const std::vector<uint8_t> before = buffer;
  const struct {
    size_t offset, bytes;
  } ranges[] = {{0, buffer.size()}, {1, 4096}, {4095, 2}, {17, 3 * 4096 + 5}, {0, 0}};
  for (const auto& r : ranges) {
    prefault(buffer.data() + r.offset, r.bytes);
    ASSERT_EQ(buffer, before) << r.offset << " " << r.bytes;
  }
  prefault(nullptr, 0);
}

// A vector reserved and backed ahead fills like any other.
TEST(Prefault, AReservedVectorStillFills) {
  std::vector<int64_t> values;
  values.reserve(100000);
  prefault(values.data(), values.capacity() * sizeof(int64_t));
  for (int64_t i = 0; i < 100000; ++i) values.push_back(i * 3);
  EXPECT_EQ(std::accumulate(values.begin(), values.end(), int64_t{0}), int64_t{3} * 99999 * 50000);
}

}  // namespace
}  // namespace veltra::util
