#pragma once

#include <cstddef>

namespace veltra::util {

// Backs the whole pages of [data, data + bytes) with memory in one request instead of one
// page fault per page on first write. A short process that fills large fresh buffers (a
// command-line compile) otherwise spends more time in those faults than in its own work.
// The contents are untouched; where the kernel cannot do it, nothing happens.
void prefault(const void* data, size_t bytes);

}  // namespace veltra::util
