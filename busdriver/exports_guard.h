#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace veltra::busdriver {

// Runs an export's body; an error inside a call counts as no answer.
template <typename R, typename F>
R Guarded(R failure, F f) {
  try {
    return f();
  } catch (...) {
    return failure;
  }
}

template <typename F>
void GuardedVoid(F f) {
  try {
    f();
  } catch (...) {
  }
}

// The bytes of a value as controller memory holds them: low byte first.
template <typename T>
void ToLowFirst(T value, uint8_t (&bytes)[sizeof(T)]) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(T));
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

template <typename T>
T FromLowFirst(const uint8_t (&bytes)[sizeof(T)]) {
  uint32_t bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits |= uint32_t{bytes[i]} << (8 * i);
  T value;
  std::memcpy(&value, &bits, sizeof(T));
  return value;
}

}  // namespace veltra::busdriver
