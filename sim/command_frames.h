#pragma once

#include <cstdint>
#include <span>

namespace veltra::sim {

// The two command-frame families: the boot loader's and the resident firmware's.
constexpr uint8_t kLoaderFamily = 0x11;
constexpr uint8_t kFirmwareFamily = 0x15;

// Length of the command frame at the head of an RS receive buffer: 0 while more bytes are
// needed, -1 when the head is not a command frame (it may still be a memory request).
int RsCommandFrameLength(std::span<const uint8_t> pending);

// Sum of the bytes modulo 256, the check byte of every frame.
uint8_t FrameSum(std::span<const uint8_t> bytes);

}  // namespace veltra::sim
