// The ways the engine can fold bytes, named so that the tests and the
// benchmark can hold every fast path to the plain loop.
#pragma once

#include <cstddef>
#include <cstdint>

enum class crc32_path { plain, carry, neon, neon_bitsliced, sse2, avx2, avx512, bitsliced };

// Every path, in the order crc32_fastest_path prefers them: the last one
// this CPU can run. The carry path is the fastest that a 386 has; every
// CPU with SSE2 runs the lanes instead; every 64-bit ARM CPU runs the
// bitsliced lanes on Advanced SIMD.
inline constexpr crc32_path crc32_every_path[] = {
    crc32_path::plain, crc32_path::carry, crc32_path::neon,   crc32_path::neon_bitsliced,
    crc32_path::sse2,  crc32_path::avx2,  crc32_path::avx512, crc32_path::bitsliced};

// True when this build and this CPU can run `path`.
bool crc32_path_available(crc32_path path);

// The fastest path this build and this CPU can run.
crc32_path crc32_fastest_path();

// Folds `count` bytes at `data` into `crc` along `path`, which must be
// available, and returns the new register.
std::uint32_t crc32_fold_with(crc32_path path, std::uint32_t crc, const unsigned char* data,
                              std::size_t count);
