#include "util/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace veltra::util {

namespace {
// Linux 5.14; older kernels refuse it with EINVAL, which leaves the usual faults.
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif
}  // namespace

void prefault(const void* data, size_t bytes) {
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = reinterpret_cast<uintptr_t>(data);
  const uintptr_t begin = (start + page - 1) & ~(page - 1);
  const uintptr_t end = (start + bytes) & ~(page - 1);
  if (end <= begin) return;
  (void)madvise(reinterpret_cast<void*>(begin), end - begin, kPopulateWrite);
}

}  // namespace veltra::util
