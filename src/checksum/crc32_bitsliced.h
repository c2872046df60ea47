// SPDX-License-Identifier: MIT
// The engine's widest kernels: many CRC registers bitsliced across vectors,
// each over its own stretch of a block, then joined into one: 512 in
// AVX-512's vectors and 256 in AVX2's on x86-64, 128 in Advanced SIMD's on
// 64-bit ARM (with or without EOR3).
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

// Registers stepped side by side with AVX2, one per bit of a 256-bit
// vector.
inline constexpr std::size_t crc32_bitsliced_avx2_lanes = 256;

// Folds 256 * `lane_length` bytes at `data` into `crc` and returns the new
// register, exactly as the plain loop would. `lane_length` is a positive
// multiple of 4. Needs AVX2 and BMI2.
std::uint32_t crc32_bitsliced_avx2(std::uint32_t crc, const unsigned char* data,
                                   std::size_t lane_length);

// Registers stepped side by side on 64-bit ARM, one per bit of a 128-bit
// vector.
inline constexpr std::size_t crc32_bitsliced_neon_lanes = 128;

// Folds 128 * `lane_length` bytes at `data` into `crc` and returns the new
// register, exactly as the plain loop would. `lane_length` is a positive
// multiple of 16. Needs Advanced SIMD, which every 64-bit ARM CPU has.
std::uint32_t crc32_bitsliced_neon(std::uint32_t crc, const unsigned char* data,
                                   std::size_t lane_length);

// The same, with three planes XORed in one instruction: needs the SHA3
// extension's EOR3 (ARMv8.2 and later).
std::uint32_t crc32_bitsliced_neon_eor3(std::uint32_t crc, const unsigned char* data,
                                        std::size_t lane_length);

// The same 128 registers, each taking one 4-byte word of every 512 bytes
// in turn rather than a stretch of its own: folds 128 * `lane_length`
// bytes at `data` into `crc` and returns the new register. `lane_length`
// is a positive multiple of 4. Advanced SIMD only.
std::uint32_t crc32_interleaved_neon(std::uint32_t crc, const unsigned char* data,
                                     std::size_t lane_length);
