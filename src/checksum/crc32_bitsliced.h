// The engine's widest path: 512 CRC registers bitsliced across AVX-512
// vectors, each over its own stretch of a block, then joined into one.
#pragma once

#include <cstddef>
#include <cstdint>

// Registers stepped side by side, one per bit of a 512-bit vector.
inline constexpr std::size_t crc32_bitsliced_lanes = 512;

// Folds 512 * `lane_length` bytes at `data` into `crc` and returns the new
// register, exactly as the plain loop would. `lane_length` is a multiple
// of 8, at least 16. Needs AVX-512 F, BW, DQ, VL and VBMI, GFNI and BMI2.
std::uint32_t crc32_bitsliced(std::uint32_t crc, const unsigned char* data,
                              std::size_t lane_length);
