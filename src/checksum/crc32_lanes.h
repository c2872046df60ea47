// SPDX-License-Identifier: MIT
// The engine's lanes: many CRC registers stepped side by side in vector
// registers, each over its own stretch of a block, then joined into one.
// One source (crc32_lanes.cc), compiled for SSE2 on x86-64 and for
// Advanced SIMD on 64-bit ARM.
#pragma once

#include <cstddef>
#include <cstdint>

// Each kernel steps this many vectors of lanes at once, so that the
// latency of one vector's step hides behind the others.
inline constexpr std::size_t crc32_lane_vectors = 4;

// Lanes of each kernel: 128-bit vectors of 32-bit lanes, SSE2's on
// x86-64 and Advanced SIMD's on ARM.
inline constexpr std::size_t crc32_neon_lanes = 4 * crc32_lane_vectors;
inline constexpr std::size_t crc32_sse2_lanes = 4 * crc32_lane_vectors;

// Folds the kernel's lane count times `lane_length` bytes at `data` into
// `crc` and returns the new register, exactly as the plain loop would.
// `lane_length` is a positive multiple of 4.
std::uint32_t crc32_lanes_neon(std::uint32_t crc, const unsigned char* data,
                               std::size_t lane_length);
std::uint32_t crc32_lanes_sse2(std::uint32_t crc, const unsigned char* data,
                               std::size_t lane_length);
